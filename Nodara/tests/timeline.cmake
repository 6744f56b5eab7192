# The time line: its layout, document node, branches, nodes and states.
list(APPEND NODARA_TEST_SOURCES
    timeline/TimeLineTest.cpp
    timeline/TimelineStatesTest.cpp
)
