// Copy, cut and paste of branches within a map and as text, files and toolbar buttons dropped
// on the map, and the clean-up of map data that comes from another map.

#include "MapViewFixture.h"
#include "document/TransferNode.h"
#include "states/StateClipboard.h"
#include "states/StateInsertPicture.h"

#include <Barkit/ToolbarEx.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/GDIRect.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/RelationLink.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/FileHandler.h>
#include <Vault/GuidText.h>

#include <afxole.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <platform/TypeName.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <list>
#include <set>

namespace mapviewtest {
namespace {

// Exercises the clipboard state of an open map view and checks the outcome through the map's
// outline, object counts, places and undo names. The helpers pack text and file names into global
// memory and publish them through an OLE data source; drop tests attach a COleDataObject to that
// clipboard and hand it to the drag handlers, so no real drag is needed. Map data takes another
// path: TransferBytes saves a transfer node by hand, and the bytes go straight to
// InsertTransferData or into a file that is dropped. The tests share one starting map, a main
// topic with three branches and a "Leaf" under the first, and count on those indexes.
HGLOBAL Block(const void* pData, size_t nSize)
{
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    std::memcpy(::GlobalLock(hGlobal), pData, nSize);
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

// The extra byte copies the terminating null, which marks the end of CF_TEXT data: "words" becomes
// a block of 6 bytes.
HGLOBAL TextBlock(const std::string& text)
{
    return Block(text.c_str(), text.size() + 1);
}

/// A CF_HDROP block of 8-bit names.
HGLOBAL DropBlock(const std::vector<std::string>& files)
{
    // Each name ends in a null and one more null ends the list, so {"a", "b"} becomes a, 0, b, 0,
    // 0. Without the last one a reader would run past the block.
    std::string names;
    for (const std::string& file : files)
        names += file + '\0';
    names += '\0';
    std::string bytes(sizeof(DROPFILES), '\0');
    // Zeroing the header leaves fWide at 0, which tells readers that the names are 8-bit.
    DROPFILES header{};
    // The offset from the start of the block to the first name, which here follows the header
    // directly.
    header.pFiles = sizeof(DROPFILES);
    std::memcpy(bytes.data(), &header, sizeof header);
    bytes += names;
    return Block(bytes.data(), bytes.size());
}

/// Puts the formats on the clipboard, where a drop's data object reads them as well.
void PutOnClipboard(const std::vector<std::pair<CLIPFORMAT, HGLOBAL>>& formats)
{
    // Created on the heap because SetClipboard gives the object to OLE, which releases it;
    // deleting it here would be wrong. The cached memory handles likewise belong to the data
    // source from CacheGlobalData on, so no caller frees them.
    auto* pSource = new COleDataSource;
    for (const auto& [format, hGlobal] : formats)
        pSource->CacheGlobalData(format, hGlobal);
    pSource->SetClipboard();
}

class ClipboardTest : public MapViewTest
{
protected:
    ClipboardTest()
    {
        // With this option at 0, the attached-picture test picks the way of dropping through
        // DropPictureState alone.
        m_sandbox.App().WriteProfileInt("Options", "ShowDropPictureDialog", 0);
        BuildMap(3);
        AddNode(Child(Main(), 0), "Leaf");
        m_pDocument->UpdateDirtyObjects();
        OpenView();
    }
    // This body runs before m_sandbox and the base fixture are destroyed. Flushing makes the
    // clipboard let go of its data source while the map and view behind it still exist.
    ~ClipboardTest() override { COleDataSource::FlushClipboard(); }

    // Finds the state by its name in the view. The cast gives null if the view has no such state,
    // and the tests use the result unchecked, so the state must be registered under exactly this
    // name.
    CStateClipboard* Clipboard() const
    {
        return dynamic_cast<CStateClipboard*>(m_pView->LookupHook("CStateClipboard"));
    }
    // Makes the object the whole selection; null leaves nothing selected, which the test of
    // pasting below the map needs.
    void SelectOnly(CDisplayableObject* pObject)
    {
        m_pDocument->CSelectSet::Clear(false);
        if (pObject)
            m_pDocument->ToggleSelect(pObject, false);
    }
    /// The texts of the branch below the node, one line per topic, indented by two blanks.
    static std::string Outline(CBaseNode* pNode, const std::string& indent = "")
    {
        // Walks depth first and leaves out the node itself: the outline of "Branch 1" is just
        // "Leaf\n", while that of a topic it was pasted into is "Branch 1\n  Leaf\n".
        std::string text;
        for (CBaseNode* pChild : pNode->GetSubNodes())
            text += indent + TextOf(pChild) + "\n" + Outline(pChild, indent + "  ");
        return text;
    }
    // Unlike Outline, this includes the node itself, so comparing two branches by their ids covers
    // their top topics too.
    static std::set<std::string> Ids(CBaseNode* pNode)
    {
        std::set<std::string> ids{vault::GuidToString(pNode->GetObjectId()).GetString()};
        for (CBaseNode* pChild : pNode->GetSubNodes())
            for (const std::string& id : Ids(pChild))
                ids.insert(id);
        return ids;
    }
    /// The bytes a copy of the node puts on the clipboard as map data, made by hand: the
    /// transfer node, the node's clone, and whatever `extra` adds before the save.
    std::vector<BYTE> TransferBytes(CBaseNode* pNode, const CString& timeType,
                                    const std::function<void(CTransferNode&)>& extra = {})
    {
        auto* pTransfer = m_pDocument->CreateTypedObject<CTransferNode>("CTransferNode");
        pTransfer->m_strTransferTimeType = timeType;
        // A clone goes into the transfer node, so the source keeps its place in the map.
        pTransfer->InsertBack(dynamic_cast<CBaseNode*>(pNode->CloneObject(m_pDocument)));
        if (extra)
            extra(*pTransfer);
        CBinStorageManager manager(m_pDocument);
        CStorage* pStorage = manager.CreateStorage(pTransfer);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns one.
        EXPECT_TRUE(pTransfer->Save(pStorage, true));
        CDataBlock block;
        EXPECT_TRUE(manager.Save(block));
        // The transfer node was created in the tested document itself, so it has to go again
        // before a test counts objects or looks at the map.
        pTransfer->Delete();
        // The bytes are copied into the vector because the block is destroyed on return.
        return {block.GetData(), block.GetData() + block.GetSize()};
    }
    int CountOf(const char* pszType)
    {
        CPersistentObjectList list;
        return m_pDocument->GetObjectsByType(pszType, list);
    }

    // Constructed after the MapViewTest base but before the constructor body, which already writes
    // an option through it.
    CAppSandbox m_sandbox;
};

TEST_F(ClipboardTest, ACopiedBranchPastesWithFreshIdsInOneStep)
{
    CBaseNode* pSource = Child(Main(), 0);
    CBaseNode* pTarget = Child(Main(), 2);
    SelectOnly(pSource);
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(Clipboard()->HasStoredCopy());
    // The copy text begins with the copied topic at no indent and ends its lines with \r\n, while
    // Outline uses a bare \n.
    EXPECT_EQ(std::string(Clipboard()->GetCopyText().GetString()), "Branch 1\r\n  Leaf\r\n");
    EXPECT_TRUE(Clipboard()->HasCopyImage());
    // Counted after the copy, so the check below measures the paste alone.
    const size_t nUndo = UndoNames().size();

    SelectOnly(pTarget);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(pTarget->GetSubNodes().size(), 1u);
    CBaseNode* pPasted = Child(pTarget, 0);
    EXPECT_EQ(Outline(pTarget), "Branch 1\n  Leaf\n");
    // The copy is its own: no id of the original comes back.
    for (const std::string& id : Ids(pPasted))
        EXPECT_EQ(Ids(pSource).count(id), 0u) << id;
    // The source must not have gained or lost a topic through the paste.
    EXPECT_EQ(Outline(pSource), "Leaf\n");
    EXPECT_TRUE(m_pDocument->IsSelected(pPasted));
    // The newest step is at the front of the names, so front() is the one the paste added.
    ASSERT_EQ(UndoNames().size(), nUndo + 1);
    EXPECT_EQ(UndoNames().front(), "Paste");
    // Nothing of the copy's transfer is left in the map.
    EXPECT_EQ(CountOf("CTransferNode"), 0);

    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_TRUE(Child(Main(), 2)->GetSubNodes().empty());
}

/// Where every topic and view of the branch is, in the map's order, and the paper's size.
std::vector<std::string> PlacesOf(CMindMapDoc& document, CBaseNode* pNode)
{
    std::list<CDisplayableObject*> objects;
    pNode->GetDisplayableObjects(objects, true);
    std::vector<std::string> places;
    for (CDisplayableObject* pObject : objects) {
        const CGDIRect rect = pObject->GetBoundingRect();
        places.push_back(std::to_string(rect.left) + "," + std::to_string(rect.top) + "-"
                         + std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
    const Gdiplus::Size paper = document.GetDocSize();
    // The paper goes last, so that a caller can compare or replace it through back() and still
    // compare all the topics in one go.
    places.push_back("paper " + std::to_string(paper.Width) + "x" + std::to_string(paper.Height));
    return places;
}

// A paste that stays on the paper leaves the paper as it is; one that outgrows its top edge
// moves the whole map down as one piece. Either way Undo brings back every place exactly and
// Redo the pasted ones.
TEST_F(ClipboardTest, APasteFitsThePaperAndUndoAndRedoBringBackEveryPlace)
{
    CBaseNode* pSource = Child(Main(), 1);
    for (int i = 0; i < 60; ++i)
        AddNode(pSource, "Sub " + std::to_string(i));
    m_pDocument->UpdateDirtyObjects();
    // Closes the setup as a step of its own, so that Undo(1) in the loop takes back the paste and
    // not the 60 added topics.
    m_pDocument->SaveState("Added");
    struct Case
    {
        const char* name;
        CBaseNode* pCopied;
        // In the second case this is "Sub 30", a topic inside the copied branch. The paste adds
        // "Branch 2" with its 60 children below it, 61 topics in all. The pointer is used again
        // after Undo and Redo, so the target has to survive both as the same object.
        CBaseNode* pTarget;
        bool bOutgrows;
    };
    // The branch of 60 goes into the middle of its own column, which grows both ways.
    const Case cases[] = {{"a leaf", Child(Child(Main(), 0), 0), Child(Main(), 2), false},
                          {"a branch of 60", pSource, Child(pSource, 30), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseNode* pTarget = c.pTarget;
        SelectOnly(c.pCopied);
        Command(ID_EDIT_COPY);
        m_pDocument->UpdateDirtyObjects();
        // Taken anew for each case, once the layout is up to date, because the paper does not
        // return to its old size after an Undo.
        const std::vector<std::string> before = PlacesOf(*m_pDocument, Root());
        const CGDIRect mainBefore = Main()->GetBoundingRect();

        SelectOnly(pTarget);
        Command(ID_EDIT_PASTE);
        ASSERT_EQ(pTarget->GetSubNodes().size(), 1u);
        // Read with no update in between, so the paste command itself must leave the layout
        // finished.
        const std::vector<std::string> pasted = PlacesOf(*m_pDocument, Root());
        // The central topic stays put on the paper unless the map outgrew it.
        EXPECT_EQ(Main()->GetBoundingRect().top != mainBefore.top, c.bOutgrows);
        // The last entry is the paper's size, which may change only when the pasted branch does
        // not fit.
        EXPECT_EQ(pasted.back() != before.back(), c.bOutgrows);

        m_pDocument->Undo(1);
        m_pDocument->UpdateDirtyObjects();
        ASSERT_TRUE(pTarget->GetSubNodes().empty());
        std::vector<std::string> undone = PlacesOf(*m_pDocument, Root());
        // The paper keeps the size it was fitted to.
        EXPECT_EQ(undone.back(), pasted.back());
        // The size was checked just above and is expected to differ after a paste that outgrew the
        // paper. Putting the old one in its place lets the next line compare the topics' places
        // exactly.
        undone.back() = before.back();
        EXPECT_EQ(undone, before);

        m_pDocument->Redo(1);
        m_pDocument->UpdateDirtyObjects();
        ASSERT_EQ(pTarget->GetSubNodes().size(), 1u);
        // Here the paper is compared as well: Undo left it at the pasted size, and Redo must not
        // make it grow a second time.
        EXPECT_EQ(PlacesOf(*m_pDocument, Root()), pasted);
        // Takes the paste away again, so that the next case starts from a map without it.
        m_pDocument->Undo(1);
        m_pDocument->UpdateDirtyObjects();
    }
}

TEST_F(ClipboardTest, ANodeCopiedWithItsChildIsCopiedOnce)
{
    CBaseNode* pBranch = Child(Main(), 0);
    SelectOnly(pBranch);
    // Adds "Leaf" to the selection beside its parent. The copy must then show it once, below
    // "Branch 1", and not a second time as a branch of its own.
    m_pDocument->ToggleSelect(Child(pBranch, 0), false);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(std::string(Clipboard()->GetCopyText().GetString()), "Branch 1\r\n  Leaf\r\n");
    SelectOnly(Child(Main(), 1));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Outline(Child(Main(), 1)), "Branch 1\n  Leaf\n");
}

TEST_F(ClipboardTest, PasteWithNothingSelectedGoesBelowTheMap)
{
    SelectOnly(Child(Main(), 1));
    Command(ID_EDIT_COPY);
    SelectOnly(nullptr);
    // Counted on the root rather than on the main topic, since the paste adds a new topic directly
    // below the root, after those already there.
    const size_t nMains = Root()->GetSubNodes().size();
    // The menu's Paste waits for one selected topic; the keys paste below the map.
    KeyWith(VK_CONTROL, 'V');
    ASSERT_EQ(Root()->GetSubNodes().size(), nMains + 1);
    EXPECT_EQ(TextOf(Root()->GetSubNodes().back()), "Branch 2");
}

TEST_F(ClipboardTest, CutRemovesTheBranchAsOneStepAndPastesBack)
{
    CBaseNode* pBranch = Child(Main(), 0);
    SelectOnly(pBranch);
    const size_t nUndo = UndoNames().size();
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Main()->GetSubNodes().size(), 2u);
    ASSERT_EQ(UndoNames().size(), nUndo + 1);
    // A cut shows up in the undo list under the name of its deletion; the copy half adds no step.
    EXPECT_EQ(UndoNames().front(), "Delete");
    // The indexes have moved up by one after the cut: Child(Main(), 1) was "Branch 2" and is now
    // "Branch 3".
    SelectOnly(Child(Main(), 1));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Outline(Child(Main(), 1)), "Branch 1\n  Leaf\n");
}

// The picture of a copy is made when another program asks for it: it must still show the
// branch as it was copied, after the branch is gone, pixel for pixel as drawn at once.
TEST_F(ClipboardTest, ACutBranchsPictureShowsTheBranchAsCopied)
{
    CBaseNode* pBranch = Child(Main(), 0);
    Gdiplus::Rect bounds;
    // Measured before the cut, while the branch still exists; the sizes checked further down all
    // come from this rectangle.
    pBranch->GetFilteredBoundingRect(bounds, 0);
    ASSERT_GT(bounds.Width, 0);
    ASSERT_GT(bounds.Height, 0);
    Gdiplus::Bitmap expected(bounds.Width, bounds.Height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&expected);
        // Opaque white, the same value that the pixel loop takes for background.
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        // The smoothing, the page unit and the render mode must match those used for the copy's
        // picture. A different smoothing mode alone would change the edge pixels and break the
        // exact comparison.
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        // Moves the branch's top left corner to the bitmap's origin: with bounds at (120, 80), the
        // map point (120, 80) is drawn at pixel (0, 0).
        graphics.TranslateTransform(static_cast<float>(-bounds.X), static_cast<float>(-bounds.Y));
        CDrawObjectHolder holder;
        holder.UpdateList(pBranch, true);
        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
        info.nRenderMode = RENDER_PRINT;
        holder.Draw(info);
    }
    SelectOnly(pBranch);
    Command(ID_EDIT_CUT);
    ASSERT_EQ(Main()->GetSubNodes().size(), 2u);
    // Lets the map finish with the deletion, so a picture drawn from the live map at this point
    // could no longer show the branch.
    m_pDocument->UpdateDirtyObjects();

    std::unique_ptr<Gdiplus::Bitmap> pPicture = Clipboard()->DrawCopyImage();
    ASSERT_TRUE(pPicture);
    // The sizes have to agree before the loop, which reads both bitmaps at the same coordinates.
    ASSERT_EQ(static_cast<int>(pPicture->GetWidth()), bounds.Width);
    ASSERT_EQ(static_cast<int>(pPicture->GetHeight()), bounds.Height);
    int nInked = 0, nDiffering = 0;
    for (int y = 0; y < bounds.Height; ++y) {
        for (int x = 0; x < bounds.Width; ++x) {
            Gdiplus::Color got, want;
            pPicture->GetPixel(x, y, &got);
            expected.GetPixel(x, y, &want);
            // Counts the pixels that are not background. Without this check two blank pictures
            // would agree everywhere and the test would pass.
            nInked += got.GetValue() != 0xFFFFFFFF;
            nDiffering += got.GetValue() != want.GetValue();
        }
    }
    EXPECT_GT(nInked, 0);
    EXPECT_EQ(nDiffering, 0);

    // Another program gets it as a bitmap of that size.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The bitmap handle stays the property of the clipboard, so it is not deleted here and is
    // measured before the clipboard is closed.
    auto hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    BITMAP info{};
    const int nInfo = hBitmap ? ::GetObject(hBitmap, sizeof info, &info) : 0;
    ::CloseClipboard();
    // Checked only after CloseClipboard, because a failing ASSERT leaves the test at once and
    // would otherwise keep the clipboard open.
    ASSERT_GT(nInfo, 0);
    EXPECT_EQ(info.bmWidth, bounds.Width);
    EXPECT_EQ(info.bmHeight, bounds.Height);
}

TEST_F(ClipboardTest, CutWhileAnotherStateIsActiveDoesNothing)
{
    SelectOnly(Child(Main(), 0));
    m_pView->SetActiveState(dynamic_cast<CState*>(m_pView->LookupHook("CStateTextSelector")));
    // Called directly, so the check has to be made by Cut itself and not by whatever enables the
    // menu command.
    Clipboard()->Cut();
    EXPECT_EQ(Main()->GetSubNodes().size(), 3u);
    // Leaves the text selector again, so the view is not torn down with that state active.
    m_pView->SetActiveState(nullptr);
}

TEST_F(ClipboardTest, AnIndentedTextBecomesABranchTreeBothWays)
{
    CBaseNode* pTarget = Child(Main(), 1);
    SelectOnly(pTarget);
    // The tab puts "B" one level below "A", and "C", back at no indent, becomes a sibling of "A".
    PutOnClipboard({{CF_TEXT, TextBlock("A\r\n\tB\r\nC\r\n")}});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Outline(pTarget), "A\n  B\nC\n");
    EXPECT_EQ(UndoNames().front(), "Paste");

