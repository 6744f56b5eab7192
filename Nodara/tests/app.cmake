# Tests of the app room.
list(APPEND NODARA_TEST_SOURCES
)
