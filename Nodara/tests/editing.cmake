# Tests of the editing room.
list(APPEND NODARA_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editing/TEditWndTest.cpp
)
