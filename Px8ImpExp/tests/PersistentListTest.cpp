/*
 * Builds small lists of three elements in an object table and checks that links, owners and counts
 * stay in step through appending, removing, deleting, saving and loading. The fixture's factory
 * makes the objects by kind name, both when a test asks for one and when a stream is loaded.
 * Round-trip tests save from the fixture's table into a memory buffer and load that into a second
 * table, so equal ids can stand for different objects. Loaded objects are therefore compared by
 * id, while objects within one table are compared by pointer.
 */
#include <Px8ImpExp/PersistentList.h>
#include <Px8ImpExp/PersistentListElement.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Adds nothing to its base; it is the type the factory makes for the kind name TestList, which a
// saved list needs to be made again on loading.
class CPersistentListTestList : public CPersistentList
{
};

class CPersistentListTestElement : public CPersistentListElement
{
};

/// A table whose factory makes lists and elements, as a stream load needs.
class PersistentListTest : public ::testing::Test
{
protected:
    PersistentListTest()
    {
        // Both kinds are registered before a test body runs, because List and Element create by
        // these names and a load into a second table uses the same factory.
        m_factory.RegisterFactoryClass<CPersistentListTestList>("TestList");
        m_factory.RegisterFactoryClass<CPersistentListTestElement>("TestElement");
    }
    CPersistentList* List(CPOM& pom)
    {
        // The cast gives null if the object made under the name is not a list. The table passed
        // in, not necessarily the fixture's own, is the one that holds the object.
        return dynamic_cast<CPersistentList*>(pom.CreateObject("TestList", ID_NULL_OBJECT));
    }
    CPersistentListElement* Element(CPOM& pom)
    {
        return dynamic_cast<CPersistentListElement*>(
            pom.CreateObject("TestElement", ID_NULL_OBJECT));
    }
    /// Three elements appended to a new list.
    CPersistentList* ListOfThree(std::vector<CPersistentListElement*>& elements)
    {
        // The vector and the list are filled in the same order, so elements[0] is the head,
        // elements[1] the middle and elements[2] the tail. The tests rely on these positions.
        CPersistentList* pList = List(m_pom);
        for (int n = 0; n < 3; ++n) {
            elements.push_back(Element(m_pom));
            pList->AddLast(elements.back());
        }
        return pList;
    }

    /// The elements from the head along the next links, at most ten: a list linked into a loop
    /// shows as a long walk rather than a hang.
    static std::vector<CPersistentListElement*> Walk(CPersistentList* pList)
    {
        std::vector<CPersistentListElement*> walked;
        // A sound list here has three elements, so a walk that reaches ten differs from the
        // expected vector and fails the comparison.
        for (CPersistentListElement* p = pList->GetHead(); p && walked.size() < 10;
             p = p->GetNextElement())
            walked.push_back(p);
        return walked;
    }

    // Declared before the table, which takes its address. Members are destroyed in reverse order,
    // so the table goes first while its factory still exists.
    CFactory m_factory;
    CPOM m_pom{&m_factory};
};

// The middle element is checked in both directions because it is the one with a neighbour on each
// side.
TEST_F(PersistentListTest, LinkingMakesTheListTheOwner)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    EXPECT_EQ(pList->GetCount(), 3);
    for (CPersistentListElement* p : elements)
        EXPECT_EQ(p->GetOwner(), pList);
    EXPECT_EQ(pList->GetHead(), elements[0]);
    EXPECT_EQ(elements[1]->GetPrevElement(), elements[0]);
    EXPECT_EQ(elements[1]->GetNextElement(), elements[2]);
}

TEST_F(PersistentListTest, DeletingAllChildrenDeletesThemThroughTheTable)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    // Taken after the list is built, so the difference of 3 is the elements alone and the list
    // itself stays in the table.
    const int nBefore = m_pom.Size();
    pList->DeleteAllChildren();
    EXPECT_EQ(pList->GetCount(), 0);
    EXPECT_TRUE(pList->IsEmpty());
    EXPECT_EQ(m_pom.Size(), nBefore - 3);
}

