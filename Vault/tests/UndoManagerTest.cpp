#include "TestObjects.h"

#include <Vault/DataBlock.h>
#include <Vault/UndoManager.h>
#include <Vault/UndoState.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTestFactory;
using vaulttest::CTreeNode;

std::vector<std::string> Strings(const CStringArray& array)
{
    std::vector<std::string> strings;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        strings.emplace_back(array[i].GetString());
    return strings;
}

class UndoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_undo.EnableUndo(true); }

    CLeaf* Leaf(const GUID& id) { return dynamic_cast<CLeaf*>(m_undo.GetObjectA(id)); }

    /// One committed step that sets the leaf's value.
    void Step(CLeaf* pLeaf, LONG nValue, const char* pszDescription)
    {
        pLeaf->SetValue(nValue);
        m_undo.SaveState(pszDescription);
    }

    CTestFactory m_factory;
    CUndoManager m_undo{&m_factory};
};

TEST(UndoManager, RecordsNothingUntilEnabled)
{
    CTestFactory factory;
    CUndoManager undo(&factory);
    auto* pLeaf = undo.CreateTypedObject<CLeaf>("CLeaf");
    pLeaf->SetValue(4);
    pLeaf->Delete();
    EXPECT_FALSE(undo.HasPendingChanges());
    undo.SaveState("nothing");
    EXPECT_EQ(undo.GetUndoCount(), 0);
}

TEST_F(UndoManagerTest, UndoRestoresTheValueBeforeTheFirstChange)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("create");
    const GUID id = pLeaf->GetObjectId();

    pLeaf->SetValue(1);
    pLeaf->SetValue(2);
    ASSERT_EQ(m_undo.GetActiveState()->GetSnapshot()->GetStorage(id) != nullptr, true);
    m_undo.SaveState("change");
    EXPECT_STREQ(m_undo.Undo(1).GetString(), "change");
    EXPECT_EQ(Leaf(id)->m_nValue, 0);
    EXPECT_EQ(m_undo.GetRedoCount(), 1);
    EXPECT_EQ(m_undo.GetUndoCount(), 1);

    EXPECT_STREQ(m_undo.Redo(1).GetString(), "change");
    EXPECT_EQ(Leaf(id)->m_nValue, 2);
    EXPECT_EQ(m_undo.GetRedoCount(), 0);
    EXPECT_EQ(m_undo.GetUndoCount(), 2);
}

TEST_F(UndoManagerTest, CreatedObjectsGoOnUndoAndComeBackOnRedo)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    pLeaf->m_nValue = 7;
    const GUID id = pLeaf->GetObjectId();
    m_undo.SaveState("create");

    m_undo.Undo(1);
    EXPECT_EQ(m_undo.GetObjectA(id), nullptr);
    m_undo.Redo(1);
    ASSERT_NE(Leaf(id), nullptr);
    EXPECT_EQ(Leaf(id)->m_nValue, 7);
}

TEST_F(UndoManagerTest, DeletedObjectsComeBackWithTheirLastCommittedContent)
{
    auto* pKept = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    auto* pChanged = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    pKept->m_nValue = 1;
    pChanged->m_nValue = 2;
    const GUID keptId = pKept->GetObjectId();
    const GUID changedId = pChanged->GetObjectId();
    m_undo.SaveState("create");

    pKept->Delete();
    pChanged->SetValue(20);
    pChanged->Delete();
    m_undo.SaveState("delete");
    EXPECT_EQ(m_undo.Size(), 0);

    m_undo.Undo(1);
    ASSERT_NE(Leaf(keptId), nullptr);
    ASSERT_NE(Leaf(changedId), nullptr);
    EXPECT_EQ(Leaf(keptId)->m_nValue, 1);
    EXPECT_EQ(Leaf(changedId)->m_nValue, 2);

    m_undo.Redo(1);
    EXPECT_EQ(m_undo.Size(), 0);
}

TEST_F(UndoManagerTest, UndoingAPendingDeletionRestoresTheObjectOnce)
{
    auto* pRoot = m_undo.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    pLeaf->m_nValue = 5;
    pRoot->Add(pLeaf);
    const GUID leafId = pLeaf->GetObjectId();
    m_undo.SaveState("build");

    pLeaf->Delete();
    ASSERT_TRUE(m_undo.HasPendingChanges());
    EXPECT_STREQ(m_undo.Undo(0).GetString(), "");
    EXPECT_FALSE(m_undo.HasPendingChanges());
    ASSERT_NE(Leaf(leafId), nullptr);
    EXPECT_EQ(Leaf(leafId)->m_nValue, 5);
    EXPECT_EQ(Leaf(leafId)->GetOwner(), pRoot);
    EXPECT_EQ(m_undo.GetUndoCount(), 1);
    EXPECT_EQ(m_undo.GetRedoCount(), 0);

    // The restored objects are clean again: their next change is recorded.
    Leaf(leafId)->SetValue(6);
    EXPECT_TRUE(m_undo.HasPendingChanges());
    m_undo.SaveState("change");
    m_undo.Undo(1);
    EXPECT_EQ(Leaf(leafId)->m_nValue, 5);
}

