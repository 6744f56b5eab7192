# Task, time and calendar editing.
list(APPEND NODARA_SOURCES
    tasks/CalendarOptionsDlg.cpp
)
