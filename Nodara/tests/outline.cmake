# Tests of the outline room.
list(APPEND NODARA_TEST_SOURCES
    outline/GantViewTest.cpp
    outline/GanttOptionsTest.cpp
    outline/GanttPrintTest.cpp
    outline/GanttScrollTest.cpp
    outline/GanttStatesTest.cpp
    outline/GanttTimeScaleTest.cpp
    outline/HoverStatesTest.cpp
    outline/OutlineGridTest.cpp
    outline/OutlinePanelTest.cpp
    outline/OutlineSpellingTest.cpp
    outline/TaskCellsTest.cpp
)
