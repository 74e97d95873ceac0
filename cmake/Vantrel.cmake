# Build helpers: one library per source folder, sources found by glob so adding a
# unit needs no CMake edit.

set(VANTREL_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports -Wrestrict inside libstdc++'s std::string at -O2 and above (a known
# false positive of that release); silence it there so Release builds stay clean.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VANTREL_WARNINGS -Wno-restrict)
endif()

# Unity builds: each library and test program compiles its sources in batches of
# VANTREL_UNITY_BATCH files, one compiler run per batch (the headers, GoogleTest's above
# all, are parsed and their inline code generated once per batch instead of once per
# file). Consequences for the code: file-local names (anonymous namespaces, statics,
# file-scope aliases and macros) must differ between the files of one target, and no
# .cpp says `using namespace` at file scope. VANTREL_UNITY=OFF compiles file by file.
option(VANTREL_UNITY "Compile each target's sources in unity batches" ON)
set(VANTREL_UNITY_BATCH 64 CACHE STRING "Source files per unity batch (0: one batch a target)")

# The test programs' own code can be built at an optimisation level of its own
# (VANTREL_TEST_OPTIMIZE, e.g. -O0), while the libraries under test keep the build type's.
# What a pass means to exercise is the optimised or sanitized program code; the tests'
# assertions and fixtures gain nothing from the optimiser and cost most of the build.
set(VANTREL_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag for the test programs' own code (empty: the build type's)")

# Test programs precompile GoogleTest and the standard headers every test file uses, once
# per build instead of once per unity batch: the tests' support library makes the header
# and every test program, built with the same flags, reuses it. On by default where the
# tests' code is not optimised beyond -O1: with the precompiled header GCC 12 inlines more
# of libstdc++'s std::string at -O2 and above and reports false -Wstringop-overflow and
# -Warray-bounds inside it.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR VANTREL_TEST_OPTIMIZE MATCHES "^-O[01g]$")
  set(vantrel_test_pch_default ON)
else()
  set(vantrel_test_pch_default OFF)
endif()
option(VANTREL_TEST_PCH "Precompile the headers every test file includes" ${vantrel_test_pch_default})
set(VANTREL_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <functional> <memory> <string> <vector>)

# The test programs' compile options: warnings, and their own optimisation level. In the
# address build the tests' own code leaves out the undefined-behaviour checks: they are
# there for the program's code, which keeps them, and at -O0 they made the tests' own
# compilation take about twice as long. The runtime is still linked in.
function(vantrel_test_compile_options target)
  target_compile_options(${target} PRIVATE ${VANTREL_WARNINGS} ${VANTREL_TEST_OPTIMIZE})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  if(VANTREL_SANITIZE AND NOT VANTREL_TSAN)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# The media fixtures the tests generate (tests/support/make-media-fixtures): builds that
# name one folder share them, and the later ones find them made.
set(VANTREL_FIXTURE_DIR "${CMAKE_BINARY_DIR}/fixtures" CACHE PATH "Folder of the tests' generated media fixtures")
set(VANTREL_TEST_BATCH 16 CACHE STRING "Tests of one suite run per test process")
set(VANTREL_TEST_BATCH_TIMEOUT 30 CACHE STRING "Seconds a test batch gets for each test beyond its first")
set(VANTREL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/EntryPass.cmake)

# `make test` runs the tests in three passes (Makefile): a sanitized build, a thread build
# and an optimised one; VANTREL_PASS names the pass a build is configured for. A build for
# no pass in particular ("all", as a developer's) lists every test it builds.
set(VANTREL_PASS all CACHE STRING "The pass of make test this build is for: all, sanitized, thread or optimised")
set_property(CACHE VANTREL_PASS PROPERTY STRINGS all sanitized thread optimised)
# The tests that prove nothing new in a second pass, and the one pass they run in: where
# they are steadiest and cheapest, or where their fault shows. Each row is a regular
# expression on "<test program>/<CTest entry>" (entries as cmake/TestBatches.cmake names
# them: "Suite", "Suite/2", "Suite.Test") and a pass; the first row that matches decides.
# Entries no row matches run in every pass that builds their program.
set(VANTREL_ONE_PASS
  # A damaged skin or format catalogue is hostile input read by the program: its place is
  # under the sanitizers. (A parameterised suite's entries are "<Instances>/<Suite>".)
  "^test_app_x11/([A-Za-z]+/)?UserDamaged(Skin|Catalogue)([/.]|$)" sanitized
  # Damaged and hostile media: what they check is that the program's own reading of broken
  # times, false sound headers and cut blocks stays inside its buffers and ends well. Their
  # worth is under the sanitizers; the optimised build shows nothing of that they do not.
  "^test_media/Sources/(DamagedTimeTest|FarTimeStampTest|ConversionPartSound|ConversionPartOpening)([/.]|$)" sanitized
  # The join engine's own cases: under the sanitizers. The join tables below run its code in
  # the optimised build.
  "^test_media/(JoinTest|JoinCutTitleTest)([/.]|$)" sanitized
  # Tables of conversions whose rows differ by the source, the catalogue's format, the
  # part or the layout: each row checks the output's pictures and sound against ffmpeg,
  # the same in every build, and most of its time is the encoders'. The conversion code
  # runs under the sanitizers in the cases kept in every pass (every catalogue format once,
  # the shapes, the trims, the runs, the cancel) and in the damaged ones above.
  "^test_app/(CatalogueVideoFormats|CatalogueSizeChange|ConversionPartShape)([/.]|$)" optimised
  "^test_app/(CatalogueFormats[.]EveryVideoFormatKeepsTheLastPictureLength|Joins/ConversionJoin|Sources/ConversionWholeFile)([/.]|$)" optimised
  "^test_media/Sources/(TrimPicturesTest|LatePictureFormatTest|ColourTest|ConversionGapTest|TrimFarFromKeyTest)([/.]|$)" optimised
  "^test_media/(Joins/JoinContinuingTest|RatesAndStarts/TrimStartSyncTest|Layouts/DownmixTest)([/.]|$)" optimised
  # The player's layouts of long recordings: they seek and play the player's code paths the
  # generated table of layouts (test_player_table's covering subset) runs as well, on
  # recordings of up to an hour; their threads are those of every other player test in the
  # thread pass, where they took five minutes of its clock. They run once, optimised.
  "^test_media/Layouts/PlayerLayouts([/.]|$)" optimised
  "^test_media/Layouts/TrimShownPictureTest([/.]|$)" optimised
  # The user-level tests drive the built program on a desktop of their own in real time and
  # wait for it, the window manager and the X server about half their time; what they check
  # is what a user sees and gets, the same in both builds. The whole program driven headless
  # on the real clock is the same kind of test.
  "^test_app_x11/([A-Za-z]+/)?(User|Program)" optimised
  "^test_app_e2e/" optimised
  # The player played in real time: pictures against the clock and the sound, what shows
  # when after a seek, a pause, a step or a gap. At the sanitizers' pace the timing is not
  # the program's; the thread pass runs the same tests for the player's threads. The
  # player's tests that exist for what memory and threads do (destroying, stopping after a
  # step, random use, the queue, the buffers) and its tables on an injected clock stay in
  # every pass.
  # The player's own working (its events, opening, pausing, stopping, the seeks without a
  # sound device) on the files the thread pass plays with the same tests: they time nothing
  # the optimiser could change, and run once, under the thread checker.
  "^test_media/(PlayerPlayTest|NoSound/PlayerSeekWithNoSound)([/.]|$)" thread
  "^test_media/(PlayerSync|PlayerSeekTest|PlayerGapsTest|PlayerGapInPicturesTest|PlayerDisplayTest)([/.]|$)" optimised
  "^test_media/(PlayerFilteredFramesTest|PlayerOpenTest|PlayerOpenAtStartTimeTest|PlayerOpenPausedTest|PlayerSeekMatroskaTest)([/.]|$)" optimised
  "^test_media/(PlayerNextPicture|PlayerSeekExactTest|PlayerRepeatTest|PlayerSubtitleTest|PlayerHostTest)([/.]|$)" optimised
  "^test_media/(PlayerLandingTest|PreviewTest|PictureCost/PlayerLoopTest|Files/PlayerKnownLength)([/.]|$)" optimised
  "^test_media/(Containers|FarFromKey)/PlayerSeekContainers([/.]|$)" optimised
  "^test_media/(Layouts/PlayerSeekPastPictures|Seeks/PlayerDecodeOnceTargets|Sources/PlayerOneClock)([/.]|$)" optimised
  # The layouts converted as parts: what they check is the output's pictures and sound, the
  # same in every build; they convert and measure with ffmpeg, cheapest optimised.
  "^test_layout_parts/" optimised
  # Every other test runs under the sanitizers alone. The optimised pass is for what needs
  # the optimised program's pace or shows what the optimiser changes: the rows above run
  # every part of the optimised program (the user-level tests drive all of it, the player
  # and the conversions run their media code); a unit's own tests in a second build add
  # nothing the sanitizers do not check more closely. The programs whose tests all run here
  # are not built for the other passes.
  "^test_platform/" sanitized
  "^test_x11/" sanitized
  "^test_skin/" sanitized
  "^test_tools/" sanitized
  "^test_media_x11/" sanitized
  "^test_(app|app_x11|media)/" sanitized
  )
# Reports inside the libraries we load but do not build (each entry says why).
set(VANTREL_TSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/tsan.supp)

# The test sources of <target> whose tests run in this build's pass (by VANTREL_ONE_PASS),
# in the list named <sources_var>: a file whose tests' entries all run in other passes is
# not compiled for this one. A file without tests of its own (helpers) stays, and so does
# one whose entries cannot be told from the sources (a parameterised suite instantiated in
# none of them). Each test source is a configure dependency: a test added to a file left
# out configures the build again.
function(vantrel_sources_in_pass target sources_var)
  set(sources ${${sources_var}})
  set(space "[ \t\r\n]*")
  set(word "[A-Za-z0-9_]+")
  # "<Suite>=<Instances>" for each instantiation of a parameterised suite.
  set(instances)
  # Each file is read once; its text is kept under its own name for the second loop.
  foreach(src IN LISTS sources)
    file(READ ${src} "text_${src}")
    string(REGEX MATCHALL "INSTANTIATE_TEST_SUITE_P\\(${space}${word},${space}${word}" found "${text_${src}}")
    foreach(one IN LISTS found)
      string(REGEX REPLACE "INSTANTIATE_TEST_SUITE_P\\(${space}(${word}),${space}(${word})" "\\2=\\1" pair "${one}")
      list(APPEND instances ${pair})
    endforeach()
  endforeach()
  set(kept)
  foreach(src IN LISTS sources)
    string(REGEX MATCHALL "\n(TEST|TEST_F|TEST_P)\\(${space}${word},${space}${word}\\)" tests "\n${text_${src}}")
    set(keep TRUE)
    if(tests)
      set(keep FALSE)
      foreach(one IN LISTS tests)
        string(REGEX REPLACE "\n(TEST|TEST_F|TEST_P)\\(${space}(${word}),${space}(${word})\\)" "\\1;\\2;\\3" parts "${one}")
        list(GET parts 0 kind)
        list(GET parts 1 suite)
        list(GET parts 2 name)
        set(suites ${suite})
        if(kind STREQUAL "TEST_P")
          set(suites)
          foreach(pair IN LISTS instances)
            if(pair MATCHES "^${suite}=(.+)$")
              list(APPEND suites "${CMAKE_MATCH_1}/${suite}")
            endif()
          endforeach()
          if(NOT suites)
            set(keep TRUE)
          endif()
        endif()
        # The entry is the suite, a batch of it or the one test.
        foreach(one_suite IN LISTS suites)
          foreach(entry "${one_suite}" "${one_suite}/1" "${one_suite}.${name}")
            vantrel_entry_pass("${VANTREL_ONE_PASS}" "${target}/${entry}" pass)
            if(pass STREQUAL "" OR pass STREQUAL VANTREL_PASS)
              set(keep TRUE)
            endif()
          endforeach()
        endforeach()
        if(keep)
          break()
        endif()
      endforeach()
    endif()
    if(keep)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# vantrel_unity(<target> [X11_ALONE])
function(vantrel_unity target)
  cmake_parse_arguments(A "X11_ALONE" "" "" ${ARGN})
  if(VANTREL_UNITY)
    # Xlib's headers declare names (Screen, Status, ...) that our own headers use too: the
    # files that include them (named X11...) are batched apart from the others, or with
    # X11_ALONE (test files, which include ours and Xlib's in either order) compile alone.
    # The batches are named groups; a file two targets share keeps the last one's group.
    get_target_property(unity_sources ${target} SOURCES)
    set(plain_count 0)
    set(x11_count 0)
    foreach(source IN LISTS unity_sources)
      get_filename_component(source_name ${source} NAME)
      if(source_name MATCHES "^X11" AND A_X11_ALONE)
        continue()
      elseif(source_name MATCHES "^X11")
        set(kind x11)
      else()
        set(kind plain)
      endif()
      if(VANTREL_UNITY_BATCH GREATER 0)
        math(EXPR batch "${${kind}_count} / ${VANTREL_UNITY_BATCH}")
      else()
        set(batch 0)  # 0: the whole target in one batch
      endif()
      math(EXPR ${kind}_count "${${kind}_count} + 1")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${kind}_${batch})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes every file of a batch for a header and reports classes based on a
    # file-local type (every TEST_F of a fixture in an anonymous namespace); within one
    # batch that is no fault.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
