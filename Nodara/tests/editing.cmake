# Tests of the editing room.
list(APPEND NODARA_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editing/FindReplaceDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/IconPageDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/NoteDialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/PastedPictureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/PickersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/TEditWndTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/TextNotePopupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editing/VideoBrowserTest.cpp
)
