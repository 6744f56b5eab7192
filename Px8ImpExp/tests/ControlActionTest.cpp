// Assignment and control-flow actions: their expressions, nested lists and both stored forms.
#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/AssignAction.h>
#include <Px8ImpExp/BreakAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExitAction.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/IfAction.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/LoopAction.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/ScriptAction.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The same id creates the event and finds it again after the document is reopened, so both uses
// must go through this constant.
constexpr GUID kControlEventId = {
    0x7E57E000, 0x0004, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x04}};

// Every test starts from a saved-to-disk style document with one page, one box on it and one event
// on the box. Actions made with Add hang below that event, which gives them a way up to the box. A
// test then either turns an action into bytes with Record and reads them into a second action with
// Load, or saves the whole document and opens it again.
class ControlActionTest : public px8test::PresentationTest
{
protected:
    // Each step needs the one before: the page is loaded from the new document, the box is created
    // on the page and the event on the box.
    ControlActionTest()
    {
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("control.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kControlEventId);
    }
    // This pairs with the last LoadPage stored in m_pPage. A test that releases the page early has
    // to load another into m_pPage before it ends.
    ~ControlActionTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // A wrong type name or class gives null and a failed expectation, but the test runs on.
    // ASSERT_NE cannot be used here because it returns without a value.
    template <class T> T* Add(const char* pszType)
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(pszType));
        EXPECT_NE(p, nullptr) << pszType;
        return p;
    }
    // The stream's buffer starts with one byte that is not part of the record, so the copy begins
    // at offset 1. Offsets into the result therefore count from the record's own header.
    static std::vector<BYTE> Record(CJPersist* pObject, bool bPlug = false)
    {
        CJOutStream stream;
        EXPECT_TRUE(bPlug ? stream.SaveObjectPlug(pObject) : stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // Puts back the leading byte that Record dropped, working on its own copy of the block. bPlug
    // must match the form the record was written in; the tests take 1 as success.
    static int Load(CJPersist* pObject, std::vector<BYTE> block, bool bPlug = false)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return bPlug ? in.LoadObjectPlug(pObject) : in.LoadObject(pObject);
    }
    static std::string Text(CExpression* p)
    {
        return p ? p->GetExpressionAsString().c_str() : "<none>";
    }
    // memcpy is used because the count can sit at an unaligned offset such as 25. The caller must
    // leave at least four bytes from that offset.
    static DWORD Count(const std::vector<BYTE>& plug, size_t at)
    {
        DWORD count = 0;
        std::memcpy(&count, plug.data() + at, 4);
        return count;
    }

    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

TEST_F(ControlActionTest, AssignmentsStartAtOneAndKeepTextsThatDoNotParse)
{
    auto* pAssign = Add<CAssignAction>("AssignAction");
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pAssign);
    ASSERT_TRUE(pAssign->Save(pStorage, false));
    // The default is read from the storage and not from the action, so this checks what a new
    // assignment really writes.
    auto* pExpression = dynamic_cast<CExpression*>(pStorage->LoadObjectRef("Expression"));
    ASSERT_NE(pExpression, nullptr);
    EXPECT_TRUE(pExpression->IsConstInteger());
    EXPECT_EQ(Text(pExpression), "1");

    EXPECT_EQ(pAssign->put_Variable(CComBSTR("Counter")), S_OK);
    // The text ends in an operator with nothing after it. The call reports E_FAIL, yet the text
    // replaces the old one.
    EXPECT_EQ(pAssign->put_Expression(CComBSTR("Box.X +")), E_FAIL);
    EXPECT_EQ(Text(pAssign->GetExpression()), "Box.X +");
    EXPECT_EQ(pAssign->put_Expression(CComBSTR("Box.X + 1")), S_OK);
    auto* pCopy = Add<CAssignAction>("AssignAction");
    ASSERT_EQ(Load(pCopy, Record(pAssign, true), true), 1);
    EXPECT_STREQ(pCopy->GetVariable().c_str(), "Counter");
    EXPECT_EQ(Text(pCopy->GetExpression()), "Box.X + 1");
}

