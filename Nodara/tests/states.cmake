# Tests of the states room.
list(APPEND NODARA_TEST_SOURCES
    states/FindReplaceWrappersTest.cpp
    states/MapEditingTest.cpp
    states/MapViewFixture.cpp
    states/MapViewTest.cpp
    states/SpellingWrappersTest.cpp
    states/StateManagerTest.cpp
    states/TextViewSpellingTest.cpp
    states/WrapperFixture.cpp
)
