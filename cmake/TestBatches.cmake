# Run at build time, after a test program is linked: lists its tests and writes one
# CTest entry per batch of tests. A batch holds the tests of one suite, at most
# BATCH_SIZE of them, and runs them in one process; the sanitizers' start-up cost is
# then paid per batch instead of per test.
#
# Input: -D PARAMS=<file> (written at configure time: TARGET, LAUNCHER, TIMEOUT,
# TIMEOUT_PER_TEST, BATCH_SIZE, SLOW_SUITES, SLOW_TIMEOUT, TEST_TIMEOUTS, SERIAL_SUITES,
# CLOCKED_SUITES, PROPERTIES, COST_PER_TEST, NAME_PREFIX, PASS, ONE_PASS, OUT) and -D PROGRAM=<the linked
# test program>. An entry that ONE_PASS (cmake/Vantrel.cmake, VANTREL_ONE_PASS) gives to
# another pass than PASS is left out.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
include("${PARAMS}")
include("${CMAKE_CURRENT_LIST_DIR}/EntryPass.cmake")

execute_process(
  COMMAND ${LAUNCHER} "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result
  TIMEOUT 120)
if(NOT listing_result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${listing_result}):\n${listing}\n${listing_errors}")
endif()

# Parameter comments may hold characters CMake lists treat specially.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("tests_${suite}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    list(APPEND "tests_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The seconds each test of a suite gets where TEST_TIMEOUTS names the suite; empty where not.
function(suite_test_timeout suite out)
  set(seconds "")
  foreach(entry IN LISTS TEST_TIMEOUTS)
    if(entry MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
      set(seconds ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${out} "${seconds}" PARENT_SCOPE)
endfunction()

# True when the entry runs in this build's pass: the first ONE_PASS row whose expression
# matches "<program>/<entry>" names the pass; no row, every pass.
function(entry_in_pass name out)
  set(in TRUE)
  if(NOT PASS STREQUAL "all")
    vantrel_entry_pass("${ONE_PASS}" "${TARGET}/${name}" pass)
    if(NOT pass STREQUAL "" AND NOT pass STREQUAL PASS)
      set(in FALSE)
    endif()
  endif()
  set(${out} ${in} PARENT_SCOPE)
endfunction()

# A batch's COST (when COST_PER_TEST is not 0) grows with its tests: CTest starts the
# costliest first. The batches of suites known to be long (a limit of their own) cost a
# tenth of their limit, so that they start early and run beside the short ones instead of
# ending the run alone: parameterised suites come last in the listing. A serial batch
# runs alone. A clocked batch (its suite plays sources by a clock and waits for their
# pictures most of its time) takes one of the "clocks" resource instead of the program's
# half cores, and starts early as the long ones do.
function(batch_entry name filter timeout count serial long clocked)
  string(APPEND script "add_test([==[${name}]==]")
  foreach(word IN LISTS LAUNCHER)
    string(APPEND script " [==[${word}]==]")
  endforeach()
  string(APPEND script " [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout}")
  if(NOT COST_PER_TEST EQUAL 0)
    math(EXPR cost "${COST_PER_TEST} * ${count}")
    string(APPEND script " COST ${cost}")
  elseif(long OR clocked)
    math(EXPR cost "${timeout} / 10")
    string(APPEND script " COST ${cost}")
  endif()
  # A clocked batch's resources replace the program's: a second RESOURCE_GROUPS would add
  # its groups to the first's.
  set(skip_value FALSE)
  foreach(word IN LISTS PROPERTIES)
    if(skip_value)
      set(skip_value FALSE)
      continue()
    endif()
    if(clocked AND word MATCHES "^(PROCESSORS|RESOURCE_GROUPS)$")
      set(skip_value TRUE)
      continue()
    endif()
    string(APPEND script " [==[${word}]==]")
  endforeach()
  if(serial)
    string(APPEND script " RUN_SERIAL TRUE")
  endif()
  if(clocked)
    string(APPEND script " PROCESSORS 1 RESOURCE_GROUPS clocks:1")
  endif()
  string(APPEND script ")\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

set(script "")
foreach(suite IN LISTS suites)
  set(tests ${tests_${suite}})
  list(LENGTH tests total)
  if(total EQUAL 0)
    continue()
  endif()
  list(FIND SLOW_SUITES "${suite}" slow_index)
  if(slow_index GREATER -1)
    set(size 1)
  else()
    set(size ${BATCH_SIZE})
  endif()
  set(serial FALSE)
  if(suite IN_LIST SERIAL_SUITES)
    set(serial TRUE)
  endif()
  set(clocked FALSE)
  if(suite IN_LIST CLOCKED_SUITES)
    set(clocked TRUE)
  endif()
  suite_test_timeout("${suite}" per_test)
  math(EXPR batches "(${total} + ${size} - 1) / ${size}")
  set(index 0)
  set(batch 1)
  while(index LESS total)
    set(filter "")
    set(count 0)
    while(index LESS total AND count LESS size)
      list(GET tests ${index} test)
      if(filter STREQUAL "")
        set(filter "${suite}.${test}")
      else()
        string(APPEND filter ":${suite}.${test}")
      endif()
      math(EXPR index "${index} + 1")
      math(EXPR count "${count} + 1")
    endwhile()
    if(NOT per_test STREQUAL "")
      math(EXPR timeout "${per_test} * ${count}")
    elseif(slow_index GREATER -1)
      set(timeout ${SLOW_TIMEOUT})
    else()
      math(EXPR timeout "${TIMEOUT} + ${TIMEOUT_PER_TEST} * (${count} - 1)")
    endif()
    if(slow_index GREATER -1)
      set(name "${suite}.${test}")
    else()
      if(batches EQUAL 1)
        set(name "${suite}")
      else()
        set(name "${suite}/${batch}")
      endif()
    endif()
    if(batches EQUAL 1 AND slow_index EQUAL -1)
      set(filter "${suite}.*")
    endif()
    if(NOT per_test STREQUAL "" OR slow_index GREATER -1)
      set(long TRUE)
    else()
      set(long FALSE)
    endif()
    entry_in_pass("${name}" in_pass)
    set(name "${NAME_PREFIX}${name}")
    if(in_pass)
      batch_entry("${name}" "${filter}" ${timeout} ${count} ${serial} ${long} ${clocked})
    endif()
    math(EXPR batch "${batch} + 1")
  endwhile()
endforeach()

file(WRITE "${OUT}" "${script}")
