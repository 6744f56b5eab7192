# The Gantt chart view: its time scale and tiers, its task grid, its cells and its states.
list(APPEND NODARA_TEST_SOURCES
    gantt/GantViewTest.cpp
    gantt/GanttOptionsTest.cpp
    gantt/GanttPrintTest.cpp
    gantt/GanttScrollTest.cpp
    gantt/GanttStatesTest.cpp
    gantt/GanttTimeScaleTest.cpp
    gantt/TaskCellsTest.cpp
)
