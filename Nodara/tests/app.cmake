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
    ${CMAKE_CURRENT_LIST_DIR}/app/DocPropertiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/EditDocInfoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ExportStarterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/GdiBitmapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/HtmlProjectReportsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/MainNodeSelectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/PackNGoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/SaveAsTemplateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/PropertyPanelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app/ShelfDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StockTemplatesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateCheckTest.cpp
)
# The Pack and Go test reads the archives it makes with the zip kit.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/app/PackNGoTest.cpp PROPERTIES
    INCLUDE_DIRECTORIES $<TARGET_PROPERTY:zip,INTERFACE_INCLUDE_DIRECTORIES>)
