# Two entry points: `make test` (the tests in the sanitized build, the thread-heavy tests
# under ThreadSanitizer, then the tests again in an optimised build; a test that proves
# nothing new in a second pass runs in one only, cmake/Vantrel.cmake's VANTREL_ONE_PASS)
# and `make run`.
JOBS ?= $(shell nproc)
ASAN_DIR := build/asan
TSAN_DIR := build/tsan
OPT_DIR := build/opt
REL_DIR := build/release
BENCH_DIR := build/bench
# Both passes build the program's code as the pass says and the test programs' own code
# without optimisation: the tests exercise the program's optimised or sanitized code, and
# optimising their assertions and fixtures would double the build for nothing.
TEST_OPTIMIZE := -DVANTREL_TEST_OPTIMIZE=-O0
# The three passes share the media fixtures: the later passes find them made.
FIXTURES := -DVANTREL_FIXTURE_DIR=$(CURDIR)/build/fixtures

.PHONY: deps test run bench clean

deps:
	bash scripts/setup-deps

# The three passes are configured first; scripts/test-passes builds and runs them, the later
# passes' builds beside the sanitized tests and their tests together.
test: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_PASS=sanitized \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" $(TEST_OPTIMIZE) $(FIXTURES)
# The thread pass: the player, the previews and the platform's threads and timers under
# ThreadSanitizer; any report fails its test. Only those test programs are built.
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=thread -DVANTREL_PASS=thread \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" $(TEST_OPTIMIZE) $(FIXTURES)
# The optimised pass: what the optimiser changes (aliasing, alignment, undefined
# behaviour the sanitizers did not reach) shows here. -O2 with assertions, no debug
# information: its objects cannot be shared with the sanitized ones, so it builds lean.
	cmake -S . -B $(OPT_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_PASS=optimised \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g0" -DCMAKE_C_FLAGS_RELEASE="-O2 -g0" $(TEST_OPTIMIZE) $(FIXTURES)
	scripts/test-passes $(JOBS) $(ASAN_DIR) $(TSAN_DIR) $(OPT_DIR)

run: deps
	cmake -S . -B $(REL_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF
	cmake --build $(REL_DIR) -j $(JOBS)
	$(REL_DIR)/bin/vantrel

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@set -e; for b in $(BENCH_DIR)/bin/bench_*; do echo "== $$b"; "$$b"; done

clean:
	rm -rf build
