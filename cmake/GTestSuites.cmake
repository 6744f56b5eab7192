# Run at build time (cmake -P) after a test program links: lists its test suites and writes a
# CTest file with one test per suite. A process per suite, not per test: starting a sanitized
# program with Qt costs about a second, which over every test was most of the suite's time.
#   EXE       the test program
#   OUT       the CTest file to write
#   WORKDIR   where the tests run
#   BIN_DIR   the programs' folder, for NODARA_BIN_DIR
set(ENV{QT_QPA_PLATFORM} offscreen)
# A program linked a moment ago can still be held open for writing by a process that another
# build step forked meanwhile ("Text file busy"): try again after a pause.
foreach(attempt RANGE 1 5)
    execute_process(COMMAND "${EXE}" --gtest_list_tests
        WORKING_DIRECTORY "${WORKDIR}"
        OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
    if(status EQUAL 0 OR NOT status MATCHES "busy")
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
endforeach()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
# Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = …");
# test lines are indented.
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" lines "${listing}")
# Skipped only when nothing passed and the skipped list ends the output: a suite that also
# failed lists its failures after the skipped ones, and CTest's skip would hide them.
set(skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")
set(content "")
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^([^ ]+)\\.( .*)?$")
        continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    # A suite named "…ChildProcess" is the entry point of the other process a two-process test
    # starts from its own program: that test runs it, CTest does not.
    if(suite MATCHES "ChildProcess$")
        continue()
    endif()
    string(APPEND content
        "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES\n"
        "    WORKING_DIRECTORY [==[${WORKDIR}]==]\n"
        "    ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;NODARA_BIN_DIR=${BIN_DIR}"
        ";XDG_CONFIG_HOME=${WORKDIR}/home/${suite}/config"
        ";XDG_DATA_HOME=${WORKDIR}/home/${suite}/data]==]\n"
        "    SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
endforeach()
file(WRITE "${OUT}" "${content}")
