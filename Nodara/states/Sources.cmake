# The map view and the state manager, one file per interaction state.
list(APPEND NODARA_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MindMapView.cpp
)
