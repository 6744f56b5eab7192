# The outline view, the Gantt chart view and their grids.
list(APPEND NODARA_SOURCES
    outline/GantView.cpp
    outline/GanttOutlineView.cpp
    outline/OutlineView.cpp
    outline/StateFilter.cpp
)
