// The layout of a node's objects on its exported page: placement, widths, cell HTML and
// storage.

#include "web/HtmlExportPageContainer.h"

#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "document/IDocumentApp.h"
#include "document/MindMapCreator.h"
#include "editing/TEditWnd.h"
#include "web/HtmlExport.h"

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/TextNote.h>
#include <NdBase/UrlLink.h>
#include <Vault/DataBlock.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <ter32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>

namespace {

// Builds a small map in memory, lays a node's objects out in a grid of five columns, and checks
// the resulting cells, widths, HTML and stored form. SetUp leaves a document node, a main topic
// and one node below it; Attach and Relate give that node objects, and Layout fetches the
// container that arranges them. Objects are attached first, then AutoPlaceObjects gives them
// cells, and only then are entries, rows or cell HTML read. The export passed to these calls
// decides which kinds take part and collects the files the cells need, so using the same one twice
// in a test shares that state.
class HtmlExportPageContainerTest : public htmltest::WebAppTest
{
protected:
    void SetUp() override
    {
        WebAppTest::SetUp();
        m_pDocument = m_table.CreateTypedObject<CDocumentNode>("CMMDocumentNode");
        m_pMain = AddNode(m_pDocument);
        // The node sits two levels below the document, so a relation from it can either stay
        // within m_pMain or leave it for another main topic.
        m_pNode = AddNode(m_pMain);
    }
    CNode* AddNode(CBaseNode* pParent)
    {
        auto* pNode = m_table.CreateTypedObject<CNode>("CNode");
        pParent->InsertBack(pNode);
        return pNode;
    }
    // The class name decides which object is created, while T is only the pointer type handed
    // back. The default therefore serves for pictures, texts and buttons, and a caller names T
    // when it needs that class's own methods.
    template <class T = CObjectRes>
    T* Attach(CBaseNode* pNode, const char* pszType, const char* pszText)
    {
        auto* pObject = m_table.CreateTypedObject<T>(pszType);
        pObject->SetText(pszText);
        pNode->AddResourceObject(pObject);
        return pObject;
    }
    /// A relation from `pFrom` to `pTo` (none with null).
    CObjectRes* Relate(CBaseNode* pFrom, CBaseNode* pTo, const char* pszText)
    {
        CObjectRes* pRelation = Attach(pFrom, "CBranchRelationObjectRes", pszText);
        auto* pLink = m_table.CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
        pRelation->SetObjectLink(pLink);
        // The link is set on the relation even without a target, so a null `pTo` gives a relation
        // whose link leads nowhere, not a relation without a link.
        if (pTo)
            pLink->SetLinkTarget(pTo);
        return pRelation;
    }
    CHtmlExportPageContainer* Layout(CBaseNode* pNode)
    {
        // The container is looked up by class name; the cast gives null if the node returns none
        // or one of another class.
        return dynamic_cast<CHtmlExportPageContainer*>(
            pNode->GetContainer("CHtmlExportPageContainer"));
    }

