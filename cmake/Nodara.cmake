# Common settings for every module of Nodara.

set(NODARA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# A shared library of ours: no undefined symbols, so a missing link dependency fails here.
function(nodara_add_library name)
    add_library(${name} SHARED ${ARGN})
    target_compile_options(${name} PRIVATE ${NODARA_WARNINGS})
    if(NOT NODARA_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# A module of ours compiles the layer's large MFC headers once, not in every file.
function(nodara_precompile_layer name)
    target_precompile_headers(${name} PRIVATE <afx.h>)
endfunction()

# One GoogleTest executable per module, registered with CTest test by test.
function(nodara_add_test name)
    add_executable(${name} ${ARGN})
    target_compile_options(${name} PRIVATE ${NODARA_WARNINGS} ${NODARA_TEST_COMPILE_OPTIONS})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
    # GoogleTest's header dominates a test file's compile time.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    include(GoogleTest)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NODARA_BIN_DIR=${NODARA_BIN_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()

# A Google Benchmark program in build/bench.
function(nodara_add_benchmark name)
    if(NOT benchmark_FOUND OR NODARA_SANITIZE)
        return()
    endif()
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# A libFuzzer target, built only when NODARA_FUZZ is on (scripts/fuzz).
function(nodara_add_fuzzer name)
    if(NOT NODARA_FUZZ)
        return()
    endif()
    add_executable(${name} ${ARGN})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(NOT TARGET nodara_fuzzers)
        add_custom_target(nodara_fuzzers)
    endif()
    add_dependencies(nodara_fuzzers ${name})
endfunction()
