# Tests of the tasks room.
list(APPEND NODARA_TEST_SOURCES
    tasks/CalendarDialogTest.cpp
    tasks/CalendarOptionsTest.cpp
    tasks/DurationTest.cpp
    tasks/MSProjectTest.cpp
    tasks/NdProjectTest.cpp
    tasks/ResolveLinkToSummaryTest.cpp
    tasks/TaskInfoTest.cpp
    tasks/TaskPredecessorsTest.cpp
    tasks/TimePickTest.cpp
    tasks/TimeTypesTest.cpp
)
