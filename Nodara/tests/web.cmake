# Tests of the web room.
list(APPEND NODARA_TEST_SOURCES
    web/FileKindsTest.cpp
    web/HtmlExportPageContainerTest.cpp
    web/HtmlExportRunTest.cpp
    web/HtmlExportTest.cpp
    web/HtmlObjectExportTest.cpp
    web/HtmlPageItemsTest.cpp
    web/ImageExportTest.cpp
)
