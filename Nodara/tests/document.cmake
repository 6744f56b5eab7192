# Tests of the document room.
list(APPEND NODARA_TEST_SOURCES
)
