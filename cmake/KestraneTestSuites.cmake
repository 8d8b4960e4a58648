# Run after a test program is built (cmake -P): lists its test suites and writes one ctest test per suite,
# named NAME.Suite, that runs the suite's tests in one process.
#   PROGRAM  the test program    NAME  the tests' name prefix    OUTPUT  the file to write
#   ENVIRONMENT  one VAR=value for the tests    FIXTURE  a ctest fixture they need, or empty
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with "." (a parameterised one has a comment after it).
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(test "${NAME}.${CMAKE_MATCH_1}")
        string(APPEND script "add_test([=[${test}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${CMAKE_MATCH_1}.*]=])\n"
            "set_tests_properties([=[${test}]=] PROPERTIES ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
        if(FIXTURE)
            string(APPEND script "set_tests_properties([=[${test}]=] PROPERTIES FIXTURES_REQUIRED ${FIXTURE})\n")
        endif()
    endif()
endforeach()
file(WRITE ${OUTPUT} "${script}")
