# The outline view, the Gantt chart view and their grids.
list(APPEND NODARA_SOURCES
    outline/GantView.cpp
    outline/GanttOutlineView.cpp
    outline/GridCellBranch.cpp
    outline/GridCellNdBase.cpp
    outline/GridCellTreeCtrl.cpp
    outline/OutlineGridCtrl.cpp
    outline/OutlineInPlaceEdit.cpp
    outline/OutlineView.cpp
    outline/StateFilter.cpp
    outline/StateOutlineEdit.cpp
)
