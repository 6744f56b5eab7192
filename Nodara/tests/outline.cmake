# Tests of the outline room.
list(APPEND NODARA_TEST_SOURCES
    outline/HoverStatesTest.cpp
    outline/OutlineGridTest.cpp
    outline/OutlinePanelTest.cpp
    outline/OutlineSpellingTest.cpp
)
