# Tests of the tasks room.
list(APPEND NODARA_TEST_SOURCES
    tasks/CalendarDialogTest.cpp
    tasks/CalendarOptionsTest.cpp
    tasks/DurationTest.cpp
    tasks/MSProjectTest.cpp
    tasks/NdProjectTest.cpp
    tasks/OutlookTest.cpp
    tasks/PmGeneralPropertiesTest.cpp
    tasks/ResolveLinkToSummaryTest.cpp
    tasks/ResourcesDlgTest.cpp
    tasks/TaskInfoTest.cpp
    tasks/TaskPredecessorsTest.cpp
    tasks/TimeInfoPanelTest.cpp
    tasks/TimePickTest.cpp
    tasks/TimeScaleUnitsTest.cpp
    tasks/TimePickersTest.cpp
    tasks/TimeTypesTest.cpp
)
