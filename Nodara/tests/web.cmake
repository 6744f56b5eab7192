# Tests of the web room.
list(APPEND NODARA_TEST_SOURCES
    web/FileKindsTest.cpp
    web/GoldenSite.cpp
    web/HtmlExportPageContainerTest.cpp
    web/HtmlExportBrowserTest.cpp
    web/HtmlExportRunTest.cpp
    web/HtmlExportTest.cpp
    web/HtmlObjectExportTest.cpp
    web/HtmlPageItemsTest.cpp
    web/HtmlQuickExportTest.cpp
    web/HtmlTreeListTest.cpp
    web/IconListTest.cpp
    web/ImageExportTest.cpp
    web/ImageOptimizerTest.cpp
    web/PlacementGridTest.cpp
    web/WebExportDialogsTest.cpp
    web/RtfHtmlConverterTest.cpp
)