// RemoveChild has to refuse an element of another list, an element of no list and null, returning
// false each time and leaving the other list's ownership alone.
TEST_F(PersistentListTest, RemoveChildOnlyUnlinksItsOwnElements)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    CPersistentList* pOther = List(m_pom);
    CPersistentListElement* pStranger = Element(m_pom);
    pOther->AddLast(pStranger);
    CPersistentListElement* pLoose = Element(m_pom);

    EXPECT_FALSE(pList->RemoveChild(pStranger));
    EXPECT_FALSE(pList->RemoveChild(pLoose));
    EXPECT_FALSE(pList->RemoveChild(nullptr));
    EXPECT_EQ(pStranger->GetOwner(), pOther);

    // Removing the middle must clear its owner and both its links, and join its neighbours: 0, 1,
    // 2 becomes 0, 2.
    EXPECT_TRUE(pList->RemoveChild(elements[1]));
    EXPECT_EQ(elements[1]->GetOwner(), nullptr);
    EXPECT_EQ(elements[1]->GetPrevElement(), nullptr);
    EXPECT_EQ(elements[1]->GetNextElement(), nullptr);
    EXPECT_EQ(elements[0]->GetNextElement(), elements[2]);
    EXPECT_EQ(pList->GetCount(), 2);
    EXPECT_EQ(m_pom.GetObjectA(elements[1]->GetObjectId()), elements[1]); // not deleted
}

TEST_F(PersistentListTest, AnElementDeletedOnItsOwnLeavesTheList)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    // Deleting the tail has to move the list's tail back to the middle and end the middle's next
    // link. The pointer in elements[2] is not used again after this.
    elements[2]->Delete();
    EXPECT_EQ(pList->GetCount(), 2);
    EXPECT_EQ(pList->GetTail(), elements[1]);
    EXPECT_EQ(elements[1]->GetNextElement(), nullptr);

    // Moving an element to another list takes it out of the first.
    CPersistentList* pOther = List(m_pom);
    // Unlinked first, so the element has no owner when the other list takes it. The first list
    // goes from 2 elements to 1.
    pList->UnLink(elements[0]);
    pOther->AddFirst(elements[0]);
    EXPECT_EQ(pList->GetCount(), 1);
    EXPECT_EQ(elements[0]->GetOwner(), pOther);
}

// With false as its second argument, Save writes the ends of the list into the list's own storage
// and creates no storage for the elements.
TEST_F(PersistentListTest, ShallowSaveWritesOnlyTheEnds)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    CBinStorageManager manager(&m_pom);
    CStorage* pStorage = manager.CreateStorage(pList);
    ASSERT_TRUE(pList->Save(pStorage, false));
    EXPECT_TRUE(pStorage->HasProperty("PList_First"));
    EXPECT_TRUE(pStorage->HasProperty("PList_Last"));
    for (CPersistentListElement* p : elements)
        EXPECT_EQ(manager.GetStorage(p->GetObjectId()), nullptr);
}

TEST_F(PersistentListTest, DeepSaveRoundTripsOrderAndOwners)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    // The manager fills in the buffer and its length. The buffer outlives the manager and is
    // released with std::free once it is loaded.
    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager manager(&m_pom);
        ASSERT_TRUE(pList->Save(manager.CreateStorage(pList), true));
        CStorage* pFirst = manager.GetStorage(elements[0]->GetObjectId());
        ASSERT_NE(pFirst, nullptr);
        // The head has nothing before it, so its storage has no key for a previous element rather
        // than an empty one.
        EXPECT_FALSE(pFirst->HasProperty("PElement_Pre"));
        EXPECT_TRUE(pFirst->HasProperty("PElement_Next"));
        EXPECT_TRUE(pFirst->HasProperty("Owner"));
        ASSERT_TRUE(manager.Save(pData, nLength));
    }

    // A second table keeps the loaded objects apart from the originals, which still exist under
    // the same ids in the fixture's table.
    CPOM pom(&m_factory);
    CBinStorageManager loader(&pom);
    ASSERT_TRUE(loader.Load(pData, nLength, false));
    std::free(pData);
    auto* pLoaded = dynamic_cast<CPersistentList*>(pom.GetObjectA(pList->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_EQ(pLoaded->GetCount(), 3);
    CPersistentListElement* p = pLoaded->GetHead();
    for (CPersistentListElement* pOriginal : elements) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetObjectId(), pOriginal->GetObjectId());
        EXPECT_EQ(p->GetOwner(), pLoaded);
        p = p->GetNextElement();
    }
    EXPECT_EQ(pLoaded->GetTail()->GetObjectId(), elements[2]->GetObjectId());
}

