# Tests of the tasks room.
list(APPEND NODARA_TEST_SOURCES
    tasks/CalendarOptionsTest.cpp
    tasks/DurationTest.cpp
    tasks/ResolveLinkToSummaryTest.cpp
    tasks/TaskPredecessorsTest.cpp
    tasks/TimePickTest.cpp
    tasks/TimeTypesTest.cpp
)
