// Cursor, list-box and file-assign actions: their settings, older records and the shared file.
#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FileAssignAction.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/ListboxAction.h>
#include <Px8ImpExp/MoveCursorAction.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Reference.h>
#include <Px8ImpExp/SetCursorAction.h>
#include <Px8ImpExp/TimeLine.h>
#include <Px8ImpExp/VarList.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The event is created and later looked up in the reopened document by this one id.
constexpr GUID kCursorEventId = {
    0xD0599F60, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The setup is a page with one box and one event, and the actions under test are added to that
// event. Current records are made by Record and older ones are built by hand with PlugRecord; both
// go through Load into another action, whose fields are then compared. The store test saves the
// document, closes it and looks the objects up again from the new one.
class CursorActionTest : public px8test::PresentationTest
{
protected:
    CursorActionTest()
    {
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("cursor.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kCursorEventId);
    }
    // The page held at the end of the test is released, whether it came from the constructor or
    // from a reload.
    ~CursorActionTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Returns null after a failed expectation when the created action is not a T, so the caller
    // goes on with a null pointer.
    template <class T> T* Add(const char* pszType)
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(pszType));
        EXPECT_NE(p, nullptr) << pszType;
        return p;
    }
    // Leaves out the stream's first byte, so that byte 0 of the result is the start of the length
    // field.
    static std::vector<BYTE> Record(CJPersist* pObject)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObjectPlug(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // Adds the leading byte that the records leave out. The block is taken by value, so the caller
    // can load the same record again.
    static int Load(CJPersist* pObject, std::vector<BYTE> block)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObjectPlug(pObject);
    }
    /// A kind record of the version around what the writer puts in.
    template <class F> static std::vector<BYTE> PlugRecord(WORD version, F write)
    {
        CJOutStream stream;
        CJOutStreamWrapper out(&stream);
        write(out);
        // The header is 22 zero bytes, of which only the length at 0 and the version at 20 are
        // filled in.
        std::vector<BYTE> record(22);
        // The stream's leading byte is not content. Seven bytes written make a stream size of 8, a
        // length of 7 and a record of 29 bytes.
        const DWORD length = stream.GetSize() - 1;
        std::memcpy(record.data(), &length, 4);
        std::memcpy(record.data() + 20, &version, 2);
        record.insert(record.end(), stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
        return record;
    }
    static std::string Text(CExpression* p)
    {
        return p ? p->GetExpressionAsString().c_str() : "<none>";
    }

    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

TEST_F(CursorActionTest, CursorsKeepTheirKindAndPoint)
{
    auto* pSet = Add<CSetCursorAction>("SetCursorAction");
    EXPECT_EQ(pSet->m_type, 1);
    // 7 differs from the default of 1, so the copy can only get it from the record.
    pSet->m_type = 7;
    auto* pCopy = Add<CSetCursorAction>("SetCursorAction");
    ASSERT_EQ(Load(pCopy, Record(pSet)), 1);
    EXPECT_EQ(pCopy->m_type, 7);
    // The first form has no kind: 0, not the default.
    ASSERT_EQ(Load(pCopy, PlugRecord(1, [](CJOutStreamWrapper& out) { out << "hand.cur"; })), 1);
    // The copy still held 7 from the load above, so 0 shows that the older record resets the kind
    // and does not leave it alone.
    EXPECT_EQ(pCopy->m_type, 0);
    EXPECT_STREQ(pCopy->m_path.c_str(), "hand.cur");

    auto* pMove = Add<CMoveCursorAction>("MoveCursorAction");
    EXPECT_EQ(Text(pMove->GetDurationExpression()), "999");
    // Only X is changed. Y and the duration travel with their defaults, 0 and 999.
    pMove->GetXExpression()->SetConstInteger(40);
    auto* pMoveCopy = Add<CMoveCursorAction>("MoveCursorAction");
    ASSERT_EQ(Load(pMoveCopy, Record(pMove)), 1);
    EXPECT_EQ(Text(pMoveCopy->GetXExpression()), "40");
    EXPECT_EQ(Text(pMoveCopy->GetYExpression()), "0");
    EXPECT_EQ(Text(pMoveCopy->GetDurationExpression()), "999");
}

TEST_F(CursorActionTest, ListBoxesStoreTheSourceTheirDataTypeChooses)
{
    auto* pList = Add<CListboxAction>("ListboxAction");
    EXPECT_STREQ(pList->m_pageGroupName.c_str(), "Contents");
    pList->GetObjReference()->SetName("Box");
    pList->GetExpression()->SetConstString("a;b");
    // Type 0 takes its source from the page group and type 3 from the expression. Both sources are
    // filled in beforehand, so what is stored depends on the type alone.
    for (LONG dataType : {0L, 3L}) {
        SCOPED_TRACE(dataType);
        pList->m_dataType = dataType;
        CBinStorageManager manager(m_pDocument->GetPOM());
        CStorage* pStorage = manager.CreateStorage(pList);
        ASSERT_TRUE(pList->Save(pStorage, false));
        EXPECT_EQ(pStorage->HasProperty("PageGroupName"), dataType == 0);
        EXPECT_EQ(pStorage->HasProperty("Exp"), dataType != 0);
        auto* pCopy = Add<CListboxAction>("ListboxAction");
        // This marker shows whether the record carries a group name: type 0 overwrites it with
        // "Contents", type 3 leaves "Other" in place.
        pCopy->m_pageGroupName = "Other";
        ASSERT_EQ(Load(pCopy, Record(pList)), 1);
        EXPECT_EQ(pCopy->m_dataType, dataType);
        EXPECT_STREQ(pCopy->GetObjReference()->GetName(), "Box");
        EXPECT_STREQ(pCopy->m_pageGroupName.c_str(), dataType == 0 ? "Contents" : "Other");
        // With type 0 the expression is not stored, and the copy keeps an empty string constant,
        // whose text is a pair of quotes.
        EXPECT_EQ(Text(pCopy->GetExpression()), dataType == 0 ? "\"\"" : "\"a;b\"");
    }
}

TEST_F(CursorActionTest, FileAssignmentsAndTheSharedFile)
{
    auto* pAssign = Add<CFileAssignAction>("FileAssignAction");
    pAssign->GetExpression()->SetConstString("data.txt");
    pAssign->m_result = "Opened";
    // Mode 1 is also what the copy holds before the older record is loaded, so the 0 found
    // afterwards must come from that record.
    pAssign->m_mode = 1;
    auto* pCopy = Add<CFileAssignAction>("FileAssignAction");
    ASSERT_EQ(Load(pCopy, Record(pAssign)), 1);
    EXPECT_EQ(Text(pCopy->GetExpression()), "\"data.txt\"");
    EXPECT_EQ(pCopy->m_mode, 1);
    // The first form: the path as plain text and a byte more at the end.
    ASSERT_EQ(Load(pCopy, PlugRecord(1,
                                     [](CJOutStreamWrapper& out) {
                                         // The order is path, result name, mode and one extra
                                         // byte. The 9 must not end up in the mode, which is
                                         // expected to be 0.
                                         out << "old.txt"
                                             << "R" << static_cast<unsigned char>(0)
                                             << static_cast<unsigned char>(9);
                                     })),
              1);
    // The older plain path is turned into a string constant, so both forms are read through the
    // same expression.
    EXPECT_TRUE(pCopy->GetExpression()->IsConstString());
    EXPECT_EQ(Text(pCopy->GetExpression()), "\"old.txt\"");
    EXPECT_STREQ(pCopy->m_result.c_str(), "R");
    EXPECT_EQ(pCopy->m_mode, 0);

    // The outcome goes to the variable named.
    CIntVariable* pOpened = m_pDocument->GetPOM()->CreateTypedObject<CIntVariable>(
        CIntVariable::_GetType(), CPOM::CreateObjectId());
    // The name has to equal the action's m_result, since that is how SetResult finds the variable.
    // A true outcome is stored as 1.
    pOpened->SetName("Opened");
    m_pPage->GetVarList(1)->AddLast(pOpened);
    pAssign->SetResult(true);
    EXPECT_EQ(pOpened->GetValue(nullptr), 1);

    // Writing makes a missing file and appends; reading starts at the start, then goes on.
    const std::string path = m_folder.Path("shared.txt");
    // File, mode and position are static members, shared by all file-assign actions, so each step
    // below builds on the state left by the one before.
    CFileAssignAction::m_CurrentFile = path.c_str();
    CFileAssignAction::m_CurrentMode = 1;
    HFILE hFile = CFileAssignAction::GetFileHandle(true);
    ASSERT_NE(hFile, 0);
    _lwrite(hFile, "0123456789abc", 13);
    // The caller owns the handle and closes it before the file is opened again.
    _lclose(hFile);
    CFileAssignAction::m_CurrentMode = 0;
    // A position other than 0 is set on purpose: passing true must take it back to the start.
    CFileAssignAction::m_CurrentPos = 5;
    hFile = CFileAssignAction::GetFileHandle(true);
    ASSERT_NE(hFile, 0);
    EXPECT_EQ(CFileAssignAction::m_CurrentPos, 0);
    _lclose(hFile);
    // The position moves from 0 to 10. Opening with false keeps it, so the next read begins after
    // the ten digits, at "abc".
    CFileAssignAction::IncreaseFilePointer(10);
    hFile = CFileAssignAction::GetFileHandle(false);
    ASSERT_NE(hFile, 0);
    // One byte more than is read, all zero, so the three characters end in a null for the string
    // comparison.
    char buffer[4] = {};
    EXPECT_EQ(_lread(hFile, buffer, 3), 3u);
    EXPECT_STREQ(buffer, "abc");
    _lclose(hFile);
    CFileAssignAction::m_CurrentFile = m_folder.Path("missing/none.txt").c_str();
    // Failure is reported as 0, here because the folder does not exist and reading does not create
    // the file.
    EXPECT_EQ(CFileAssignAction::GetFileHandle(false), 0);
    // Static values outlive the test, so the file and position are cleared for whatever runs next.
    // The mode is already 0.
    CFileAssignAction::m_CurrentFile = "";
    CFileAssignAction::m_CurrentPos = 0;
}

TEST_F(CursorActionTest, TimeLinesKeepTheirEntriesInOrder)
{
    auto* pLine = Add<CTimeLine>("TimeLine");
    ASSERT_NE(pLine, nullptr);
    // A new time line: its view settings and the closing byte.
    const std::vector<BYTE> fresh = Record(pLine);
    ASSERT_EQ(fresh.size(), 22u + 13u);
    // Low bytes come first: 100 is the grid, 0x88 0x13 gives a zoom of 0x1388 or 5000, six zero
    // bytes hold the scroll position and the last byte closes the list.
    const std::vector<BYTE> settings = {100, 0, 0x88, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(settings.begin(), settings.end(), fresh.begin() + 22));

    auto* pFirst = m_pDocument->GetPOM()->CreateTypedObject<CSetCursorAction>("SetCursorAction");
    pFirst->m_type = 3;
    auto* pSecond = m_pDocument->GetPOM()->CreateTypedObject<CMoveCursorAction>("MoveCursorAction");
    // The arguments after the action are the delay and the row, checked below as 250 and 1.
    ASSERT_NE(pLine->AddEntry(pFirst, 250, 1), nullptr);
    ASSERT_NE(pLine->AddEntry(pSecond, 1000, 0), nullptr);
    pLine->SetScroll(40, 2);
    EXPECT_EQ(pFirst->GetObjectA(), m_pBox); // up through the entry and the time line

    auto* pCopy = Add<CTimeLine>("TimeLine");
    ASSERT_EQ(Load(pCopy, Record(pLine)), 1);
    EXPECT_EQ(pCopy->GetScrollTime(), 40u);
    EXPECT_EQ(pCopy->GetScrollRow(), 2);
    CTimeLineElement* pEntry = pCopy->GetHead();
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_delay, 250u);
    EXPECT_EQ(pEntry->m_row, 1);
    auto* pCursor = dynamic_cast<CSetCursorAction*>(pEntry->GetAction());
    ASSERT_NE(pCursor, nullptr);
    EXPECT_EQ(pCursor->m_type, 3);
    ASSERT_NE(pEntry->m_pNext, nullptr);
    EXPECT_NE(dynamic_cast<CMoveCursorAction*>(pEntry->m_pNext->GetAction()), nullptr);
    EXPECT_EQ(pEntry->m_pNext->m_pNext, nullptr);
    // Writing the copy again must give the same bytes, which also covers values not compared one
    // by one.
    EXPECT_EQ(Record(pCopy), Record(pLine));

    // The first form has no scroll position.
    std::vector<BYTE> first(fresh.begin(), fresh.begin() + 22);
    first.insert(first.end(), {50, 0, 10, 0, 0, 0, 0});
    // Two bytes of grid, four of zoom and the closing byte make 7.
    const DWORD length = 7;
    std::memcpy(first.data(), &length, 4);
    first[20] = 1;
    ASSERT_EQ(Load(pCopy, first), 1);
    EXPECT_EQ(pCopy->GetGrid(), 50);
    EXPECT_EQ(pCopy->GetZoom(), 10u);

    // Deleting the time line deletes its entries and their actions.
    const GUID actionId = pFirst->GetObjectId();
    pLine->Delete();
    EXPECT_EQ(m_pDocument->GetPOM()->GetObjectA(actionId), nullptr);
}

TEST_F(CursorActionTest, TimeLinesComeBackFromTheObjectStore)
{
    auto* pLine = Add<CTimeLine>("TimeLine");
    // 20 is not the default grid of 100, so the value read back has to come from the store.
    pLine->SetGrid(20);
    auto* pAction = m_pDocument->GetPOM()->CreateTypedObject<CSetCursorAction>("SetCursorAction");
    pAction->m_type = 5;
    pLine->AddEntry(pAction, 300, 4);
    pLine->AddEntry(m_pDocument->GetPOM()->CreateTypedObject<CMoveCursorAction>("MoveCursorAction"),
                    600, 0);
    // The id is kept across the close, as the old page pointer belongs to the first document and
    // cannot be used in the second.
    const GUID pageId = Id("Page");
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();

    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("cursor.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    ASSERT_NE(pBox, nullptr);
    auto* pCopy = dynamic_cast<CTimeLine*>(
        pBox->PeekEventList()->GetEvent(kCursorEventId)->GetActions(false)->GetHead());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetGrid(), 20);
    CTimeLineElement* pEntry = pCopy->GetHead();
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_delay, 300u);
    EXPECT_EQ(pEntry->m_row, 4);
    ASSERT_NE(dynamic_cast<CSetCursorAction*>(pEntry->GetAction()), nullptr);
    EXPECT_EQ(dynamic_cast<CSetCursorAction*>(pEntry->GetAction())->m_type, 5);
    ASSERT_NE(pEntry->m_pNext, nullptr);
    // Both the forward link and the tail must be restored; with two entries they meet at the
    // second.
    EXPECT_EQ(pEntry->m_pNext, pCopy->GetTail());
    EXPECT_EQ(pEntry->m_pNext->m_delay, 600u);
    px8test::CPageTreeTestView view(m_pDocument);
    m_pPage->PreparePage(&view);
    // The nested action must lead up through its entry and time line to the box of the reopened
    // document.
    EXPECT_EQ(pEntry->GetAction()->GetObjectA(), pBox);
    // The page is unprepared with the same view while that view still exists.
    m_pPage->UnPreparePage(&view);
}

} // namespace
