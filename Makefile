# Two entry points: `make test` (every test in the sanitized build, the thread-heavy tests
# under ThreadSanitizer, then every test again in an optimised build) and `make run`.
JOBS ?= $(shell nproc)
REL_DIR := build/release
BENCH_DIR := build/bench

.PHONY: deps test run bench clean

deps:
	bash scripts/setup-deps

# The three passes, one after the other (scripts/test-passes says how they share the machine).
test: deps
	scripts/test-passes $(JOBS)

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
