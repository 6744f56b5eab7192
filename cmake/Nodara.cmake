# Common settings for every module of Nodara.

set(NODARA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

include(GenerateExportHeader)

set(NODARA_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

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
# instead (scripts/mark-public-headers wraps new ones), as may the few internal headers that the
# layer's other libraries and its test support reach on purpose. A library with nothing to export
# (one loaded by name) needs no macro.
function(nodara_add_library name)
    add_library(${name} SHARED ${ARGN})
    target_compile_options(${name} PRIVATE ${NODARA_WARNINGS})
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    string(TOLOWER ${name} lower)
    generate_export_header(${name} EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/exports/${lower}_export.h)
    target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/exports)
    if(NOT NODARA_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# Other modules reach a module's public headers, the .h files at the top of its folder and in the
# room folders it names (nodara_public_headers(NdBase model views)), as <Module/X.h> through one
# include root of links to them; its internal/ and tests/ folders and the rest of the project stay
# out of reach. The module's own sources see its folder, and a room's files see the other rooms'
# headers by their plain names.
set(NODARA_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
function(nodara_public_headers target)
    get_filename_component(module ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(room IN LISTS ARGN)
        if(NOT room STREQUAL "ROOMS")
            list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.h)
        endif()
    endforeach()
    file(GLOB headers CONFIGURE_DEPENDS ${patterns})
    set(folder ${NODARA_INCLUDE_ROOT}/${module})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder})
    foreach(header IN LISTS headers)
        get_filename_component(name ${header} NAME)
        if(EXISTS ${folder}/${name})
            message(FATAL_ERROR "${module}: two public headers named ${name}")
        endif()
        file(CREATE_LINK ${header} ${folder}/${name} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${NODARA_INCLUDE_ROOT})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARGN)
        target_include_directories(${target} PRIVATE ${folder})
    endif()
endfunction()

# A module of ours, or its test program, compiles the layer's large headers once, not in every
# file: <afx.h> unless another header is given (<windows.h> for what does not use MFC).
function(nodara_precompile_layer name)
    set(header <afx.h>)
    if(ARGC GREATER 1)
        set(header ${ARGV1})
    endif()
    target_precompile_headers(${name} PRIVATE ${header})
endfunction()

# One GoogleTest executable per module, registered with CTest one test per test suite (see
# GTestSuites.cmake); a failing suite's output names the failing tests.
function(nodara_add_test name)
    # The settings folders go to a temporary one, also when the program is run by hand.
    add_executable(${name} ${ARGN} ${NODARA_CMAKE_DIR}/testing/TestSandbox.cpp)
    target_compile_options(${name} PRIVATE ${NODARA_WARNINGS} ${NODARA_TEST_COMPILE_OPTIONS})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
    # GoogleTest's header dominates a test file's compile time.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D OUT=${suites}
                -D WORKDIR=${CMAKE_BINARY_DIR}/tests -D BIN_DIR=${NODARA_BIN_DIR}
                -P ${NODARA_CMAKE_DIR}/GTestSuites.cmake
        BYPRODUCTS ${suites}
        VERBATIM)
    # A program that failed to build shows as a failing test, not as a smaller suite.
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${include}
        "if(EXISTS [==[${suites}]==])\n"
        "    include([==[${suites}]==])\n"
        "else()\n"
        "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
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

# Defines NAME as the quoted absolute path VALUE, but only in those of TARGET's sources that use
# it: an absolute path in every file's command line would keep the compiler cache from serving
# the same files to another clone or build folder.
function(nodara_path_definition target name value)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(users)
    foreach(source IN LISTS sources)
        if(IS_ABSOLUTE "${source}")
            set(path "${source}")
        else()
            set(path "${dir}/${source}")
        endif()
        if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
            continue()
        endif()
        file(STRINGS "${path}" hits REGEX "${name}")
        if(hits)
            list(APPEND users "${path}")
        endif()
    endforeach()
    if(NOT users)
        message(FATAL_ERROR "${target}: no source uses ${name}")
    endif()
    set_property(SOURCE ${users} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
        "${name}=\"${value}\"")
endfunction()