TEST_F(UndoManagerTest, QueueSizeLimitsTheUndoStack)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("0");
    for (LONG i = 1; i <= 10; ++i)
        Step(pLeaf, i, std::to_string(i).c_str());
    EXPECT_EQ(m_undo.GetUndoCount(), 10);
    CStringArray descriptions;
    m_undo.GetUndoDescription(descriptions);
    EXPECT_EQ(Strings(descriptions).back(), "1"); // "0" was dropped

    m_undo.SetQueueSize(3);
    EXPECT_EQ(m_undo.GetUndoCount(), 10);
    Step(pLeaf, 11, "11");
    EXPECT_EQ(m_undo.GetUndoCount(), 10);

    m_undo.SetQueueSize(0);
    m_undo.Clear();
    Step(pLeaf, 12, "12");
    EXPECT_EQ(m_undo.GetUndoCount(), 0);

    m_undo.SetQueueSize(-1);
    for (LONG i = 0; i < 12; ++i)
        Step(pLeaf, 100 + i, "many");
    EXPECT_EQ(m_undo.GetUndoCount(), 12);
}

TEST_F(UndoManagerTest, ANewCommitEndsTheRedoHistoryButRedoDoesNot)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("create");
    Step(pLeaf, 1, "one");
    Step(pLeaf, 2, "two");
    m_undo.Undo(2);
    EXPECT_EQ(m_undo.GetRedoCount(), 2);
    m_undo.Redo(1);
    EXPECT_EQ(m_undo.GetRedoCount(), 1);
    EXPECT_EQ(pLeaf->m_nValue, 1);
    Step(pLeaf, 3, "three");
    EXPECT_EQ(m_undo.GetRedoCount(), 0);
}

TEST_F(UndoManagerTest, DescriptionsListThePendingStateThenNewestFirst)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("A");
    Step(pLeaf, 1, "B");
    pLeaf->SetValue(2);

    CStringArray undo;
    m_undo.GetUndoDescription(undo);
    EXPECT_EQ(Strings(undo), (std::vector<std::string>{"", "B", "A"}));

    m_undo.Undo(1); // the pending change, then B
    CStringArray redo;
    m_undo.GetRedoDescription(redo);
    EXPECT_EQ(Strings(redo), (std::vector<std::string>{"B"}));
    EXPECT_EQ(pLeaf->m_nValue, 0);
}

TEST_F(UndoManagerTest, CountZeroRevertsOnlyThePendingStateAndNegativeUndoesAll)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    const GUID id = pLeaf->GetObjectId();
    m_undo.SaveState("create");
    Step(pLeaf, 1, "one");
    Step(pLeaf, 2, "two");
    pLeaf->SetValue(3);

    EXPECT_STREQ(m_undo.Undo(0).GetString(), "");
    EXPECT_EQ(pLeaf->m_nValue, 2);
    EXPECT_EQ(m_undo.GetUndoCount(), 3);

    EXPECT_STREQ(m_undo.Undo(-1).GetString(), "create");
    EXPECT_EQ(m_undo.GetObjectA(id), nullptr);
    EXPECT_EQ(m_undo.GetUndoCount(), 0);
    EXPECT_EQ(m_undo.GetRedoCount(), 3);
    EXPECT_STREQ(m_undo.Undo(1).GetString(), "");
}

TEST_F(UndoManagerTest, WithSaveStateOffEditsGatherIntoOneStep)
{
    auto* pFirst = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    auto* pSecond = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("create");

    m_undo.EnableSaveState(false);
    Step(pFirst, 1, "first");
    Step(pSecond, 2, "second");
    m_undo.EnableSaveState(true);
    m_undo.SaveState("X");
    EXPECT_EQ(m_undo.GetUndoCount(), 2);

    EXPECT_STREQ(m_undo.Undo(1).GetString(), "X");
    EXPECT_EQ(pFirst->m_nValue, 0);
    EXPECT_EQ(pSecond->m_nValue, 0);
}

TEST_F(UndoManagerTest, EnableUndoFalseClearsTheStacksDisableUndoKeepsThem)
{
    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("create");
    Step(pLeaf, 1, "one");
    m_undo.Undo(1);

    m_undo.DisableUndo();
    EXPECT_EQ(m_undo.GetUndoCount(), 1);
    EXPECT_EQ(m_undo.GetRedoCount(), 1);
    pLeaf->SetValue(9); // not recorded
    EXPECT_FALSE(m_undo.HasPendingChanges());

    m_undo.EnableUndo(false);
    EXPECT_EQ(m_undo.GetUndoCount(), 0);
    EXPECT_EQ(m_undo.GetRedoCount(), 0);
}

TEST_F(UndoManagerTest, DebugDumpWritesEachStateAsABinaryStream)
{
    std::string pattern = ::testing::TempDir() + "vault-undo-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const CString prefix = (pattern + "/").c_str();

    auto* pLeaf = m_undo.CreateTypedObject<CLeaf>("CLeaf");
    m_undo.SaveState("A");
    Step(pLeaf, 1, "B");
    m_undo.Undo(1);
    pLeaf->SetValue(5);
    m_undo.DebugDump(prefix);

    for (const char* pszName : {"AS_.xml", "Undo1_A_.xml", "Redo1_B_.xml"}) {
        SCOPED_TRACE(pszName);
        CDataBlock block;
        ASSERT_EQ(block.Load(prefix + pszName), 1);
        CPOM pom(&m_factory);
        CBinStorageManager manager(&pom);
        EXPECT_TRUE(manager.Load(block, false));
        EXPECT_NE(pom.GetObjectA(pLeaf->GetObjectId()), nullptr);
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
