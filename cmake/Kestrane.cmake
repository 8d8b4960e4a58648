# Compiler settings for the project's own targets.
function(kestrane_code target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One test executable per source folder; each test case runs as its own ctest test. With XVFB the
# tests run on the X server of the test run (see tests/CMakeLists.txt) instead of offscreen.
function(kestrane_test name)
    cmake_parse_arguments(T "XVFB" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    kestrane_code(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(T_XVFB)
        target_link_libraries(${name} PRIVATE KsXvfbTestMain ${T_LIBS})
        target_compile_definitions(${name} PRIVATE KESTRANE_ARTIFACT_DIR="${KESTRANE_ARTIFACT_DIR}")
        # The prefix keeps them apart from the same tests run offscreen by another executable.
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "OnX."
            PROPERTIES ENVIRONMENT "KESTRANE_BIN_DIR=${KESTRANE_BIN_DIR}" FIXTURES_REQUIRED Xvfb)
    else()
        target_link_libraries(${name} PRIVATE KsTestMain ${T_LIBS})
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "KESTRANE_BIN_DIR=${KESTRANE_BIN_DIR}")
    endif()
endfunction()
