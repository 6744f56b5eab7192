# Common settings for every module of Nodara.

set(NODARA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

include(GenerateExportHeader)

# A shared library of ours: no undefined symbols, so a missing link dependency fails here.
#
# Symbols are hidden unless marked: a library exports only its API. Each library has one export
# macro, <NAME>_EXPORT from the generated <name>_export.h (VAULT_EXPORT from <vault_export.h>):
# put it on every class, function and extern variable a public header declares for other modules
# (`class VAULT_EXPORT CStorage`, `VAULT_EXPORT char* MD5String(...)`, `extern VAULT_EXPORT
# const GUID ID_NULL_OBJECT`). Nested classes and members follow their class; templates need it
# only where a .cpp instantiates them explicitly, and namespace-scope inline functions only
# where they hold state that must be one per program. Internal headers stay unmarked. The C-style
# headers of the Windows API may wrap their declarations in `#pragma GCC visibility push(default)`
# instead. A library with nothing to export (one loaded by name) needs no macro.
#
# The Windows and MFC layers do not mark their headers yet, and so still export everything.
set(NODARA_UNMARKED_LIBRARIES winbase winapi mfcbase mfc)
function(nodara_add_library name)
    add_library(${name} SHARED ${ARGN})
    target_compile_options(${name} PRIVATE ${NODARA_WARNINGS})
    if(NOT name IN_LIST NODARA_UNMARKED_LIBRARIES)
        set_target_properties(${name} PROPERTIES
            C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
    string(TOLOWER ${name} lower)
    generate_export_header(${name} EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/exports/${lower}_export.h)
    target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/exports)
    if(NOT NODARA_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# Other modules reach a module's public headers, the .h files at the top of its folder, as
# <Module/X.h> through one include root of links to them; its internal/ and tests/ folders and
# the rest of the project stay out of reach. The module's own sources see its folder.
set(NODARA_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
function(nodara_public_headers target)
    get_filename_component(module ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(folder ${NODARA_INCLUDE_ROOT}/${module})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder})
    foreach(header IN LISTS headers)
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${folder}/${name} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${NODARA_INCLUDE_ROOT})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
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
    # A suite named "…ChildProcess" is the entry point of the other process a two-process test
    # starts from its own program: that test runs it, CTest does not.
    gtest_discover_tests(${name}
        TEST_FILTER "-*ChildProcess.*"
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
