# The outline view, the Gantt chart view and their grids.
list(APPEND NODARA_SOURCES
    outline/BCGToolbarNoSaveEx.cpp
    outline/GantView.cpp
    outline/GanttOutlineView.cpp
    outline/GridCellBranch.cpp
    outline/GridCellBranchPicture.cpp
    outline/GridCellComment.cpp
    outline/GridCellCompletion.cpp
    outline/GridCellIcon.cpp
    outline/GridCellIcons.cpp
    outline/GridCellNdBase.cpp
    outline/GridCellPriority.cpp
    outline/GridCellResources.cpp
    outline/GridCellTreeCtrl.cpp
    outline/OutlineGridCtrl.cpp
    outline/OutlineInPlaceEdit.cpp
    outline/OutlinePanel.cpp
    outline/OutlineView.cpp
    outline/StateFilter.cpp
    outline/StateOutlineEdit.cpp
)