    // Declared before the table, which keeps its address: members are destroyed in reverse order,
    // so the creator outlives the table.
    CMindMapCreator m_creator;
    CPOM m_table{&m_creator};
    CHtmlExport m_export;
    CDocumentNode* m_pDocument = nullptr;
    CNode* m_pMain = nullptr;
    CNode* m_pNode = nullptr;
};

TEST_F(HtmlExportPageContainerTest, ANodeWithoutObjectsHasAnEmptyGrid)
{
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    ASSERT_NE(pLayout, nullptr);
    pLayout->AutoPlaceObjects(&m_export, 2);
    EXPECT_EQ(pLayout->GetUsedRowCount(), 0);
    // -1 stands for "no common column", here because nothing is placed.
    EXPECT_EQ(pLayout->GetCommonColumn(), -1);
    for (int nColumn = 0; nColumn < 5; ++nColumn)
        EXPECT_EQ(pLayout->GetCellHtml(&m_export, nColumn, 0, 100), "&nbsp;");
}

TEST_F(HtmlExportPageContainerTest, NewObjectsOpenRowsBelowTheUsedOnes)
{
    CObjectRes* pFirst = Attach(m_pNode, "CImageObjectRes", "One");
    CObjectRes* pSecond = Attach(m_pNode, "CImageObjectRes", "Two");
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    // The second argument is a horizontal placement, not a column number: 1 is left and gives
    // column 0, 2 is centre and gives column 2, 4 is right and gives column 4.
    pLayout->AutoPlaceObjects(&m_export, 2);

    const struct
    {
        CObjectRes* pObject;
        int nRow;
    } placed[] = {{pFirst, 0}, {pSecond, 1}};
    for (const auto& p : placed) {
        CExportObjectStruct* pEntry = pLayout->FindExportObject(p.pObject);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_TRUE(pEntry->m_bIncluded);
        EXPECT_EQ(pEntry->m_nXPos, 2);
        EXPECT_EQ(pEntry->m_nYPos, p.nRow);
        CHtmlExportRow* pRow = pLayout->GetRow(p.nRow);
        for (int i = 0; i < 5; ++i) {
            // The RECT does not hold corners: left and top are the cell's column and row, right
            // and bottom the number of columns and rows it spans. Column 3 of row 1 is thus {3, 1,
            // 1, 1}.
            const RECT& cell = pRow->m_cells[i];
            EXPECT_EQ(cell.left, i);
            EXPECT_EQ(cell.top, p.nRow);
            EXPECT_EQ(cell.right, 1);
            EXPECT_EQ(cell.bottom, 1);
        }
        // These are placement codes: 2 writes a centred align attribute, while 32 writes no valign
        // at all. The storage test uses 4 for right and 64 for bottom.
        EXPECT_EQ(pRow->m_nHorzPlace[2], 2);
        EXPECT_EQ(pRow->m_nVertPlace[2], 32);
        EXPECT_EQ(pRow->GetHorzAlignAttribute(2), " align=\"center\"");
        EXPECT_EQ(pRow->GetVertAlignAttribute(2), "");
    }
    EXPECT_EQ(pLayout->GetUsedRowCount(), 2);
    EXPECT_EQ(pLayout->GetCommonColumn(), 2);
    // The column comes first, then the row.
    EXPECT_EQ(pLayout->FindObjectAt(2, 1)->GetObject(), pSecond);

    // Placing again moves nothing; an object taken off the node loses its entry.
    pLayout->AutoPlaceObjects(&m_export, 4);
    // The second call asked for the right-hand column, yet the object keeps column 2: the argument
    // counts only for objects still without a cell.
    EXPECT_EQ(pLayout->FindExportObject(pFirst)->m_nXPos, 2);
    m_pNode->RemoveResourceObject(pFirst);
    pLayout->UpdateExportObjects();
    EXPECT_EQ(pLayout->FindExportObject(pFirst), nullptr);
    EXPECT_EQ(pLayout->GetExportObjects().size(), 1u);

    // A newcomer placed left opens a third row; the columns now differ.
    Attach(m_pNode, "CTextObjectRes", "Three");
    pLayout->AutoPlaceObjects(&m_export, 1);
    // Row 0 has been empty since the first object left, but the newcomer goes to row 2, below the
    // last used row. With column 2 in row 1 and column 0 in row 2 there is no common column.
    EXPECT_EQ(pLayout->FindObjectAt(0, 2)->GetObject()->GetType(), CString("CTextObjectRes"));
    EXPECT_EQ(pLayout->GetCommonColumn(), -1);
}

// The grid holds rows 0 to 99: an object that finds no free row waits unplaced instead of
// landing in a row that does not exist.
TEST_F(HtmlExportPageContainerTest, AFullGridLeavesTheNextObjectUnplaced)
{
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    EXPECT_EQ(pLayout->GetRow(-1), nullptr);
    EXPECT_EQ(pLayout->GetRow(100), nullptr);
    EXPECT_EQ(pLayout->GetRow(101), nullptr);
    ASSERT_NE(pLayout->GetRow(99), nullptr);
    // Asking for row 99 leaves exactly rows 0 to 99 in the list; the refused indexes before it
    // added none.
    EXPECT_EQ(pLayout->GetRows().size(), 100u);

    // One object more than there are rows, so exactly the last one finds no place.
    for (int i = 0; i < 101; ++i)
        Attach(m_pNode, "CImageObjectRes", "Picture");
    pLayout->AutoPlaceObjects(&m_export, 1);
    const CExportObjectStruct* pLast = pLayout->GetExportObjects().back();
    EXPECT_EQ(pLast->m_nYPos, -1);
    EXPECT_EQ(pLast->m_nXPos, -1);
    EXPECT_FALSE(pLast->m_bIncluded);
    EXPECT_EQ(pLayout->GetUsedRowCount(), 100);
    EXPECT_EQ(pLayout->GetRows().size(), 100u);

    // A freed row takes the waiting object at the next placement.
    auto* pInLastRow = *std::next(pLayout->GetExportObjects().begin(), 99);
    // The object in the last row is the one to remove, because new rows open below the last used
    // one: with row 99 free, the used rows end at 98 and the waiting object gets 99.
    ASSERT_EQ(pInLastRow->m_nYPos, 99);
    m_pNode->RemoveResourceObject(static_cast<CObjectRes*>(pInLastRow->GetObject()));
    pLayout->AutoPlaceObjects(&m_export, 1);
    EXPECT_EQ(pLayout->GetExportObjects().back()->m_nYPos, 99);
    EXPECT_TRUE(pLayout->GetExportObjects().back()->m_bIncluded);
}

TEST_F(HtmlExportPageContainerTest, ColumnAndCellWidthsFollowTheSinglePrecisionBounds)
{
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    // The figures fit column bounds at fifths of the width, kept as floats, with the product cut
    // to whole pixels. 0.6f - 0.4f is a little over 0.2 and gives 120; 0.8f - 0.6f is a little
    // under, so 119.99999 becomes 119, and the last column fares the same.
    const int expected[] = {120, 120, 120, 119, 119};
    for (int nColumn = 0; nColumn < 5; ++nColumn)
        EXPECT_EQ(pLayout->GetColumnWidth(600, nColumn), expected[nColumn]) << nColumn;
    // Columns run from 0 to 4; an index past them has no width.
    EXPECT_EQ(pLayout->GetColumnWidth(600, 5), 0);

    CHtmlExportRow* pRow = pLayout->GetRow(0);
    const struct
    {
        // The gap between columns is 10 until SetCellGap changes it, so the first case is 3 * 120
        // + 2 * 10 = 380.
        int nColumn, nColumnSpan, nRowSpan, nWidth;
    } cells[] = {
        {0, 3, 1, 380}, // three columns and two gaps
        {0, 1, 1, 120}, //
        {3, 2, 1, 248}, // 119 + 119 + 10
        {4, 3, 1, 119}, // a span past the last column stops there
        {1, 0, 1, 0},   // no extent
        {1, 1, -1, 0},  //
    };
    for (const auto& c : cells) {
        // The first argument picks the cell of the row; the other four are its column, row, column
        // span and row span.
        pRow->SetCellRect(c.nColumn, c.nColumn, 0, c.nColumnSpan, c.nRowSpan);
        EXPECT_EQ(pLayout->GetCellWidth(c.nColumn, 0, 600), c.nWidth)
            << c.nColumn << " spanning " << c.nColumnSpan;
    }
    pLayout->SetCellGap(0);
    pRow->SetCellRect(0, 0, 0, 5, 1);
    // 120 + 120 + 120 + 119 + 119 = 598, not 600: each column is cut to whole pixels before the
    // sum, so the losses add up.
    EXPECT_EQ(pLayout->GetCellWidth(0, 0, 600), 598);
}

// The include dialog switches kinds; manual placements survive it, automatic ones do not.
TEST_F(HtmlExportPageContainerTest, KindsSwitchedOffAndOnAgain)
{
    CObjectRes* pPicture = Attach(m_pNode, "CImageObjectRes", "Photo");
    CObjectRes* pManual = Attach(m_pNode, "CImageObjectRes", "Placed by hand");
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    pLayout->AutoPlaceObjects(&m_export, 2);
    pLayout->FindExportObject(pManual)->m_bManuallyPositioned = 1;

    // A separate export, so that m_export still includes pictures for the placements further down.
    CHtmlExport withoutPictures;
    withoutPictures.m_bIncludePictures = false;
    pLayout->FindExportObject(pPicture)->m_nXPos = -1; // waiting for a place
    pLayout->AutoPlaceObjects(&withoutPictures, 2);
    // Both objects are pictures, a kind this export leaves out. The one waiting for a cell is
    // excluded, while the one marked as placed by hand stays included and keeps row 1.
    EXPECT_FALSE(pLayout->FindExportObject(pPicture)->m_bIncluded);
    EXPECT_TRUE(pLayout->FindExportObject(pManual)->m_bIncluded);
    EXPECT_EQ(pLayout->FindExportObject(pManual)->m_nYPos, 1);

    EXPECT_TRUE(pLayout->ExcludeObjectsOfType("CImageObjectRes"));
    pLayout->IncludeObjectsOfType("CImageObjectRes");
    // Switching the kind itself off and on clears the cell of each entry, the hand-placed one too:
    // both are included again but wait at -1, -1.
    for (CExportObjectStruct* pEntry : pLayout->GetExportObjects()) {
        EXPECT_TRUE(pEntry->m_bIncluded);
        EXPECT_EQ(pEntry->m_nXPos, -1);
        EXPECT_EQ(pEntry->m_nYPos, -1);
    }
    // Included but without a cell: no column is common yet.
    EXPECT_EQ(pLayout->GetCommonColumn(), -1);
    EXPECT_EQ(pLayout->GetUsedRowCount(), 0);

    // Without the mark the object is placed automatically like the other, and the two take rows 0
    // and 1 in the order they were attached.
    pLayout->FindExportObject(pManual)->m_bManuallyPositioned = 0;
    pLayout->AutoPlaceObjects(&m_export, 4);
    EXPECT_EQ(pLayout->FindExportObject(pPicture)->m_nYPos, 0);
    EXPECT_EQ(pLayout->FindExportObject(pManual)->m_nYPos, 1);
    EXPECT_EQ(pLayout->GetCommonColumn(), 4);

    // An object switched off by itself is taken out of its cell.
    pPicture->SetIncludeInExport(false);
    pLayout->AutoPlaceObjects(&m_export, 4);
    EXPECT_FALSE(pLayout->FindExportObject(pPicture)->m_bIncluded);
    // The object's own switch works although the export includes its kind, and losing the place
    // shows as row -1.
    EXPECT_EQ(pLayout->FindExportObject(pPicture)->m_nYPos, -1);
}

TEST_F(HtmlExportPageContainerTest, RelationsShowOnlyWithinTheirMainTopicAndToExportedBranches)
{
    // The tree now has two main topics: m_pNode and pSibling lie under the first, with pDeep below
    // pSibling, and pOtherMain stands alone.
    CNode* pOtherMain = AddNode(m_pDocument);
    CNode* pSibling = AddNode(m_pMain);
    CNode* pDeep = AddNode(pSibling);
    CObjectRes* pNowhere = Relate(m_pNode, nullptr, "Nowhere");
    CObjectRes* pAcross = Relate(m_pNode, pOtherMain, "Across");
    CObjectRes* pWithin = Relate(m_pNode, pDeep, "Within");
    // A relation counts as external when it has no target or when its target lies under another
    // main topic. pDeep is in a different branch from m_pNode but under the same main topic, so
    // that relation is internal.
    EXPECT_TRUE(CHtmlExportPageContainer::IsExternalBranchRelation(pNowhere));
    EXPECT_TRUE(CHtmlExportPageContainer::IsExternalBranchRelation(pAcross));
    EXPECT_FALSE(CHtmlExportPageContainer::IsExternalBranchRelation(pWithin));

    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    pLayout->AutoPlaceObjects(&m_export, 1);
    // External relations get no entry at all, so the internal one takes the first row.
    ASSERT_EQ(pLayout->GetExportObjects().size(), 1u);
    EXPECT_EQ(pLayout->FindObjectAt(0, 0)->GetObject(), pWithin);

    // The target's branch left out of the export hides the relation, entry and all kept.
    pSibling->SetIncludeInExport(false);
    // No placement runs in between: the check is made when the cell is looked up. The switch is on
    // pSibling, not on the target pDeep, so the branches above the target count as well.
    EXPECT_EQ(pLayout->FindObjectAt(0, 0), nullptr);
    EXPECT_EQ(pLayout->GetCellHtml(&m_export, 0, 0, 200), "&nbsp;");
    EXPECT_NE(pLayout->FindExportObject(pWithin), nullptr);
}

// Map text reaches the page as text, and every kind writes its own fragment.
TEST_F(HtmlExportPageContainerTest, CellsCarryTheirObjectsHtml)
{
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    auto* pNote = m_table.CreateTypedObject<CTextNote>("CTextNote");
    pNote->SetText("<b>x</b> & y\nsecond line");
    // The comment is set on the node separately from its resource objects, yet it gets an entry
    // and a row of its own.
    m_pNode->SetTextNote(pNote);
    CObjectRes* pText = Attach(m_pNode, "CTextObjectRes", "Home page");
    auto* pUrl = m_table.CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/");
    pText->SetObjectLink(pUrl);
    Attach(m_pNode, "CImageObjectRes", "No file");
    // Placement 4 puts everything in column 4: the text in row 0, the picture in row 1 and the
    // comment in row 2.
    pLayout->AutoPlaceObjects(&m_export, 4);
    pLayout->SetLinkClassName("pagelink");

    // The comment comes after the node's objects.
    EXPECT_EQ(pLayout->GetCellHtml(&m_export, 4, 0, 300),
              "\n<a CLASS=\"pagelink\" target=\"_new\"  href=\"https://example.org/\">Home "
              "page</a>\n");
    // A picture without a file has nothing to show but its name, here empty.
    EXPECT_EQ(pLayout->GetCellHtml(&m_export, 4, 1, 300), "\n&nbsp;\n");
    // The requested width becomes the table's width. Markup characters turn into entities and the
    // line feed into a break tag; the break must not be escaped in its turn, or it would show as
    // text.
    EXPECT_EQ(pLayout->GetCellHtml(&m_export, 4, 2, 300),
              "\n<Table width=\"300\"><tr><td  align=\"right\"  >\n"
              "&lt;b&gt;x&lt;/b&gt; &amp; y<br>second line</td></tr></table>\n\n");
}

// Rich text reaches its cell with its accents and other scripts, whether it is kept as RTF or
// as the editor's own block.
TEST_F(HtmlExportPageContainerTest, RichTextCellsKeepAccentsAndOtherScripts)
{
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1 Caf\\'e9, \\u937?\\u949? "
                            "\\u26481?\\u20140?\\par}";
    auto* pOld = Attach<CInternalTextObjectRes>(m_pNode, "CInternalTextObjectRes", "Old");
    pOld->SetInternalText(rtf.c_str());

    // The editor's own block, as the note editor stores a note.
    CTEditWnd* pEditor = GetDocumentApp().GetHiddenTextEditor();
    ASSERT_NE(pEditor, nullptr);
    HWND hEditor = pEditor->GetSafeHwnd();
    ASSERT_NE(hEditor, nullptr);
    HGLOBAL hRtf = ::GlobalAlloc(GMEM_MOVEABLE, rtf.size());
    std::memcpy(::GlobalLock(hRtf), rtf.data(), rtf.size());
    ::GlobalUnlock(hRtf);
    // The length is passed along because the copy in the global block has no terminating zero.
    ASSERT_TRUE(Ordinal31(hEditor, hRtf, static_cast<LONG>(rtf.size()), FALSE, FALSE));
    ::GlobalFree(hRtf);
    // The format has to be chosen before Ordinal30 fetches the text, since the test needs the
    // block in the editor's own form and not as RTF.
    Ordinal48(hEditor, TER_FORMAT_NATIVE);
    LONG nSize = 0;
    HGLOBAL hBlock = Ordinal30(hEditor, &nSize);
    ASSERT_NE(hBlock, nullptr);
    auto* pNew = Attach<CInternalTextObjectRes>(m_pNode, "CInternalTextObjectRes", "New");
    pNew->SetInternalTextTER(static_cast<const BYTE*>(::GlobalLock(hBlock)), nSize);
    ::GlobalUnlock(hBlock);
    ::GlobalFree(hBlock);

    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    pLayout->AutoPlaceObjects(&m_export, 1);
    const std::string old = pLayout->GetCellHtml(&m_export, 0, 0, 250).GetString();
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(old.rfind("\n<Table align=\"left\" width=\"250\"><tr><td>\n", 0), 0u) << old;
    EXPECT_NE(old.find("Caf&#xe9;, &#x3A9;&#x3B5; &#x6771;&#x4EAC;"), std::string::npos) << old;
    const std::string block = pLayout->GetCellHtml(&m_export, 0, 1, 250).GetString();
    EXPECT_EQ(block.rfind("\n<Table align=\"left\" width=\"250\"><tr><td>\n", 0), 0u) << block;
    // The two sources spell the same text differently: the RTF one above gives numeric character
    // references, the editor's block gives UTF-8 bytes, with \xC3\xA9 for é.
    EXPECT_NE(block.find("Caf\xC3\xA9, \xCE\xA9\xCE\xB5 \xE6\x9D\xB1\xE4\xBA\xAC"),
              std::string::npos)
        << block;
    // The cell stands inside a page that has its own body, so only the fragment may come through.
    EXPECT_EQ(block.find("<body"), std::string::npos);
    // The closing tags take 18 characters and the two line feeds 2, hence 20.
    EXPECT_EQ(block.substr(block.size() - 20), "</td></tr></table>\n\n");

    // The placement dialogs list the entries by name.
    pLayout->UpdateObjectNames(&m_export);
    for (CExportObjectStruct* pEntry : pLayout->GetExportObjects())
        EXPECT_FALSE(pEntry->GetName().IsEmpty());
    // A null export is passed as well; nothing is checked afterwards except that the call returns.
    pLayout->UpdateObjectNames(nullptr);
}

// A note's pictures become pictures of the site: one from a file is copied with its link kept,
// one that only the note holds (pasted, or its file gone) is saved from the note; nothing goes
// inline.
TEST_F(HtmlExportPageContainerTest, ARichTextCellsPicturesAreFilesOfTheSite)
{
    const auto picture = [this](const char* pszName, Gdiplus::ARGB color) {
        Gdiplus::Bitmap bitmap(8, 6, Gdiplus::PixelFormat32bppARGB);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 6; ++y)
                bitmap.SetPixel(x, y, Gdiplus::Color(color));
        const std::string path = (m_dir / pszName).string();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // lambda returns a string.
        EXPECT_TRUE(CHtmlExport::SavePngFile(path.c_str(), bitmap));
        return path;
    };
    const std::string linked = picture("linked.png", 0xFF0000FF);
    const std::string pasted = picture("pasted.png", 0xFF00FF00);
    const std::string gone = picture("gone.png", 0xFFFF0000);

