# Layouts of the map styles, their document nodes and their node and branch views.
list(APPEND NODARA_SOURCES
    layouts/CurvedLineBranch.cpp
    layouts/LayoutLeft.cpp
    layouts/LayoutLeftRight.cpp
    layouts/LayoutMindMap.cpp
    layouts/LayoutRight.cpp
    layouts/LayoutView.cpp
    layouts/MMCollapsedView.cpp
    layouts/MMDocumentNode.cpp
    layouts/MMVLineBranch.cpp
    layouts/MMVMainBranch2.cpp
    layouts/MMVSubImageNode.cpp
    layouts/MMVSubNode.cpp
    layouts/StraightLineBranch.cpp
    layouts/StraightLineBranch1.cpp
    layouts/SubNode.cpp
)
