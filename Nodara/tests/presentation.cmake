# Tests of the presentation room.
list(APPEND NODARA_TEST_SOURCES
    presentation/Px8ExportDialogsTest.cpp
    presentation/Px8ExportTest.cpp
    presentation/Px8ImportTest.cpp
)
