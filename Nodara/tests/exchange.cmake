# Tests of the exchange room.
list(APPEND NODARA_TEST_SOURCES
    exchange/ExportOptionsTest.cpp
    exchange/ImportBaseTest.cpp
    exchange/RtfExportTest.cpp
    exchange/PowerPointExportDlgTest.cpp
    exchange/PowerPointExportTest.cpp
    exchange/PowerPointImportTest.cpp
    exchange/WordExportTest.cpp
    exchange/WordImportTest.cpp
    exchange/XMLFilterTest.cpp
    exchange/XMLExportTest.cpp
    exchange/XMLImportTest.cpp
    exchange/XMLProjectTest.cpp
)