    CTEditWnd* pEditor = GetDocumentApp().GetHiddenTextEditor();
    ASSERT_NE(pEditor, nullptr);
    HWND hEditor = pEditor->GetSafeHwnd();
    // An empty text is loaded first, so that nothing the hidden editor held before ends up in the
    // note.
    ASSERT_TRUE(Ordinal31(hEditor, nullptr, 0, FALSE, FALSE));
    ASSERT_TRUE(Ordinal82(hEditor, "Plan ", -1, -1, FALSE));
    // The pictures are addressed below by their order of insertion: 0 is linked, 1 pasted and 2
    // gone.
    for (const std::string& path : {linked, pasted, gone})
        ASSERT_GE(Ordinal126(hEditor, path.c_str(), 0, 0, FALSE), 0);
    // What a paste leaves: a picture with no file behind it.
    char none[MAX_PATH] = {};
    ASSERT_TRUE(Ordinal144(hEditor, 1, 0, none));
    Ordinal48(hEditor, TER_FORMAT_NATIVE);
    LONG nSize = 0;
    HGLOBAL hBlock = Ordinal30(hEditor, &nSize);
    ASSERT_NE(hBlock, nullptr);
    auto* pNote = Attach<CInternalTextObjectRes>(m_pNode, "CInternalTextObjectRes", "Plan");
    pNote->SetInternalTextTER(static_cast<const BYTE*>(::GlobalLock(hBlock)), nSize);
    ::GlobalUnlock(hBlock);
    ::GlobalFree(hBlock);
    // The three arrays run in parallel, one position per picture. Picture 1 is left out because it
    // has no file to name, and the empty link means that picture 2 leads nowhere.
    const int ids[] = {0, 2};
    const CString paths[] = {linked.c_str(), gone.c_str()};
    const CString links[] = {"https://example.org/plan", ""};
    ASSERT_TRUE(pNote->SetImageFileHandles(ids, paths, links, 2));
    // The file may go only now: the editor needed it when the picture was inserted, and the note
    // has to carry a path that no longer exists.
    std::filesystem::remove(gone);

    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    pLayout->AutoPlaceObjects(&m_export, 1);
    const std::string cell = pLayout->GetCellHtml(&m_export, 0, 0, 250).GetString();
    EXPECT_NE(cell.find("Plan"), std::string::npos) << cell;
    EXPECT_EQ(cell.find("data:"), std::string::npos) << cell;

