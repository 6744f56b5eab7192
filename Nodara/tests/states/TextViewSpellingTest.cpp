/*
 * Tests texts that find their own misspelt words, mark them, and search and replace within
 * themselves, for node texts and for notes. A text is checked when it is painted, so the tests set
 * it, call Paint and then read the misspelt ranges, the mark rectangles or the red pixels on
 * screen. Searches take their options from a dialog prepared by TextDialog; a match in a node text
 * opens the editor, and CloseEditor shuts it before the text is replaced. The second fixture adds
 * a scripted Spelling dialog, for closed texts and for one that is being edited.
 */
#include "WrapperFixture.h"
#include "editing/TextViewSpellT.h"
#include "res/StatesRes.h"
#include "states/StateEditPopup.h"

#include <NdBase/NoteTextView.h>
#include <NdBase/TextView.h>
#include <Speller/SCManager.h>
#include <Speller/resource.h>

#include <platform/WindowTest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wrappertest {
namespace {

using CNodeText = CTextViewSpellT<CTextView>;
using CNoteText = CTextViewSpellT<CNoteTextView>;

// Pictures go to the folder named by the environment, or to the temporary folder when the variable
// is unset or empty.
std::string SpellingOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

// Node texts in a map view, checked against the spelling library's test dictionary.
class TextViewSpellingTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // The setting lives in a single shared manager and one of the tests switches it off, so it
        // is switched on again for each test.
        CSCManager::GetInstance()->CheckSpellingAsYouType(true);
    }

    static CNodeText* TextView(CBaseNode* pNode)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        // Null when the node is no container or when its text is not of the spelling class, so a
        // test can tell a plain text view from the extended one.
        return pContainer ? dynamic_cast<CNodeText*>(pContainer->GetObjectA("CTextView")) : nullptr;
    }
    CNodeText* Branch() const { return TextView(Child(Main(), 0)); }

    /// Paints the view as the window would.
    void Paint()
    {
        // The layout comes first, so that the paint uses current positions. UpdateWindow then
        // paints at once instead of waiting for the message loop, and Pump deals with what the
        // paint has posted.
        m_pDocument->UpdateDirtyObjects();
        m_pView->Invalidate();
        m_pView->UpdateWindow();
        Pump();
    }
    void Zoom(int nPercent)
    {
        m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, nPercent, 0);
        // Only drawn texts are checked and only visible pixels can be read, so the branch is
        // brought back into view after the zoom.
        m_pView->CenterOnObject(Child(Main(), 0));
        Paint();
    }

    /// The misspelt words of the view, as its ranges give them.
    static std::vector<std::string> Misspelt(CNodeText* pView)
    {
        std::vector<std::string> words;
        const CString text = pView->GetText();
        // A range is a start and a length here, whereas GetHotWordPositions reports a start and an
        // end.
        for (const auto& [nStart, nLength] : pView->GetMisspeltRanges())
            words.emplace_back(text.Mid(nStart, nLength).GetString());
        return words;
    }

    /// The "Look in" boxes of node texts and floating comments, next to the fixture's.
    CFindReplaceDlg* TextDialog(const char* pszFind, const char* pszReplace, DWORD nFlags,
                                bool bBranchText, bool bFloating = true)
    {
        CFindReplaceDlg* pDialog = Dialog(pszFind, pszReplace, nFlags);
        // The boxes are members of the fixture and are created at the first call; later calls in
        // the same test only set their checks.
        if (!m_branchBox.GetSafeHwnd()) {
            m_branchBox.Create("&Branch text", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                               CRect(4, 44, 120, 60), pDialog,
                               CFindReplaceDlg::IDC_LOOK_IN_BRANCH_TEXT);
            m_floatingBox.Create("&Floating comments", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                 CRect(4, 64, 120, 80), pDialog,
                                 CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS);
        }
        m_branchBox.SetCheck(bBranchText ? BST_CHECKED : BST_UNCHECKED);
        m_floatingBox.SetCheck(bFloating ? BST_CHECKED : BST_UNCHECKED);
        return pDialog;
    }

    CStateEditPopup* Editing() const { return State<CStateEditPopup>(); }
    void CloseEditor()
    {
        // Escape is sent only while the editor is open; otherwise the key would act on the map
        // itself.
        if (Editing() && Editing()->IsEditing())
            Send(WM_KEYDOWN, VK_ESCAPE);
        Pump();
    }

    CButton m_branchBox;
    CButton m_floatingBox;
};