    // Copied back out, the branch reads as the outline it came from.
    SelectOnly(Child(pTarget, 0));
    Command(ID_EDIT_COPY);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // GetGlobalData hands over a block that the caller owns, which is why it is freed at the end.
    HGLOBAL hText = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(hText, nullptr);
    // Only "A" was selected, so "C" is missing, and the tab that "B" came with is written as two
    // blanks.
    EXPECT_STREQ(static_cast<const char*>(::GlobalLock(hText)), "A\r\n  B\r\n");
    ::GlobalUnlock(hText);
    ::GlobalFree(hText);
}

TEST_F(ClipboardTest, TextPasteTakesOtherProgramsLineEndsAndSkipsEmptyLines)
{
    CBaseNode* pTarget = Child(Main(), 2);
    // In the second case the empty line and the line of blanks count for nothing, so "b" still
    // lands below "a", even without a final line end. In the third the first line is indented, yet
    // it makes no level of its own: "deep" and "shallow" become siblings.
    const struct
    {
        const char* text;
        const char* outline;
    } cases[] = {
        {"one\ntwo\n  three\n", "one\ntwo\n  three\n"},
        {"a\r\n\r\n   \r\n  b", "a\n  b\n"},
        {"  deep\nshallow\n", "deep\nshallow\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Walks a copy of the child list, because deleting a child changes the list it is in. The
        // target has to be empty for the outline to show this case alone.
        for (CBaseNode* pChild :
             std::vector<CBaseNode*>(pTarget->GetSubNodes().begin(), pTarget->GetSubNodes().end()))
            pChild->Delete();
        Clipboard()->PasteTextAsNodes(c.text, pTarget);
        EXPECT_EQ(Outline(pTarget), c.outline);
    }
}

TEST_F(ClipboardTest, AStaircaseOfIndentsBecomesAChainAsDeep)
{
    std::string text;
    // Each line one deeper: a chain as deep as the text is long. (Much deeper chains exhaust
    // the map's own recursive walks, not the paste.)
    for (int i = 0; i < 2000; ++i)
        text += std::string(static_cast<size_t>(i), ' ') + "x\n";
    CBaseNode* pTarget = Child(Main(), 2);
    Clipboard()->PasteTextAsNodes(text.c_str(), pTarget);
    // Counted in a loop along the first children, one step per level. The lines have 0 to 1999
    // blanks, so the chain has 2000 topics; Outline would recurse as deep and build indents of up
    // to 3998 blanks.
    int nDepth = 0;
    for (CBaseNode* pNode = pTarget; !pNode->GetSubNodes().empty();
         pNode = pNode->GetSubNodes().front())
        ++nDepth;
    EXPECT_EQ(nDepth, 2000);
}

TEST_F(ClipboardTest, MapDataOfAnotherTimeTypeLosesItsTimeInformation)
{
    m_pDocument->SetTimeType(m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeDate"));
    ASSERT_NE(m_pDocument->GetTimeType(), nullptr);
    CBaseNode* pSource = Child(Main(), 0);
    pSource->SetTimeInfo(m_pDocument->CreateTypedObject<CTimeInfo>("CTimeInfo"));
    // Dereferencing the pointer gives the object's dynamic type, so the name is that of the actual
    // time type and not of the CTimeType base.
    const CString own = platform::TypeName(typeid(*m_pDocument->GetTimeType()));
    const struct
    {
        CString timeType;
        bool bKeeps;
    } cases[] = {{own, true}, {"CTimeTypeOther", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeType.GetString());
        CBaseNode* pTarget = Child(Main(), 2);
        const std::vector<BYTE> bytes = TransferBytes(pSource, c.timeType);
        ASSERT_TRUE(Clipboard()->InsertTransferData(bytes.data(), static_cast<LONG>(bytes.size()),
                                                    pTarget, true));
        // The cases share one target and nothing is removed between them, so the topic just pasted
        // is the last one.
        CBaseNode* pPasted = pTarget->GetSubNodes().back();
        EXPECT_EQ(pPasted->GetTimeInfo() != nullptr, c.bKeeps);
    }
}

TEST_F(ClipboardTest, ARelationWhoseTargetStayedBehindIsNotPasted)
{
    CBaseNode* pFrom = Child(Main(), 0);
    CBaseNode* pGone = AddNode(Main(), "Gone");
    auto* pRoot = dynamic_cast<CDocumentNode*>(Root());
    ASSERT_NE(pRoot->InsertBranchRelation(pFrom, pGone, "CBranchRelationObjectRes"), nullptr);
    // Saved while "Gone" still exists, so the data holds a relation with a proper target that is
    // lost only afterwards.
    const std::vector<BYTE> bytes = TransferBytes(pFrom, "");
    // Within the map a relation keeps a target that is still there; this one is not.
    pGone->Delete();
    m_pDocument->UpdateDirtyObjects();
    // Counted after the deletion has been worked off, so whatever became of the original relation
    // is already in the number.
    const int nBefore = CountOf("CBranchRelationObjectRes");
    ASSERT_TRUE(Clipboard()->InsertTransferData(bytes.data(), static_cast<LONG>(bytes.size()),
                                                Child(Main(), 2), true));
    // Only the relation is dropped; the branch itself and its child still arrive.
    EXPECT_EQ(Outline(Child(Main(), 2)), "Branch 1\n  Leaf\n");
    EXPECT_EQ(CountOf("CBranchRelationObjectRes"), nBefore);
}

TEST_F(ClipboardTest, DamagedDataWhoseRelationPointsAtAStrayTopicLeavesTheMapSound)
{
    // Read from another program, the stray topic was deleted before the relation that pointed
    // at it knew, and the relation's own deletion then reached into freed memory.
    std::ifstream in(NODARA_FUZZ_CORPUS "/TransferPasteFuzzer/stray-relation-target",
                     std::ios::binary);
    ASSERT_TRUE(in);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1u);
    const std::string before = Outline(Main());
    // The map data starts at the file's second byte, hence the size check above. The result is
    // ignored, because refusing the data and pasting part of it are both acceptable here.
    Clipboard()->InsertTransferData(bytes.data() + 1, static_cast<LONG>(bytes.size() - 1), Main(),
                                    true);
    m_pDocument->UpdateDirtyObjects();
    // Topics may have been added after the existing ones, so only the first part of the outline,
    // as long as the old one, has to be unchanged.
    EXPECT_EQ(Outline(Main()).substr(0, before.size()), before);
}

TEST_F(ClipboardTest, DataWithoutExactlyOneTransferNodeChangesNothing)
{
    auto* pFirst = m_pDocument->CreateTypedObject<CTransferNode>("CTransferNode");
    auto* pSecond = m_pDocument->CreateTypedObject<CTransferNode>("CTransferNode");
    pFirst->InsertBack(dynamic_cast<CBaseNode*>(Child(Main(), 0)->CloneObject(m_pDocument)));
    CBinStorageManager manager(m_pDocument);
    // Both transfer nodes are saved through one manager, which puts two roots into a single block.
    ASSERT_TRUE(pFirst->Save(manager.CreateStorage(pFirst), true));
    ASSERT_TRUE(pSecond->Save(manager.CreateStorage(pSecond), true));
    CDataBlock block;
    ASSERT_TRUE(manager.Save(block));
    pFirst->Delete();
    pSecond->Delete();
    const std::vector<BYTE> twoRoots(block.GetData(), block.GetData() + block.GetSize());
    // The baseline, taken after both transfer nodes are deleted. Each refused input must come back
    // to it, so objects created while reading have to be removed again.
    const int nObjects = m_pDocument->Size();
    const BYTE garbage[] = {3, 0, 0, 0, 'C', 'N', 'o', 'd', 'e', 0};
    // Three ways to be refused: complete data with two transfer nodes, the same data cut off
    // halfway, and a few bytes that are no map data at all.
    const std::vector<BYTE> inputs[] = {
        twoRoots,
        std::vector<BYTE>(twoRoots.begin(), twoRoots.begin() + twoRoots.size() / 2),
        std::vector<BYTE>(garbage, garbage + sizeof garbage),
    };
    for (const std::vector<BYTE>& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(Clipboard()->InsertTransferData(bytes.data(), static_cast<LONG>(bytes.size()),
                                                     Child(Main(), 2), true));
        EXPECT_EQ(m_pDocument->Size(), nObjects);
    }
    EXPECT_TRUE(Child(Main(), 2)->GetSubNodes().empty());
}

TEST_F(ClipboardTest, ADroppedCopyFileInsertsOnlyBranchesAndGetsThePasteCleanUp)
{
    m_pDocument->SetTimeType(m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeDate"));
    ASSERT_NE(m_pDocument->GetTimeType(), nullptr);
    CBaseNode* pSource = Child(Main(), 0);
    pSource->SetTimeInfo(m_pDocument->CreateTypedObject<CTimeInfo>("CTimeInfo"));
    const std::vector<BYTE> bytes = TransferBytes(pSource, "CTimeTypeOther");
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path()
                              / ("nodara-drop-" + std::to_string(getpid()) + ".MMCopy"))
                                 .string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the drop reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    CBaseNode* pTarget = Child(Main(), 2);
    SelectOnly(pTarget);
    PutOnClipboard({{CF_HDROP, DropBlock({path})}});
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // The drop handlers take paper coordinates, so the topic's document position is converted
    // first.
    const Gdiplus::Point at = m_pDocument->VDocToPaper(pTarget->GetFixedPosition({0, 0}));
    EXPECT_TRUE(Clipboard()->OnDrop(m_pView, &data, DROPEFFECT_COPY, CPoint(at.X, at.Y)));
    ASSERT_EQ(pTarget->GetSubNodes().size(), 1u);
    EXPECT_EQ(TextOf(Child(pTarget, 0)), "Branch 1");
    // The file names "CTimeTypeOther", which is not the document's time type, so the time
    // information must be gone just as after a paste.
    EXPECT_EQ(Child(pTarget, 0)->GetTimeInfo(), nullptr);
    EXPECT_EQ(UndoNames().front(), "Paste");
    std::filesystem::remove(path);
}

/// The drop effect over empty map, a branch and a main topic for the dragged data.
TEST_F(ClipboardTest, DropEffectsFollowTheFilesAndWhereTheyAreOver)
{
    const CLIPFORMAT button = CToolbarEx::GetButtonDragFormat();
    CBaseNode* pBranch = Child(Main(), 1);
    auto paper = [this](CDisplayableObject* pObject) {
        const Gdiplus::Point at = m_pDocument->VDocToPaper(pObject->GetFixedPosition({0, 0}));
        return CPoint(at.X, at.Y);
    };
    const CPoint empty(5, 5);
    enum Over { Empty, Branch, MainTopic };
    // The files are not created here, so the effect has to follow from their names. The pair .PNG
    // and .png shows that case does not matter, and "/tmp/m.ndp", accepted alone over empty map,
    // is refused once a second file comes with it.
    const struct
    {
        std::vector<std::string> files;
        bool bButton;
        Over over;
        DROPEFFECT expected;
    } cases[] = {
        {{"/tmp/s.ndstyle"}, false, Empty, DROPEFFECT_COPY},
        {{"/tmp/s.ndstyle"}, false, Branch, DROPEFFECT_NONE},
        {{"/tmp/s.ndshapes"}, false, Branch, DROPEFFECT_NONE},
        {{"/tmp/s.ndshapes"}, false, MainTopic, DROPEFFECT_COPY},
        {{"/tmp/s.ndshapes"}, false, Empty, DROPEFFECT_NONE},
        {{"/tmp/p.PNG"}, false, Empty, DROPEFFECT_COPY},
        {{"/tmp/p.png"}, false, Branch, DROPEFFECT_COPY},
        {{"/tmp/m.ndp"}, false, Empty, DROPEFFECT_COPY},
        {{"/tmp/m.ndp", "/tmp/n.doc"}, false, Empty, DROPEFFECT_NONE},
        {{"/tmp/n.doc"}, false, Empty, DROPEFFECT_NONE},
        {{"/tmp/n.doc"}, false, Branch, DROPEFFECT_COPY},
        {{}, true, Branch, DROPEFFECT_COPY},
        {{}, true, Empty, DROPEFFECT_NONE},
        {{}, false, Branch, DROPEFFECT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            (c.files.empty() ? std::string(c.bButton ? "button" : "text") : c.files.front())
            + " over " + std::to_string(c.over));
        std::vector<std::pair<CLIPFORMAT, HGLOBAL>> formats;
        if (!c.files.empty())
            formats.emplace_back(CF_HDROP, DropBlock(c.files));
        if (c.bButton)
            formats.emplace_back(button, TextBlock("DRAGBUTTON = 32834"));
        // With neither files nor a button the drag still needs some data, so it carries plain
        // text, which must be refused.
        if (formats.empty())
            formats.emplace_back(CF_TEXT, TextBlock("words"));
        PutOnClipboard(formats);
        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        const CPoint at = c.over == Empty ? empty : paper(c.over == Branch ? pBranch : Main());
        // Enter comes before over, as OLE calls them, so the state can look at the data first; the
        // leave at the end closes the drag before the next case replaces the clipboard.
        Clipboard()->OnDragEnter(m_pView, &data, MK_LBUTTON, at);
        EXPECT_EQ(Clipboard()->OnDragOver(m_pView, &data, MK_LBUTTON, at), c.expected);
        Clipboard()->OnDragLeave(m_pView);
    }
}

TEST_F(ClipboardTest, AToolbarButtonDroppedOnATopicRunsOnlyACommandTheProgramHas)
{
    CBaseNode* pBranch = Child(Main(), 1);
    const Gdiplus::Point at = m_pDocument->VDocToPaper(pBranch->GetFixedPosition({0, 0}));
    const CPoint point(at.X, at.Y);
    const CLIPFORMAT button = CToolbarEx::GetButtonDragFormat();
    // The number must be all that follows the equals sign: "57634junk" begins with a known command
    // and is still refused. The last case carries valid text, so only its format can be the reason
    // for refusing it.
    const struct
    {
        CLIPFORMAT format;
        const char* text;
        BOOL bDropped;
    } cases[] = {
        {button, "DRAGBUTTON = 57634", TRUE}, // copy: the clipboard state answers for it
        {button, "DRAGBUTTON = 4242", FALSE}, // no such command
        {button, "DRAGBUTTON = x", FALSE},    {button, "DRAGBUTTON = 57634junk", FALSE},
        {16, "DRAGBUTTON = 57634", FALSE}, // the standard format is no button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PutOnClipboard({{c.format, TextBlock(c.text)}});
        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        EXPECT_EQ(Clipboard()->OnDrop(m_pView, &data, DROPEFFECT_COPY, point), c.bDropped);
        EXPECT_EQ(m_pDocument->GetAt(1), pBranch);
        // Handles waiting messages now, so that a command posted by this drop cannot run in the
        // middle of the next case.
        Pump();
    }
}

TEST_F(ClipboardTest, ADroppedFileIsAttachedToTheTopicUnderTheCursor)
{
    const std::string doc = (std::filesystem::temp_directory_path() / "nodara-notes.doc").string();
    std::ofstream(doc) << "notes";
    CBaseNode* pBranch = Child(Main(), 2);
    // Selects "Branch 1" while the drop goes to "Branch 3", so an attachment that followed the
    // selection instead of the cursor would fail the test.
    SelectOnly(Child(Main(), 0));
    PutOnClipboard({{CF_HDROP, DropBlock({doc})}});
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    const Gdiplus::Point at = m_pDocument->VDocToPaper(pBranch->GetFixedPosition({0, 0}));
    EXPECT_TRUE(Clipboard()->OnDrop(m_pView, &data, DROPEFFECT_COPY, CPoint(at.X, at.Y)));
    ASSERT_EQ(pBranch->GetResourceList().size(), 1u);
    auto* pObject = dynamic_cast<CTextDocObjectRes*>(pBranch->GetResourceList().front());
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(std::string(pObject->GetPath().GetString()), doc);
    EXPECT_EQ(UndoNames().front(), "Object List changed");
    std::filesystem::remove(doc);
}

TEST_F(ClipboardTest, APictureDroppedAsAttachedFileBecomesAPictureObject)
{
    m_sandbox.App().WriteProfileInt("Options", "DropPictureState",
                                    CStateInsertPicture::kDropAsAttachedFile);
    const std::string picture = WritePicture("nodara-attached-picture.bmp", 8);
    CBaseNode* pBranch = Child(Main(), 1);
    SelectOnly(pBranch);
    // No position is passed here, so the selected topic is the one that receives the file.
    Clipboard()->InsertDroppedFile(picture.c_str());
    ASSERT_EQ(pBranch->GetResourceList().size(), 1u);
    auto* pObject = dynamic_cast<CImageObjectRes*>(pBranch->GetResourceList().front());
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(std::string(pObject->GetPath().GetString()), picture);
    // This direct insertion is recorded under another name than a file dropped on a topic, which
    // gives "Object List changed".
    EXPECT_EQ(UndoNames().front(), "Resource added");
}

} // namespace
} // namespace mapviewtest
