# Tests of the document room.
list(APPEND NODARA_TEST_SOURCES
    app/IntroScreenTest.cpp
    app/NewDocumentDlgTest.cpp
    document/ExportRecordsTest.cpp
    document/HelperProcess.cpp
    document/LockFileTest.cpp
    document/MapDocumentTest.cpp
    document/MapPersistenceTest.cpp
    document/MapSettingsTest.cpp
    document/MindMapCreatorTest.cpp
    document/PaperFitTest.cpp
    document/RecoveryCopyTest.cpp
    document/RootNodeTemplatesTest.cpp
    document/SelectSetTest.cpp
    document/SelectionPropertiesTest.cpp
    document/TestMap.cpp
    document/TimeTypeChoiceTest.cpp
)
