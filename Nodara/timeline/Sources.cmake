# The time line: its layout, document node, branches, nodes and states.
list(APPEND NODARA_SOURCES
    timeline/LayoutTimeLine.cpp
    timeline/TLCollapsedView.cpp
    timeline/TimeLineBranch.cpp
    timeline/TimeLineDocumentNode.cpp
    timeline/TimeLineStacking.cpp
    timeline/TimelineSubNode.cpp
    timeline/TimelineTitleImageNode.cpp
    timeline/TimelineTitleNode.cpp
    timeline/StateDetachObjectTL.cpp
    timeline/StateEditNodesTimeLine.cpp
    timeline/StateFilterTimeLine.cpp
    timeline/StateTimeline.cpp
)