endfunction()

# vantrel_library(<target> FOLDERS <dir>... [DEPS <target>...] [SYSTEM_INCLUDES <dir>...])
function(vantrel_library target)
  cmake_parse_arguments(A "" "" "FOLDERS;DEPS;SYSTEM_INCLUDES;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS A_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    vantrel_unity(${target})
    target_compile_options(${target} PRIVATE ${VANTREL_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_include_directories(${target} SYSTEM PRIVATE ${A_SYSTEM_INCLUDES})
    target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS})
  endif()
endfunction()

# vantrel_test_program(<target> FOLDERS <dir>... DEPS <target>... [FIXTURES ...]
#   [EXCLUDE <regex>] [ONLY <regex>] [LABELS ...] [WRAPPER <command>...] [ENVIRONMENT <VAR=value>...]
#   [SLOW <gtest filter>... SLOW_TIMEOUT <seconds>] [TEST_TIMEOUTS <Suite>=<seconds>...]
#   [SERIAL <gtest filter>...] [CLOCKED <gtest filter>...] [DESKTOP])
# The tests run in batches (cmake/TestBatches.cmake): the tests of one suite, at most
# VANTREL_TEST_BATCH of them, share a process; each batch is one CTest entry named after
# its suite ("Suite", or "Suite/2" when a suite needs several batches).
# EXCLUDE leaves out sources whose path matches, ONLY keeps just those that match; WRAPPER runs the program (listing and
# tests) through another command, such as a virtual X server.
#
# Time limits are there to end a hang, not to measure speed: an entry's limit is several
# times what it takes on a machine loaded three times over. A batch gets TIMEOUT (120 s
# unless given) for its first test and VANTREL_TEST_BATCH_TIMEOUT for each further one;
# TEST_TIMEOUTS gives the tests of a suite whose tests take longer ("Suite" as GoogleTest
# lists it, "Sources/Suite" for an instantiation) that many seconds each instead, and the
# SLOW suites' entries SLOW_TIMEOUT unless TEST_TIMEOUTS names them.
#
# SERIAL names suites that measure the machine's real-time behaviour (pictures against the
# sound, how soon a call returns): their entries run alone (RUN_SERIAL), so that what they
# measure is the program's pace, not the other tests'.
#
# CLOCKED names suites that play sources by a clock (real time, or a sound device twice as
# fast) and wait for their pictures most of that time: two batches of the player's
# generated table of layouts kept two cores busy a fifth of the time. Their batches take
# one of the "clocks" resource and no half core (scripts/run-tests says how many; as many
# of them at once as that beside other tests still show each picture in its time) and
# start early: the other tests keep the cores.
#
# The cores are shared out as half cores, the "halfcores" resource (scripts/run-tests has
# twice the cores of them): a batch takes two. DESKTOP marks a program whose tests drive
# the built program on a desktop of their own and spend about half their time waiting for
# it (pictures playing in real time, the window manager, the X server): such a batch takes
# one half core and one of the "desktops" resource (scripts/run-tests says how many), and
# starts before the others (its COST), the longest batches first, so that they run beside
# the others instead of after them.
function(vantrel_test_program target)
  cmake_parse_arguments(A "DESKTOP" "TIMEOUT;EXCLUDE;ONLY;SLOW_TIMEOUT"
    "FOLDERS;DEPS;FIXTURES;SYSTEM_INCLUDES;LABELS;WRAPPER;ENVIRONMENT;SLOW;TEST_TIMEOUTS;SERIAL;CLOCKED" ${ARGN})
  set(sources)
  foreach(dir IN LISTS A_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(A_EXCLUDE OR A_ONLY)
    # The patterns meet the path below this folder only, so the checkout's own place (a
    # folder named like an excluded one) leaves every source in.
    set(kept)
    foreach(src IN LISTS sources)
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
      if(A_EXCLUDE AND "/${rel}" MATCHES "${A_EXCLUDE}")
        continue()
      endif()
      if(A_ONLY AND NOT "/${rel}" MATCHES "${A_ONLY}")
        continue()
      endif()
      list(APPEND kept ${src})
    endforeach()
    set(sources ${kept})
  endif()
  if(NOT sources)
    return()
  endif()
  # A program whose every entry runs in another pass (a row for the whole of it, and no row
  # before it for a part of it) is not built for this one.
  if(NOT VANTREL_PASS STREQUAL "all")
    set(rows ${VANTREL_ONE_PASS})
    list(LENGTH rows row_words)
    set(index 0)
    while(index LESS row_words)
      list(GET rows ${index} pattern)
      math(EXPR pass_index "${index} + 1")
      list(GET rows ${pass_index} pass)
      string(FIND "${pattern}" "^${target}/" at)
      if(at EQUAL 0)
        if(pattern STREQUAL "^${target}/" AND NOT pass STREQUAL VANTREL_PASS)
          return()
        endif()
        break()
      endif()
      math(EXPR index "${index} + 2")
    endwhile()
  endif()
  if(NOT VANTREL_PASS STREQUAL "all")
    vantrel_sources_in_pass(${target} sources)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${target} ${sources})
  # The tests of the skin engine and the application read the generated test skins and
  # catalogue: such a program built alone has them. The others do not wait for the skin
  # generator (the thread pass builds the player's tests alone and no skin library).
  if(A_DEPS MATCHES "(^|;)vantrel_(skin[a-z]*|app)(;|$)")
    add_dependencies(${target} skins)
  endif()
  vantrel_unity(${target} X11_ALONE)
  if(VANTREL_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM vantrel_testsupport)
  endif()
  vantrel_test_compile_options(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(${target} SYSTEM PRIVATE ${A_SYSTEM_INCLUDES})
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  # Every test starts its own process: a fixed-address program skips the million
  # relocations the sanitizers' check-site records need in a position-independent one.
  # ThreadSanitizer maps its shadow memory where a fixed-address program would load.
  if(NOT VANTREL_TSAN)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  target_compile_definitions(${target} PRIVATE
    VANTREL_FIXTURE_DIR="${VANTREL_FIXTURE_DIR}"
    VANTREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VANTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The leak check does not follow __tls_get_addr: once the loader has grown its table of
  # thread-local blocks (many libraries opened at run time), the blocks it recorded point
  # into freed memory and its tracer dies at the end of a passing run.
  set(environment "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0")
  if(VANTREL_TSAN)
    # Any report fails the test: the run stops at the first one with status 66.
    list(APPEND environment
      "TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=${VANTREL_TSAN_SUPPRESSIONS}")
  endif()
  if(A_ENVIRONMENT)
    set(environment "${A_ENVIRONMENT}")
  endif()
  # The variables go on the command line of every run (discovery included) through a
  # launcher: a list handed to the tests' ENVIRONMENT property would arrive cut at its
  # first variable.
  set(launcher ${CMAKE_COMMAND} -E env ${environment})
  if(A_WRAPPER)
    list(APPEND launcher ${A_WRAPPER})
  endif()
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  set(properties)
  if(A_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
  if(A_LABELS)
    list(APPEND properties LABELS "${A_LABELS}")
  endif()
  if(A_DESKTOP)
    list(APPEND properties PROCESSORS 1 RESOURCE_GROUPS desktops:1,halfcores:1)
    # Above the long and clocked batches' costs (a tenth of their limits, at most 960): at
    # 10 a test the long conversion batches came first whenever their half cores were free
    # before the desktops' (a fresh clone's CTest has only these costs), and the user-level
    # batches started six minutes late and the run took a minute and a half longer.
    set(cost_per_test 1000)
  else()
    list(APPEND properties PROCESSORS 2 RESOURCE_GROUPS halfcores:2)
    set(cost_per_test 0)
  endif()
  # SLOW names whole suites ("Suite.*") whose tests keep an entry each, with a time
  # limit of their own.
  # SERIAL and CLOCKED name suites the same way: each "Suite.*" gives "Suite".
  foreach(kind slow serial clocked)
    string(TOUPPER ${kind} option)
    set(${kind}_suites)
    foreach(pattern IN LISTS A_${option})
      string(REGEX REPLACE "\\.\\*$" "" suite "${pattern}")
      list(APPEND ${kind}_suites "${suite}")
    endforeach()
  endforeach()
  foreach(entry IN LISTS A_TEST_TIMEOUTS)
    if(NOT entry MATCHES "^[^=]+=[0-9]+$")
      message(FATAL_ERROR "${target}: TEST_TIMEOUTS takes <Suite>=<seconds>, not \"${entry}\"")
    endif()
  endforeach()
  set(batches_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches.cmake")
  set(params_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_batch_params.cmake")
  set(params "")
  # The thread pass's tests run in one CTest run with the optimised pass's (scripts/test-passes):
  # their names say which pass they belong to.
  if(VANTREL_TSAN)
    set(name_prefix "thread/")
  else()
    set(name_prefix "")
  endif()
  foreach(variable TARGET LAUNCHER TIMEOUT TIMEOUT_PER_TEST BATCH_SIZE SLOW_SUITES SLOW_TIMEOUT TEST_TIMEOUTS
                   SERIAL_SUITES CLOCKED_SUITES PROPERTIES COST_PER_TEST NAME_PREFIX PASS ONE_PASS OUT)
    set(value_TARGET ${target})
    set(value_LAUNCHER ${launcher})
    set(value_TIMEOUT ${A_TIMEOUT})
    set(value_TIMEOUT_PER_TEST ${VANTREL_TEST_BATCH_TIMEOUT})
    set(value_BATCH_SIZE ${VANTREL_TEST_BATCH})
    set(value_SLOW_SUITES ${slow_suites})
    set(value_SLOW_TIMEOUT ${A_SLOW_TIMEOUT})
    set(value_TEST_TIMEOUTS ${A_TEST_TIMEOUTS})
    set(value_SERIAL_SUITES ${serial_suites})
    set(value_CLOCKED_SUITES ${clocked_suites})
    set(value_PROPERTIES ${properties})
    set(value_COST_PER_TEST ${cost_per_test})
    set(value_NAME_PREFIX ${name_prefix})
    set(value_PASS ${VANTREL_PASS})
    set(value_ONE_PASS ${VANTREL_ONE_PASS})
    set(value_OUT ${batches_file})
    set(words "")
    foreach(word IN LISTS value_${variable})
      string(APPEND words " [==[${word}]==]")
    endforeach()
    string(APPEND params "set(${variable}${words})\n")
  endforeach()
  # Written only when it changes, and the program is linked again when it does, or when the
  # listing's script does, so that the listing below (made after each link) follows a change
  # of the passes' rows or of the script too.
  file(WRITE "${params_file}.new" "${params}")
  configure_file("${params_file}.new" "${params_file}" COPYONLY)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${params_file}" "${VANTREL_CMAKE_DIR}/TestBatches.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PARAMS=${params_file} -D PROGRAM=$<TARGET_FILE:${target}>
            -P ${VANTREL_CMAKE_DIR}/TestBatches.cmake
    BYPRODUCTS ${batches_file}
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS [==[${batches_file}]==])\n"
    "  include([==[${batches_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