TEST_F(TextViewSpellingTest, MisspeltWordsOfAText)
{
    // The fourth text has its mistake after a line break, and the empty one must give neither
    // ranges nor marks.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"the quick brown fox", {}},
        {"the quikc brwn fox", {"quikc", "brwn"}},
        {"brwn", {"brwn"}},
        {"lazy dog\nover teh map", {"teh"}},
        {"", {}},
    };
    for (const auto& [pszText, expected] : cases) {
        SCOPED_TRACE(pszText);
        Branch()->SetText(pszText);
        Paint();
        EXPECT_EQ(Misspelt(Branch()), expected);
        // Each misspelt word has a mark rectangle of its own.
        EXPECT_EQ(Branch()->GetMarkRects().size(), expected.size());
    }
}

TEST_F(TextViewSpellingTest, NothingIsCheckedWhileSpellingIsOffOrNothingChanged)
{
    Branch()->SetText("the brwn fox");
    CSCManager::GetInstance()->CheckSpellingAsYouType(false);
    Paint();
    EXPECT_TRUE(Branch()->IsChecked()); // still due
    // The two position pointers may be null when only the word is wanted.
    EXPECT_TRUE(Branch()->GetHotWordPositions(CPoint(0, 0), nullptr, nullptr).IsEmpty());

    CSCManager::GetInstance()->CheckSpellingAsYouType(true);
    Paint();
    ASSERT_EQ(Misspelt(Branch()), std::vector<std::string>{"brwn"});
    // The flag drops to false once a paint has checked the text, so false stands for done here.
    EXPECT_FALSE(Branch()->IsChecked());
    // A repaint of an unchanged text checks nothing again.
    Paint();
    EXPECT_FALSE(Branch()->IsChecked());
    // Marks kept from before are not drawn once spelling is off: no red under the word.
    CSCManager::GetInstance()->CheckSpellingAsYouType(false);
    Paint();
    // The mark from the earlier check is still kept, and it shows where the red would be. The loop
    // probes from one pixel above its lower edge to three below.
    const Gdiplus::RectF mark = Branch()->GetMarkRects().front();
    const Gdiplus::Point at = m_pDocument->VDocToPaper(Gdiplus::Point(
        static_cast<int>(mark.X + mark.Width / 2), static_cast<int>(mark.Y + mark.Height)));
    for (int dy = -1; dy <= 3; ++dy)
        EXPECT_NE(PixelAt(at.X, at.Y + dy) & 0xFFFFFF, 0x0000FFu) << dy;
}

TEST_F(TextViewSpellingTest, MarksFollowTheWordsAtEveryZoomAndTheWaveStaysTwoPixelsHigh)
{
    Branch()->SetText("the brwn fox");
    Zoom(100);
    ASSERT_EQ(Branch()->GetMarkRects().size(), 1u);
    // Measured at 100 percent and used as the yardstick for both rounds of the loop.
    const Gdiplus::RectF at100 = Branch()->GetMarkRects().front();
    const CGDIRect bounds = Branch()->GetBoundingRect();
    // The word lies inside the text, past "the " and before " fox".
    EXPECT_GT(at100.X, bounds.left + 5);
    EXPECT_LT(at100.X + at100.Width, bounds.right - 5);
    EXPECT_GE(at100.Y, bounds.top - 1);
    EXPECT_LE(at100.Y + at100.Height, bounds.bottom + 1);

    for (int nZoom : {100, 200}) {
        SCOPED_TRACE(nZoom);
        Zoom(nZoom);
        ASSERT_EQ(Branch()->GetMarkRects().size(), 1u);
        const Gdiplus::RectF mark = Branch()->GetMarkRects().front();
        // Map units: the same place at every zoom, within the rounding of the glyphs.
        EXPECT_NEAR(mark.X, at100.X, 1.5);
        EXPECT_NEAR(mark.Width, at100.Width, 2.5);
        // On screen the red band starts right under the word and is two pixels high: a zigzag
        // whose two rows each have two red pixels in every four, never in the same column.
        const Gdiplus::Point under = m_pDocument->VDocToPaper(
            Gdiplus::Point(static_cast<int>(mark.X + mark.Width / 2),
                           static_cast<int>(mark.Y + mark.Height + 0.99f)));
        // Looks at seven rows around the mark's lower edge, eight pixels wide, which is two full
        // waves of four. Red is 0x0000FF because a COLORREF keeps red in its low byte; the mask
        // drops the top byte.
        std::vector<std::string> rows;
        for (int dy = -2; dy <= 4; ++dy) {
            std::string row;
            for (int dx = 0; dx < 8; ++dx)
                row += (PixelAt(under.X + dx, under.Y + dy) & 0xFFFFFF) == 0x0000FF ? 'R' : '.';
            // Rows without any red are left out, so the number of rows kept is the height of the
            // wave.
            if (row != "........")
                rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), 2u) << ::testing::PrintToString(rows);
        // Each column must be red in exactly one of the two rows. "RR..RR.." over "..RR..RR"
        // passes, while two equal rows would fail in every column.
        for (int x = 0; x < 8; ++x)
            EXPECT_NE(rows[0][x] == 'R', rows[1][x] == 'R') << ::testing::PrintToString(rows);
        // Four in the first row leave the other four columns to the second, so that row needs no
        // count of its own.
        EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), 'R'), 4);
    }
    // Taken after the loop, so the picture shows the last zoom, 200 percent.
    const std::string path = SpellingOutputFolder() + "/textview-spelling-200.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pView->GetSafeHwnd(), path.c_str())) << path;
}

