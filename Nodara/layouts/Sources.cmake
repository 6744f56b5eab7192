# Layouts of the map styles, their document nodes and their node and branch views.
list(APPEND NODARA_SOURCES
    layouts/LayoutLeft.cpp
    layouts/LayoutLeftRight.cpp
    layouts/LayoutMindMap.cpp
    layouts/LayoutRight.cpp
    layouts/LayoutView.cpp
)
