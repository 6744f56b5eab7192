# Tests of the states room.
list(APPEND NODARA_TEST_SOURCES
    states/DragScrollTest.cpp
    states/MapCommandsTest.cpp
    states/MapEditingTest.cpp
    states/MapViewFixture.cpp
    states/MapPrintTest.cpp
    states/MapViewTest.cpp
    states/NodeMenuTest.cpp
    states/StateManagerTest.cpp
)