TEST_F(TextViewSpellingTest, APointOnAMarkGivesTheWordAndItsRange)
{
    Branch()->SetText("the brwn fox");
    Paint();
    ASSERT_EQ(Branch()->GetMarkRects().size(), 1u);
    const Gdiplus::RectF mark = Branch()->GetMarkRects().front();
    int nStart = -1;
    int nEnd = -1;
    const CString word = Branch()->GetHotWordPositions(
        CPoint(static_cast<int>(mark.X + 1), static_cast<int>(mark.Y + mark.Height / 2)), &nStart,
        &nEnd);
    EXPECT_EQ(std::string(word), "brwn");
    // "the " takes offsets 0 to 3, so the word starts at 4; the end, 4 + 4 = 8, is the offset just
    // past its last letter.
    EXPECT_EQ(nStart, 4);
    EXPECT_EQ(nEnd, 8);
    // Beside the mark there is no word.
    EXPECT_TRUE(Branch()
                    ->GetHotWordPositions(CPoint(static_cast<int>(mark.X + mark.Width + 2),
                                                 static_cast<int>(mark.Y + mark.Height / 2)),
                                          &nStart, &nEnd)
                    .IsEmpty());
}

TEST_F(TextViewSpellingTest, FindOffsets)
{
    struct Case
    {
        const char* pszText;
        const char* pszFind;
        DWORD nFlags;
        std::vector<int> starts;
    };
    // In "foxes and a fox" the plain search finds 0 and 12, and FR_WHOLEWORD drops the 0 because
    // "fox" is only part of "foxes" there.
    const Case cases[] = {
        {"brown fox, Brown dog", "brown", 0, {0, 11}},
        {"brown fox, Brown dog", "brown", FR_MATCHCASE, {0}},
        {"foxes and a fox", "fox", 0, {0, 12}},
        {"foxes and a fox", "fox", FR_WHOLEWORD, {12}},
        {"the lazy dog", "cat", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText + std::string(" / ") + c.pszFind);
        // The last match of the case before has left the editor open on the old text.
        CloseEditor();
        Branch()->SetText(c.pszText);
        CFindReplaceDlg* pDialog = TextDialog(c.pszFind, "", c.nFlags, true);
        std::vector<int> starts;
        // Only the first call restarts the search, and the later ones go on from the last match.
        // The limit of five ends the loop if the search should keep finding the same place.
        for (bool bRestart = true; Branch()->FindNext(pDialog, bRestart) && starts.size() < 5;
             bRestart = false)
            starts.push_back(Branch()->GetFoundStart());
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(TextViewSpellingTest, AMatchOpensTheEditorOnTheWordWithCheckAsYouType)
{
    Branch()->SetText("the brwn fox");
    Settle();
    CFindReplaceDlg* pDialog = TextDialog("fox", "", 0, true);
    ASSERT_TRUE(Branch()->FindNext(pDialog, true));
    // Lets the messages that belong to the opening of the editor run before its state is looked
    // at.
    Pump();
    ASSERT_NE(Editing(), nullptr);
    ASSERT_TRUE(Editing()->IsEditing());
    CEditPopup& editor = Editing()->GetEditor().GetEditor();
    // While the editor is open the view checks the editor's window; after closing both links must
    // be null again, or the view would hold on to a window that is no longer in use.
    EXPECT_EQ(Branch()->GetBgChkHWND(), editor.GetSafeHwnd());
    EXPECT_EQ(editor.GetSpellEngine(), static_cast<CTvSe*>(Branch()));
    long nStart = -1;
    long nEnd = -1;
    editor.GetSel(nStart, nEnd);
    // "the brwn " is 9 characters long, so "fox" is selected from 9 up to, but not including, 12.
    EXPECT_EQ(nStart, 9);
    EXPECT_EQ(nEnd, 12);
    // The view's spelling state sees the map view's messages only while the editor is open.
    EXPECT_EQ(Branch()->GetMsgHookManager(), static_cast<CMsgHookManager*>(m_pView));
    CloseEditor();
    EXPECT_EQ(Branch()->GetBgChkHWND(), nullptr);
    EXPECT_EQ(Branch()->GetMsgHookManager(), nullptr);
    EXPECT_EQ(mapviewtest::TextOf(Child(Main(), 0)), "the brwn fox");
}

TEST_F(TextViewSpellingTest, ReplacingGoesOnAfterTheReplacement)
{
    Branch()->SetText("colour colour");
    CFindReplaceDlg* pDialog = TextDialog("colour", "col", 0, true);
    ASSERT_TRUE(Branch()->FindNext(pDialog, true));
    // The match is remembered by the view and not by the editor, so it can still be replaced once
    // the editor is closed.
    CloseEditor();
    ASSERT_TRUE(Branch()->ReplaceCurrent(pDialog));
    EXPECT_EQ(std::string(Branch()->GetText()), "col colour");
    // A shorter replacement must not make the search skip the next match.
    ASSERT_TRUE(Branch()->FindNext(pDialog, false));
    // The old match ended at 6, but after the shorter "col" the next word begins at 4. A search
    // that went on from 6 would miss it.
    EXPECT_EQ(Branch()->GetFoundStart(), 4);
    CloseEditor();
    ASSERT_TRUE(Branch()->ReplaceCurrent(pDialog));
    EXPECT_EQ(std::string(Branch()->GetText()), "col col");
    // Without a restart the search stops at the end instead of wrapping round to the start.
    EXPECT_FALSE(Branch()->FindNext(pDialog, false));
}

// Which "Look in" boxes let node texts and floating comments be found and changed.
TEST_F(TextViewSpellingTest, LookInBoxes)
{
    // Created by its type name and given no node, so it plays the floating comment.
    auto* pNote = m_pDocument->CreateTypedObject<CNoteText>("CNoteTextView");
    ASSERT_NE(pNote, nullptr);
    struct Case
    {
        bool bBranch;
        bool bFloating;
        bool bTextReplaced;
        bool bNoteFound;
        bool bNoteReplaced;
    };
    // The second row is the telling one: with only the floating box ticked the note is found but
    // not replaced. Replacing in it takes both boxes, while a node text needs only its own.
    const Case cases[] = {
        {true, true, true, true, true},
        {false, true, false, true, false},
        {true, false, true, false, false},
        {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bBranch) + std::to_string(c.bFloating));
        CloseEditor();
        Branch()->SetText("a brwn fox");
        pNote->SetText("a brwn dog");
        CFindReplaceDlg* pDialog = TextDialog("brwn", "brown", 0, c.bBranch, c.bFloating);
        EXPECT_EQ(Branch()->FindNext(pDialog, true), c.bBranch);
        CloseEditor();
        EXPECT_EQ(Branch()->ReplaceAll(pDialog), c.bTextReplaced ? 1 : 0);
        EXPECT_EQ(pNote->ReplaceAll(pDialog), c.bNoteReplaced ? 1 : 0);
        EXPECT_EQ(std::string(pNote->GetText()), c.bNoteReplaced ? "a brown dog" : "a brwn dog");
        // ReplaceAll may have corrected the note, so the misspelling is put back to give FindNext
        // something to find.
        pNote->SetText("a brwn dog");
        EXPECT_EQ(pNote->FindNext(pDialog, true), c.bNoteFound);
        EXPECT_EQ(pNote->ReplaceCurrent(pDialog), c.bNoteReplaced);
    }
    // The test created the note itself, so it also deletes it.
    pNote->Delete();
}

TEST_F(TextViewSpellingTest, TheStoredFormKeepsTheModelsTypesAndProperties)
{
    Branch()->SetText("the brwn fox");
    // Font and alignment are set by hand, so that the comparison after reopening covers values
    // chosen here.
    CFontInfo font("Arial", 14, 1);
    Branch()->SetFontInfo(&font);
    Branch()->SetStringAlignment(0);
    // The document makes the spelling class for the stored name, and the object must still report
    // that name, because it is what goes into the file.
    auto* pNote = m_pDocument->CreateTypedObject<CTextView>("CNoteTextView");
    ASSERT_NE(dynamic_cast<CNoteText*>(pNote), nullptr);
    EXPECT_EQ(std::string(pNote->GetType()), "CNoteTextView");
    // Removed before the map is saved, so the file holds only the map's own texts.
    pNote->Delete();
    EXPECT_EQ(std::string(Branch()->GetType()), "CTextView");
    m_pDocument->UpdateDirtyObjects();
    CString before;
    ASSERT_TRUE(Branch()->GetProperties(before));

    const std::string path =
        (std::filesystem::temp_directory_path() / "textview-spelling.ndm").string();
    ASSERT_TRUE(m_pDocument->OnSaveDocument(path.c_str()));
    CMindMapDoc reopened;
    // The document is a local variable; with this flag left on, MFC would delete it when it is
    // closed.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    // The map is fully read by now, so the file can go before an assertion ends the test early.
    std::filesystem::remove(path);
    auto* pRoot = dynamic_cast<CBaseNode*>(reopened.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(pRoot->GetSubNodes().size(), 1u);
    // The way down is document root, main topic, first branch, the same place as Branch() in the
    // saved map.
    CNodeText* pLoaded = TextView(Child(pRoot->GetSubNodes().front(), 0));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(std::string(pLoaded->GetType()), "CTextView");
    CString after;
    ASSERT_TRUE(pLoaded->GetProperties(after));
    // Comparing the whole property string catches a value that was lost, added or changed on the
    // way.
    EXPECT_EQ(std::string(after), std::string(before));
    EXPECT_EQ(pLoaded->GetStringAlignment(), 0);
    // A loaded text is due to be checked at its first draw.
    EXPECT_TRUE(pLoaded->IsChecked());
}

TEST_F(TextViewSpellingTest, ATextIsCutToTheLimit)
{
    Branch()->SetText(CString('a', 1500));
    EXPECT_EQ(Branch()->GetText().GetLength(), 1024);
    // Never inside a character of several bytes.
    CString accented = CString('a', 1023) + "\xC3\xA9";
    // 1023 letters and one two-byte character make 1025 bytes. A cut at 1024 would keep only its
    // first byte, so the whole character is dropped.
    Branch()->SetText(accented);
    EXPECT_EQ(Branch()->GetText().GetLength(), 1023);
}

} // namespace
} // namespace wrappertest