    std::vector<std::string> sources;
    const std::regex image("<img src=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), image);
         it != std::sregex_iterator(); ++it)
        sources.push_back((*it)[1]);
    ASSERT_EQ(sources.size(), 3u) << cell;
    // Each refers to a file the export copies into the site's picture folder, from a file that
    // exists now.
    std::map<std::string, std::string> copied; // site address -> source file
    // The export lists pairs of source and target; they are turned round here to find the source
    // from the address in the page.
    for (const auto& [source, target] : m_export.GetExportFiles())
        copied[target.GetString()] = source.GetString();
    for (const std::string& source : sources) {
        ASSERT_EQ(source.rfind("img/", 0), 0u) << source;
        ASSERT_TRUE(copied.count(source)) << source;
        EXPECT_TRUE(std::filesystem::exists(copied[source])) << copied[source];
    }
    // The linked picture is copied straight from its own file, while the other two come from files
    // newly written from the note.
    EXPECT_EQ(copied[sources[0]], linked);
    for (int i : {1, 2}) {
        const std::string name = std::filesystem::path(copied[sources[i]]).filename().string();
        EXPECT_EQ(name.rfind("img_", 0), 0u) << name;
        EXPECT_EQ(std::filesystem::path(name).extension(), ".jpg");
    }
    EXPECT_NE(sources[1], sources[2]) << "two saved pictures share one file";
    // The link the note gave its picture leads from the page.
    const std::regex linkedImage("<a href=\"https://example.org/plan\"[^>]*>[^<]*<img src=\""
                                 + sources[0]);
    // Only text without a tag may stand between the link and the picture, so the link found is the
    // one around this picture.
    EXPECT_TRUE(std::regex_search(cell, linkedImage)) << cell;
}