TEST_F(ControlActionTest, NestedListsBelongToTheirActionAndTravelInItsRecord)
{
    auto* pIf = Add<CIfAction>("IfAction");
    auto* pLoop = Add<CLoopAction>("LoopAction");
    ASSERT_TRUE(pIf && pLoop);
    // A fresh condition is 1 and its lists are empty: an empty list's record is its header.
    const std::vector<BYTE> plug = Record(pIf, true);
    // Byte 20 is the low byte of the version in the 22-byte header.
    EXPECT_EQ(plug[20], 3);
    CIfAction* pFresh = Add<CIfAction>("IfAction");
    ASSERT_EQ(Load(pFresh, plug, true), 1);
    EXPECT_EQ(Text(pFresh->GetExpression()), "1");
    EXPECT_EQ(pFresh->GetTrueList()->GetCount(), 0);
    const std::vector<BYTE> emptyList = Record(pFresh->GetTrueList());
    EXPECT_EQ(emptyList.size(), 22u);

    pIf->GetExpression()->SetExpression("Box.Y > 2");
    // Each list must name the action that holds it. The loop is cast to CAction so that both
    // branches of the conditional have a common type.
    for (CActionList* pList : {pIf->GetTrueList(), pIf->GetFalseList(), pLoop->GetActionList()})
        EXPECT_EQ(pList->CChild::GetOwner(), static_cast<COwner*>(pList == pLoop->GetActionList()
                                                                      ? static_cast<CAction*>(pLoop)
                                                                      : pIf));
    auto* pBreak = m_pDocument->GetPOM()->CreateTypedObject<CBreakAction>("BreakAction");
    pLoop->GetActionList()->AddLast(pBreak);
    // The exit goes into the false list while the true list stays empty, so swapped lists would
    // show in the copy.
    auto* pExit = m_pDocument->GetPOM()->CreateTypedObject<CExitAction>("ExitAction");
    pIf->GetFalseList()->AddLast(pExit);
    EXPECT_EQ(pBreak->GetObjectA(), m_pBox); // up through the list and the loop

    auto* pLoopCopy = Add<CLoopAction>("LoopAction");
    ASSERT_EQ(Load(pLoopCopy, Record(pLoop, true), true), 1);
    ASSERT_EQ(pLoopCopy->GetActionList()->GetCount(), 1);
    EXPECT_NE(dynamic_cast<CBreakAction*>(pLoopCopy->GetActionList()->GetHead()), nullptr);
    auto* pIfCopy = Add<CIfAction>("IfAction");
    ASSERT_EQ(Load(pIfCopy, Record(pIf, true), true), 1);
    EXPECT_EQ(Text(pIfCopy->GetExpression()), "Box.Y > 2");
    EXPECT_EQ(pIfCopy->GetTrueList()->GetCount(), 0);
    EXPECT_NE(dynamic_cast<CExitAction*>(pIfCopy->GetFalseList()->GetHead()), nullptr);

    // Older forms end before the flag byte.
    std::vector<BYTE> oldLoop = Record(pLoop, true);
    oldLoop.pop_back();
    oldLoop[20] = 1;
    // The length field counts only what follows the 22-byte header, so it is rewritten now that
    // the last byte is gone.
    const DWORD length = static_cast<DWORD>(oldLoop.size() - 22);
    std::memcpy(oldLoop.data(), &length, 4);
    ASSERT_EQ(Load(pLoopCopy, oldLoop, true), 1);
    // The copy already held one action from the earlier load. A count of 1 shows that loading
    // replaces the list's content and does not add to it.
    EXPECT_EQ(pLoopCopy->GetActionList()->GetCount(), 1);

    // Deleting the if action deletes its lists and their actions.
    const GUID exitId = pExit->GetObjectId();
    pIf->Delete();
    EXPECT_EQ(m_pDocument->GetPOM()->GetObjectA(exitId), nullptr);
}

TEST_F(ControlActionTest, NestedListsComeBackFromTheObjectStore)
{
    auto* pLoop = Add<CLoopAction>("LoopAction");
    pLoop->GetActionList()->AddLast(
        m_pDocument->GetPOM()->CreateTypedObject<CBreakAction>("BreakAction"));
    auto* pScript = Add<CScriptAction>("ScriptAction");
    pScript->SetFunctionName("Greet");
    // Only the second parameter is set, so the reload can show that an unset first one stays
    // missing.
    pScript->GetParam2Expression()->SetConstString("you");
    const GUID pageId = Id("Page");
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();

    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("control.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    CActionList* pList = pBox->PeekEventList()->GetEvent(kControlEventId)->GetActions(false);
    auto* pLoopCopy = dynamic_cast<CLoopAction*>(pList->GetHead());
    ASSERT_NE(pLoopCopy, nullptr);
    px8test::CPageTreeTestView view(m_pDocument);
    m_pPage->PreparePage(&view);
    ASSERT_EQ(pLoopCopy->GetActionList()->GetCount(), 1);
    EXPECT_EQ(pLoopCopy->GetActionList()->CChild::GetOwner(), static_cast<COwner*>(pLoopCopy));
    // The script was added to the event straight after the loop, so it is the loop's next element.
    auto* pScriptCopy = dynamic_cast<CScriptAction*>(pLoopCopy->GetNextElement());
    ASSERT_NE(pScriptCopy, nullptr);
    EXPECT_STREQ(pScriptCopy->GetFunctionName().c_str(), "Greet");
    EXPECT_EQ(pScriptCopy->PeekParam(0), nullptr);
    EXPECT_EQ(Text(pScriptCopy->PeekParam(1)), "\"you\"");
    m_pPage->UnPreparePage(&view);
}

TEST_F(ControlActionTest, ScriptParametersKeepTheirPlacesInTheRecord)
{
    auto* pScript = Add<CScriptAction>("ScriptAction");
    pScript->SetFunctionName("F");
    // The name takes two bytes plus one for its single character, which puts the count at byte 25.
    // A longer name would move it.
    const size_t countAt = 22 + 2 + 1; // header, then the name "F"
    EXPECT_EQ(Count(Record(pScript, true), countAt), 0u);
    pScript->GetParam1Expression()->SetConstInteger(1);
    pScript->GetParam2Expression()->SetConstInteger(2);
    EXPECT_EQ(Count(Record(pScript, true), countAt), 2u);

    // A gap: the third set, the second not. The count still matches the records.
    auto* pGap = Add<CScriptAction>("ScriptAction");
    pGap->SetFunctionName("F");
    pGap->GetParam1Expression()->SetConstInteger(1);
    pGap->GetParam3Expression()->SetConstInteger(3);
    const std::vector<BYTE> gap = Record(pGap, true);
    // The count runs up to the last parameter set, not the number set: first and third give 3.
    EXPECT_EQ(Count(gap, countAt), 3u);
    auto* pCopy = Add<CScriptAction>("ScriptAction");
    ASSERT_EQ(Load(pCopy, gap, true), 1);
    EXPECT_EQ(Text(pCopy->PeekParam(0)), "1");
    // The gap comes back as an expression with empty text, while the fourth place, beyond the
    // count, has no expression at all.
    EXPECT_EQ(Text(pCopy->PeekParam(1)), "");
    EXPECT_EQ(Text(pCopy->PeekParam(2)), "3");
    EXPECT_EQ(pCopy->PeekParam(3), nullptr);
}

} // namespace
