# Tests of the app room.
list(APPEND NODARA_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentOpenTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileHandleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileHelpersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandOverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/PickerBaseDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ProgressDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/SaveAsTemplateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/PropertyPanelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ShelfDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StockTemplatesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateCheckTest.cpp
)
