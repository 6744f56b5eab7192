# Tests of the states room.
list(APPEND NODARA_TEST_SOURCES
    states/AttachObjectTest.cpp
    states/ClipboardTest.cpp
    states/BranchMoveTest.cpp
    states/DragScrollTest.cpp
    states/FenceSizeDragTest.cpp
    states/FindReplaceWrappersTest.cpp
    states/FloatingImageTest.cpp
    states/MapCommandsTest.cpp
    states/MapEditingTest.cpp
    states/MapPrintTest.cpp
    states/MapStyleConversionTest.cpp
    states/MapViewFixture.cpp
    states/MapViewTest.cpp
    states/NewMapLayoutTest.cpp
    states/NodeMenuTest.cpp
    states/PanelStatesTest.cpp
    states/PicturesTest.cpp
    states/PrintPreviewTest.cpp
    states/SpellingWrappersTest.cpp
    states/SubNodeShapesTest.cpp
    states/StateManagerTest.cpp
    states/TextViewSpellingTest.cpp
    states/WrapperFixture.cpp
)
