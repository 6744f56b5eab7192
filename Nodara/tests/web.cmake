# Tests of the web room.
list(APPEND NODARA_TEST_SOURCES
    web/FileKindsTest.cpp
    web/HtmlExportTest.cpp
    web/HtmlObjectExportTest.cpp
    web/IconListTest.cpp
    web/ImageExportTest.cpp
    web/ImageOptimizerTest.cpp
    web/RtfHtmlConverterTest.cpp
)
