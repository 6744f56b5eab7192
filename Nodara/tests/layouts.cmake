# Tests of the layouts room.
list(APPEND NODARA_TEST_SOURCES
    layouts/BranchShapesTest.cpp
    layouts/MindMapLayoutTest.cpp
    layouts/MindMapStyleTest.cpp
    layouts/NumberingSchemeTest.cpp
    layouts/RoundLayoutTest.cpp
    layouts/TopDownLeftRightStyleTest.cpp
    layouts/TopDownLayoutTest.cpp
)
