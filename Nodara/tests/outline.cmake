# Tests of the outline room.
list(APPEND NODARA_TEST_SOURCES
    outline/OutlineGridTest.cpp
    outline/OutlinePanelTest.cpp
    outline/TaskCellsTest.cpp
)
