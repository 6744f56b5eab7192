# The sanitized build scripts/test runs: every library, tool and test with AddressSanitizer and
# UndefinedBehaviorSanitizer, halting on the first report. NDEBUG stays defined, so the code
# under test is the code that ships. Line tables only, -O1 for the libraries and -O0 for the
# tests (whose large bodies cost twice as much to optimise as to build) keep a clean build fast;
# benchmarks are not built. Each target's sources compile in batches of NODARA_UNITY_BATCH (0:
# one by one), so that a batch reads the layer's, the standard library's and the test
# framework's headers once; file-local names must then differ across a target's sources.
option(NODARA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NODARA_SANITIZE)
    if(NODARA_FUZZ)
        message(FATAL_ERROR "NODARA_SANITIZE and NODARA_FUZZ are separate builds")
    endif()
    # vptr is left out: the framework hands out a temporary CWnd for a control it did not create,
    # and dialogs cast it to the control's class (CComboBox*)GetDlgItem(...), which only calls
    # non-virtual members that forward messages to the handle.
    set(NODARA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr
                              -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${NODARA_SANITIZE_FLAGS})
    add_link_options(-fsanitize=address,undefined)
    foreach(lang C CXX)
        set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    endforeach()
    set(NODARA_TEST_COMPILE_OPTIONS -O0)
    set(NODARA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch in the sanitized build (0: none)")
    if(NODARA_UNITY_BATCH GREATER 0)
        set(CMAKE_UNITY_BUILD ON)
        set(CMAKE_UNITY_BUILD_BATCH_SIZE ${NODARA_UNITY_BATCH})
    endif()
endif()