// The saved links are rewritten before loading. A next link from 2 to 0 is cut after 2, leaving 3
// elements; 1 naming itself is cut after 1, leaving 2; and 2 naming 0 as its previous while 1
// leads to it ends the list before 2, also leaving 2.
TEST_F(PersistentListTest, RepairEndsListsThatADamagedStreamLinkedWrongly)
{
    struct Case
    {
        const char* what;
        int element;     // whose storage is damaged
        const char* key; // the link rewritten
        int target;      // the element it names
        int expected;    // elements left
    };
    const Case cases[] = {
        {"a loop back to the head", 2, "PElement_Next", 0, 3},
        {"an element its own next", 1, "PElement_Next", 1, 2},
        {"a back link that skips", 2, "PElement_Pre", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CPersistentListElement*> elements;
        CPersistentList* pList = ListOfThree(elements);
        void* pData = nullptr;
        LONG nLength = 0;
        {
            CBinStorageManager manager(&m_pom);
            ASSERT_TRUE(pList->Save(manager.CreateStorage(pList), true));
            // Overwrites one link in a finished deep save, so the stream is well formed and its
            // one error is the link named by the case.
            manager.GetStorage(elements[c.element]->GetObjectId())
                ->Save(c.key, elements[c.target]->GetObjectId());
            ASSERT_TRUE(manager.Save(pData, nLength));
        }
        CPOM pom(&m_factory);
        CBinStorageManager loader(&pom);
        ASSERT_TRUE(loader.Load(pData, nLength, false));
        std::free(pData);
        auto* pLoaded = dynamic_cast<CPersistentList*>(pom.GetObjectA(pList->GetObjectId()));
        ASSERT_NE(pLoaded, nullptr);
        pLoaded->RepairLinks();
        EXPECT_EQ(pLoaded->GetCount(), c.expected);
        EXPECT_EQ(pLoaded->GetTail()->GetNextElement(), nullptr);
        // A second call returns false because the first left nothing to mend.
        EXPECT_FALSE(pLoaded->RepairLinks()); // sound now
    }
}

/// Another element's record loaded into an element of a list: the links it holds say where that
/// element stood, so the loaded one keeps its own place and owner.
TEST_F(PersistentListTest, AnElementInAListKeepsItsPlaceWhenAnotherRecordLoadsIntoIt)
{
    std::vector<CPersistentListElement*> elements;
    CPersistentList* pList = ListOfThree(elements);
    std::vector<CPersistentListElement*> others;
    // Both lists live in the same table, so the ids in a record from the other list can be found
    // there, which makes the last case a real chance to link across lists.
    CPersistentList* pOther = ListOfThree(others);
    CBinStorageManager manager(&m_pom);
    struct Case
    {
        const char* what;
        CPersistentListElement* pFrom;
        int into;
    } const cases[] = {
        {"the head's record into the middle", elements[0], 1},
        {"the middle's record into the head", elements[1], 0},
        {"the tail's record into the middle", elements[2], 1},
        {"the head's record into the tail", elements[0], 2},
        {"another list's element into the middle", others[1], 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStorage* pStorage = manager.CreateStorage(c.pFrom);
        ASSERT_TRUE(c.pFrom->Save(pStorage, false));
        CPersistentListElement* pInto = elements[static_cast<size_t>(c.into)];
        EXPECT_TRUE(pInto->Load(pStorage));
        EXPECT_EQ(Walk(pList), elements);
        EXPECT_EQ(pInto->GetOwner(), pList);
        EXPECT_EQ(Walk(pOther), others);
    }
    // The checks in the loop carry on after a failure, so the final state is tested once more
    // here. The repair has to come before the ASSERT, which leaves the test and starts the
    // fixture's clean-up.
    const bool bSound = Walk(pList) == elements && Walk(pOther) == others;
    if (!bSound) {
        // Ended at the first wrong link, so that the table's clean-up does not walk a loop.
        pList->RepairLinks();
        pOther->RepairLinks();
    }
    ASSERT_TRUE(bSound);

    // The list saves and loads back whole.
    void* pData = nullptr;
    LONG nLength = 0;
    {
        // A new manager, so the element records stored during the cases do not end up in this
        // stream.
        CBinStorageManager saver(&m_pom);
        ASSERT_TRUE(pList->Save(saver.CreateStorage(pList), true));
        ASSERT_TRUE(saver.Save(pData, nLength));
    }
    CPOM pom(&m_factory);
    CBinStorageManager loader(&pom);
    ASSERT_TRUE(loader.Load(pData, nLength, false));
    std::free(pData);
    auto* pLoaded = dynamic_cast<CPersistentList*>(pom.GetObjectA(pList->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    const std::vector<CPersistentListElement*> loaded = Walk(pLoaded);
    ASSERT_EQ(loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded[i]->GetObjectId(), elements[i]->GetObjectId());
    EXPECT_FALSE(pLoaded->RepairLinks());
}

} // namespace
