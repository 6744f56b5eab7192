# Task, time and calendar editing.
list(APPEND NODARA_SOURCES
    tasks/CalendarDaysDlg.cpp
    tasks/CalendarDlg.cpp
    tasks/CalendarOptionsDlg.cpp
    tasks/DurationEdit.cpp
    tasks/DurationFormatter.cpp
    tasks/DurationSpin.cpp
    tasks/GridCellPredecessorEntry.cpp
    tasks/GridCellPredecessorLag.cpp
    tasks/GridCellPredecessorName.cpp
    tasks/GridCellPredecessorTypes.cpp
    tasks/InPlaceListEx.cpp
    tasks/NdProject.cpp
    tasks/ResolveLinkToSummaryDlg.cpp
    tasks/TaskPredecessorsDlg.cpp
    tasks/TimePickDialog.cpp
    tasks/TimePicker.cpp
    tasks/TimeTypeDaily.cpp
    tasks/TimeTypeDate.cpp
    tasks/TimeTypeGeological.cpp
    tasks/TimeTypeHistoric.cpp
    tasks/TimeTypePrehistoric.cpp
    tasks/TimeTypeProjectManagement.cpp
    tasks/TimeTypeTaskManagement.cpp
    tasks/TimeTypeWeekly.cpp
)