// A button object is drawn from the export's default button template, its three state
// pictures copied into the site.
TEST_F(HtmlExportPageContainerTest, AButtonCellShowsTheTemplatesPictures)
{
    const auto picture = [this](const char* pszName, Gdiplus::ARGB color) {
        Gdiplus::Bitmap bitmap(60, 30, Gdiplus::PixelFormat32bppARGB);
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 30; ++y)
                bitmap.SetPixel(x, y, Gdiplus::Color(color));
        // ASSERT is allowed here since the lambda returns nothing, but a failure leaves only the
        // lambda, not the test.
        ASSERT_TRUE(
            CHtmlExport::SavePngFile((m_dir / "buttons" / pszName).string().c_str(), bitmap));
    };
    std::filesystem::create_directories(m_dir / "buttons");
    picture("normal.png", 0xFF3060C0);
    picture("hover.png", 0xFF4080E0);
    picture("activate.png", 0xFF204080);
    // The last three lines name the state pictures, which lie in the same folder as the template.
    WriteFile("buttons/blue.btn", "Arial\t10\t1\r\n1,1\r\n#ffffff00\r\n10,5,10,5\r\n10\r\n"
                                  "30\r\n1\r\nnormal.png\r\nhover.png\r\nactivate.png\r\n");
    m_app->WriteProfileString("Options", "ButtonPath", (m_dir / "buttons/").string().c_str());
    m_app->WriteProfileString("Options", "DefTemplateGeneratorBtnFile", "blue.btn");

    CObjectRes* pButton = Attach(m_pNode, "CButtonObjectRes", "Open");
    auto* pUrl = m_table.CreateTypedObject<CUrlLink>("CUrlLink");
    // The apostrophe is there on purpose: the address lands in a script string in single quotes,
    // where it must appear as \' or it would end the string early.
    pUrl->UpdateProperty(PROP_URL, "https://example.org/it's");
    pUrl->SetOpenInNewWindow(false);
    pButton->SetObjectLink(pUrl);
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    pLayout->AutoPlaceObjects(&m_export, 2);

    const std::string html = pLayout->GetCellHtml(&m_export, 2, 0, 400).GetString();
    // The back references make the repeated parts agree: \1 is the width, \2 the image's id and \3
    // the number in the file names. Hover shows on entering and again on release, when the pointer
    // is still over the button; leaving restores the normal picture. The width is left open, the
    // height is that of the pictures.
    const std::regex form("\n<TABLE style=\"cursor: hand;\" cellspacing=0 cellpadding=0 "
                          "onclick=\"location='https://example.org/it\\\\'s'\" border=0 "
                          "WIDTH=\"([0-9]+)\" HEIGHT=\"30\" ><TR><td "
                          "onmouseover=\"(ownBtn[0-9]+).src='ndfiles/btn([0-9]+)_h.png'\" "
                          "onmouseout=\"\\2.src='ndfiles/btn\\3_n.png'\" "
                          "onmousedown=\"\\2.src='ndfiles/btn\\3_a.png'\" "
                          "onmouseup=\"\\2.src='ndfiles/btn\\3_h.png'\">\n<img id=\\2 "
                          "src=\"ndfiles/btn\\3_n.png\" width=\"\\1\" height=\"30\">\n"
                          "</td></tr></table>\n\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(html, match, form)) << html;
    EXPECT_EQ(match[2].str(), "ownBtn" + match[3].str());
    // One file for each state.
    EXPECT_EQ(m_export.GetExportFiles().size(), 3u);

    // A narrow cell scales the button down; a template that is not there says so.
    const std::string narrow = pLayout->GetCellHtml(&m_export, 2, 0, 20).GetString();
    EXPECT_NE(narrow.find("WIDTH=\"20\" HEIGHT=\""), std::string::npos) << narrow;
    m_app->WriteProfileString("Options", "ButtonPath", (m_dir / "none/").string().c_str());
    // The changed folder is tried with a new export, as m_export has already drawn the button from
    // the old one.
    CHtmlExport other;
    EXPECT_EQ(pLayout->GetCellHtml(&other, 2, 0, 400), "\nButton not found\n");
}

