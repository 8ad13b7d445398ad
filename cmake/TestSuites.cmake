# Run by CTest (through a test include file of project_test_suites): lists the tests of a
# GoogleTest executable and writes SUITES_FILE, which registers one CTest entry a test suite,
# running that suite's tests in one process (--gtest_filter=<suite>.*).
#
# Variables: EXECUTABLE, SUITES_FILE, PREFIX (put before each suite's name), ENVIRONMENT (the
# entries' environment), TIMEOUT_PER_TEST, TIMEOUT_MIN (seconds; a suite gets the greater of
# TIMEOUT_MIN and TIMEOUT_PER_TEST times its number of tests).
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                TIMEOUT 60
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE listing_errors
                RESULT_VARIABLE listing_result)
if(NOT listing_result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${listing_result}):\n${listing}\n${listing_errors}")
endif()

# "Suite." (or "Prefix/Suite/0.  # TypeParam = ...") starts a suite; "  Test" lines follow it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  # A suite disabled as a whole runs nothing; its tests are not registered either way.
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  math(EXPR timeout "${count_${suite}} * ${TIMEOUT_PER_TEST}")
  if(timeout LESS TIMEOUT_MIN)
    set(timeout ${TIMEOUT_MIN})
  endif()
  string(APPEND script
    "add_test([==[${PREFIX}${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]\n"
    "  ENVIRONMENT [==[${ENVIRONMENT}]==]\n"
    "  TIMEOUT ${timeout})\n")
endforeach()
file(WRITE "${SUITES_FILE}" "${script}")
