# Compiler settings for the project's own targets.
set(KESTRANE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Most of a compile is spent reading the same Qt, standard-library and framework headers, so the sources of
# a target are compiled in unity files of up to KESTRANE_UNITY_BATCH sources each (file-local names must
# then differ between the files of a target). Turn it off to rebuild single files after small edits.
option(KESTRANE_UNITY "Compile each target's sources in a few unity files" ON)
set(KESTRANE_UNITY_BATCH 16 CACHE STRING "Sources per unity file of a library")

function(kestrane_code target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(KESTRANE_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTRANE_UNITY_BATCH})
    endif()
endfunction()

# The shares of a core in a test run's resource file (the Makefile's TEST_SHARES must be the same).
set(KESTRANE_CORE_SHARES 3)

# One test executable per source folder. ctest runs each program, which passes as a whole in any order, in
# a few processes rather than one per test: WHOLE in one, SHARDS n in n (gtest's own sharding, one ctest
# test per shard named Program.i).
# With UNITY the test sources are compiled in one unity file per source folder (file-local names must then
# differ between the files of a folder). It pays: the engine's 33 test files take about 190 CPU seconds
# compiled one by one and about 24 in one unity file, though that one compile needs about 1.1 GB.
# With XVFB the tests run on an X server of the program's own (see tests/CMakeLists.txt) instead of offscreen.
# QT_APPLICATION Core, Gui or Widgets names the kind of Qt application the test main makes once for the
# program's tests (tests/common/TestApplication.h); without it the main makes none.
# ctest runs each program in a shuffled order, with one seed for all programs and shards of the run (the
# TestSeed fixture of tests/CMakeLists.txt).
function(kestrane_test name)
    cmake_parse_arguments(T "XVFB;UNITY;WHOLE" "SHARDS;QT_APPLICATION" "SOURCES;LIBS" ${ARGN})
    if(NOT T_SHARDS AND NOT T_WHOLE)
        message(FATAL_ERROR "kestrane_test(${name}): WHOLE or SHARDS n")
    endif()
    if(T_QT_APPLICATION AND NOT T_QT_APPLICATION MATCHES "^(Core|Gui|Widgets)$")
        message(FATAL_ERROR "kestrane_test(${name}): QT_APPLICATION Core, Gui or Widgets")
    endif()
    # The running program's driver takes a compile twice a test file's: it is compiled once, into
    # KsProgramDriver (tests/kscore/document/class), which a program naming its source links in its place.
    set(driver ${T_SOURCES})
    list(FILTER driver INCLUDE REGEX "(^|/)ProgramDriver\\.cpp$")
    if(driver)
        list(FILTER T_SOURCES EXCLUDE REGEX "(^|/)ProgramDriver\\.cpp$")
        list(PREPEND T_LIBS KsProgramDriver)
    endif()
    add_executable(${name} ${T_SOURCES})
    # An object library linked directly: its object goes into the program with the Qt library it needs.
    target_link_libraries(${name} PRIVATE KsTest${T_QT_APPLICATION}Application)
    if(T_UNITY)
        kestrane_test_code(${name} UNITY)
    else()
        kestrane_test_code(${name})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(environment "KESTRANE_BIN_DIR=${KESTRANE_BIN_DIR}" "KESTRANE_TEST_SEED_FILE=${KESTRANE_TEST_SEED_FILE}")
    set(prefix "")
    if(T_XVFB)
        target_link_libraries(${name} PRIVATE KsXvfbTestMain ${T_LIBS})
        target_compile_definitions(${name} PRIVATE KESTRANE_ARTIFACT_DIR="${KESTRANE_ARTIFACT_DIR}")
        # The prefix keeps them apart from the same tests run offscreen by another executable.
        set(prefix "OnX.")
    else()
        target_link_libraries(${name} PRIVATE KsTestMain ${T_LIBS})
    endif()
    if(NOT T_SHARDS)
        set(T_SHARDS 1)
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
        set(test ${prefix}${name})
        set(shard_environment ${environment})
        if(T_SHARDS GREATER 1)
            set(test ${test}.${index})
            list(APPEND shard_environment GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${index})
        endif()
        add_test(NAME ${test} COMMAND ${name})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${shard_environment}" FIXTURES_REQUIRED TestSeed)
        if(T_XVFB AND NOT test IN_LIST KESTRANE_COSTED_TESTS)
            # The window programs take minutes where the others take seconds: started first, they do not
            # leave one long program running alone at the end of a parallel run. A program that the tests'
            # record of costs names (tests/test-costs.txt) is started by its cost there and in ctest's record.
            set_tests_properties(${test} PROPERTIES COST 100)
        endif()
        # What the test holds of the run's cores while it runs, in shares (KESTRANE_CORE_SHARES a core; `make
        # test` counts them in a resource file and runs that many tests at most): a program that drives the
        # running program (it links the driver) waits for the program and its X server most of the time and
        # holds one share, every other program a whole core. ctest run without a resource file runs them as -j
        # alone says.
        if(driver)
            set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "cores:1")
        else()
            set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "cores:${KESTRANE_CORE_SHARES}")
        endif()
    endforeach()
endfunction()

# Compiler settings of test code: the project's and unity files per source folder.
function(kestrane_test_code target)
    cmake_parse_arguments(C "UNITY" "" "" ${ARGN})
    kestrane_code(${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    if(C_UNITY)
        # One unity file per source folder: the test files of a folder share their helpers and names.
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "^\\$<")
                get_filename_component(folder ${source} ABSOLUTE)
                get_filename_component(folder ${folder} DIRECTORY)
                # Named from the source tree, so that unity files (and ccache hits) are the same in every
                # checkout.
                file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
                string(MAKE_C_IDENTIFIER "${folder}" group)
                set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
            endif()
        endforeach()
    endif()
    # A fixture in an anonymous namespace is fine in a test file, also when a unity file includes it.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# An extension: a library the program loads at start from the Extensions folder beside it. `make run` builds
# every one with the program (the target "program").
function(kestrane_extension target)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KESTRANE_BIN_DIR}/Extensions
        BUILD_RPATH "\$ORIGIN/..;\$ORIGIN" INSTALL_RPATH "\$ORIGIN/..;\$ORIGIN")
    set_property(GLOBAL APPEND PROPERTY KESTRANE_EXTENSIONS ${target})
endfunction()
