# The Gantt chart view: its time scale and tiers, its task grid, its cells and its states.
list(APPEND NODARA_SOURCES
    gantt/GantView.cpp
    gantt/GanttOptionsDlg.cpp
    gantt/GanttState.cpp
    gantt/GanttStateCompletion.cpp
    gantt/GanttStateDeadline.cpp
    gantt/GanttStatePredecessor.cpp
    gantt/GanttStatePredecessorDlg.cpp
    gantt/GanttStateTaskDialog.cpp
    gantt/GanttStateTaskMove.cpp
    gantt/GanttStateTaskResize.cpp
    gantt/GanttStateTaskSelect.cpp
    gantt/GanttStateTextComment.cpp
    gantt/GanttStateTierResolution.cpp
    gantt/GanttOutlineGridCtrl.cpp
    gantt/GanttOutlineView.cpp
    gantt/GanttTier.cpp
    gantt/GanttTimeScale.cpp
    gantt/GanttViewToolTip.cpp
    gantt/GridCellTaskIndex.cpp
    gantt/GridCellTaskIndicator.cpp
    gantt/GridCellTaskPredecessors.cpp
    gantt/StateGanttStandard.cpp
    gantt/TierResolutionDlg.cpp
)
