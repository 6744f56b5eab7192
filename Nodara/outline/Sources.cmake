# The outline view, the Gantt chart view and their grids.
list(APPEND NODARA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GantView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GanttOutlineView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutlineView.cpp
)