TEST_F(HtmlExportPageContainerTest, TheLayoutComesBackFromStorage)
{
    CObjectRes* pPicture = Attach(m_pNode, "CImageObjectRes", "Photo");
    Attach(m_pNode, "CTextObjectRes", "Text");
    CHtmlExportPageContainer* pLayout = Layout(m_pNode);
    pLayout->AutoPlaceObjects(&m_export, 2);
    pLayout->FindExportObject(pPicture)->m_bManuallyPositioned = 1;
    // 0.125 is exact in binary, so its stored text can be compared literally. 0.9f is not, which
    // makes the comparison of the loaded bounds a real test of the round trip.
    pLayout->SetColumnBound(0, 0.125f);
    pLayout->SetColumnBound(3, 0.9f);
    pLayout->SetCellGap(4);
    pLayout->GetRow(1)->SetCellPlacement(2, 4, 64);

    CXMLStorageManager saver(&m_table);
    ASSERT_TRUE(pLayout->Save(saver.CreateStorage(pLayout), true));
    CDataBlock block;
    ASSERT_TRUE(saver.Save(block));
    // The size is given explicitly, so the text does not depend on a terminating zero in the
    // block.
    const std::string text(reinterpret_cast<const char*>(block.GetData()), block.GetSize());
    EXPECT_NE(text.find("CellGap=\"4\" ColumnWidth1=\"0.125\""), std::string::npos) << text;

    CMindMapCreator creator;
    // A second table with its own creator keeps the loaded layout apart from the live one, so what
    // is found in it came from the stored text.
    CPOM table(&creator);
    CXMLStorageManager loader(&table);
    ASSERT_TRUE(loader.Load(text.data(), static_cast<LONG>(text.size()), false));
    // The object keeps its id through storage, which is how it is found in the new table.
    auto* pLoaded =
        dynamic_cast<CHtmlExportPageContainer*>(table.GetObjectA(pLayout->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetCellGap(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pLoaded->GetColumnBound(i), pLayout->GetColumnBound(i)) << i;
    ASSERT_EQ(pLoaded->GetExportObjects().size(), 2u);
    ASSERT_EQ(pLoaded->GetRows().size(), 2u);
    const CExportObjectStruct* pEntry = pLoaded->GetExportObjects().front();
    EXPECT_EQ(pEntry->m_bManuallyPositioned, 1);
    // The entry refers to its object by id, so the link can be checked without the picture itself.
    EXPECT_TRUE(IsEqualGUID(pEntry->m_objectRef, pPicture->GetObjectId()));
    EXPECT_EQ(pLoaded->GetExportObjects().back()->m_nYPos, 1);
    // The last row is row 1, whose cell 2 was given codes 4 and 64 before saving.
    EXPECT_EQ(pLoaded->GetRows().back()->GetHorzAlignAttribute(2), " align=\"right\"");
    EXPECT_EQ(pLoaded->GetRows().back()->GetVertAlignAttribute(2), " valign=\"bottom\"");
}

} // namespace
