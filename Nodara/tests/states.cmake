# Tests of the states room.
list(APPEND NODARA_TEST_SOURCES
    states/StateManagerTest.cpp
)
