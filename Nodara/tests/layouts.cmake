# Tests of the layouts room.
list(APPEND NODARA_TEST_SOURCES
    layouts/MindMapLayoutTest.cpp
    layouts/MindMapStyleTest.cpp
)
