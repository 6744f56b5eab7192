# The map view, its state manager and one file per interaction state.
list(APPEND NODARA_SOURCES
    states/MindMapView.cpp
    states/State.cpp
    states/StateManager.cpp
)
