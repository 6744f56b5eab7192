# Tests of the states room.
list(APPEND NODARA_TEST_SOURCES
    states/MapViewFixture.cpp
    states/MapViewTest.cpp
    states/StateManagerTest.cpp
)