namespace wrappertest {
namespace {

using speller::test::ItemText;
using speller::test::ModalScript;

// Puts "brwn" into the main topic as well as the first branch and leaves the second branch
// correct. This way a test can tell a correction of one text from one that reaches the whole map,
// and can also check a text that needs no question.
class TextViewCheckTest : public TextViewSpellingTest
{
protected:
    void SetUp() override
    {
        TextViewSpellingTest::SetUp();
        mapviewtest::SetText(Main(), "brwn centre");
        Branch()->SetText("the brwn fox");
        mapviewtest::SetText(Child(Main(), 1), "a lazy dog");
        Settle();
        // Without an active view the check passes over mistakes, so the dialog would not appear.
        SetActiveView(m_pView);
    }
};

TEST_F(TextViewCheckTest, TheSpellingDialogCorrectsAClosedText)
{
    std::string problem;
    ModalScript script([&](HWND dialog) {
        problem = ItemText(dialog, IDC_PROBLEM_TEXT).GetString();
        speller::test::Click(dialog, IDC_CHANGE);
    });
    // The result tells a walk over the map to go on; it is true after a correction as well as for
    // a text without mistakes.
    EXPECT_TRUE(Branch()->CheckSpelling(m_pDocument));
    EXPECT_EQ(script.Ran(), 1);
    EXPECT_EQ(problem, "the brwn fox");
    EXPECT_EQ(std::string(Branch()->GetText()), "the brown fox");
    // The check has selected the text view itself, not its node.
    EXPECT_EQ(m_pDocument->GetAt(1), static_cast<CDisplayableObject*>(Branch()));
    EXPECT_EQ(UndoNames().front(), "Name changed the brown fox")
        << ::testing::PrintToString(UndoNames());
    // A correct text asks nothing.
    EXPECT_TRUE(TextView(Child(Main(), 1))->CheckSpelling(m_pDocument));
    EXPECT_EQ(script.Ran(), 1);
}

TEST_F(TextViewCheckTest, ChangeAllWhileEditingCommitsReplacesEverywhereAndReopens)
{
    static_cast<CSelectSet*>(m_pDocument)->Clear(false);
    // The edit command works on the selection, so the branch has to be the only thing selected.
    m_pDocument->ToggleSelect(Child(Main(), 0), true);
    Command(ID_STATE_EDIT_TEXT);
    Pump();
    ASSERT_TRUE(Editing()->IsEditing());
    ASSERT_EQ(Branch()->GetBgChkHWND(), Editing()->GetEditor().GetEditor().GetSafeHwnd());
    bool bPausedDuringDialog = false;
    // The first dialog is answered with Change All. Should another one follow, it is cancelled so
    // that the check can end; the number of dialogs is not tested here.
    ModalScript script({[&](HWND dialog) {
                            bPausedDuringDialog = Editing()->GetEditor().GetEditor().IsPaused();
                            speller::test::Click(dialog, IDC_CHANGE_ALL);
                        },
                        [&](HWND dialog) { speller::test::Click(dialog, IDCANCEL); }});
    long nPosition = 0;
    Branch()->CheckTextCtrl(m_pView, &nPosition, true, false);
    Pump();
    EXPECT_TRUE(bPausedDuringDialog);
    // The main topic was not being edited, so its new text shows that the replacement went beyond
    // the open editor.
    EXPECT_EQ(mapviewtest::TextOf(Main()), "brown centre");
    EXPECT_EQ(std::string(Branch()->GetText()), "the brown fox");
    // The editor is open again, on the corrected text, and no longer paused.
    ASSERT_TRUE(Editing()->IsEditing());
    EXPECT_FALSE(Editing()->GetEditor().GetEditor().IsPaused());
    CString typed;
    // Read from the editor's window, since the view's own text would not show whether the editor
    // was refilled.
    Editing()->GetEditor().GetEditor().GetWindowText(typed);
    EXPECT_EQ(std::string(typed), "the brown fox");
    // The handle is asked for again instead of being kept from before, because the editor was
    // closed and reopened in between.
    EXPECT_EQ(Branch()->GetBgChkHWND(), Editing()->GetEditor().GetEditor().GetSafeHwnd());
    EXPECT_EQ(UndoNames().front(), "Replace All");
    CloseEditor();
}

// Views that are never drawn are never checked: a large map costs no spelling on load.
TEST_F(TextViewCheckTest, OnlyDrawnTextsAreChecked)
{
    CBaseNode* pFar = Child(Main(), 1);
    // Each new node hangs on the one before, so the chain of 40 leads further and further away
    // from the branch that Zoom brings into view.
    for (int i = 0; i < 40; ++i)
        pFar = AddNode(pFar, "far brwn " + std::to_string(i));
    m_pDocument->UpdateDirtyObjects();
    Zoom(100);
    int nChecked = 0;
    int nDue = 0;
    for (CTextView* pView : ObjectsOf<CTextView>()) {
        auto* pSpelling = dynamic_cast<CNodeText*>(pView);
        // Every text in the map has to be of the spelling class, including those the document made
        // for new nodes.
        ASSERT_NE(pSpelling, nullptr);
        (pSpelling->IsChecked() ? nDue : nChecked) += 1;
    }
    // The bounds are loose on purpose of the layout: how many nodes fit into the window may vary,
    // but some texts must have been checked and more than 20 must still be waiting.
    EXPECT_GT(nChecked, 0);
    EXPECT_GT(nDue, 20);
}

} // namespace
} // namespace wrappertest
