# Tests of the presentation room.
list(APPEND NODARA_TEST_SOURCES
    presentation/Px8ExportTest.cpp
)
