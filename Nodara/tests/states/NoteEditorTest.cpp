// The note editor bar on a map view: notes opened from the selection, stored back as one undo
// step, created, titled and removed; the text editor state's keys and spelling offsets; and the
// rich-text wrapper's search, replacement and saved form.

#include "../document/TestMap.h"
#include "WrapperFixture.h"
#include "document/InternalTextObjectResWrapT.h"
#include "editing/BulletsDialog.h"
#include "editing/DialogLink.h"
#include "editing/TableBorderDlg.h"
#include "editing/TextEditControlBar.h"
#include "editing/TextEditTablePicker.h"
#include "res/EditingRes.h"
#include "states/StateTextEditor.h"

#include <NdBase/InternalTextObjectRes.h>
#include <Vault/POM.h>

#include <ter32.h>
#include <ter32test.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace noteeditortest {

using wrappertest::WrapperTest;

/// The application as the document sees it, with a hidden editor of its own.
class NoteApp : public doctest::CFakeApp
{
public:
    // Returns null until SetUp has created the hidden editor and stored its address.
    CTEditWnd* GetHiddenTextEditor() override { return m_pHidden; }
    // Not owned: it points at the fixture's m_hidden.
    CTEditWnd* m_pHidden = nullptr;
};

/// The bar with its dialogs answered by the test: an answer fills in the dialog as a person
/// would and gives its result; without one the dialog runs as in the program.
class AnsweringBar : public CTextEditControlBar
{
public:
    // Gets the dialog before it would be shown and returns IDOK or IDCANCEL for it. Tests cast the
    // dialog to the class they expect, then read its fields and change them. When empty, the bar's
    // own RunModal is used.
    std::function<INT_PTR(CDialog&)> m_answer;
    std::function<INT_PTR(CTextEditTablePicker&)> m_pick;
    std::function<CString()> m_pictureFile;
    // Counts pictures, dialogs and table pickers together, cancelled ones included, so a test can
    // also prove that nothing was asked.
    int m_nAsked = 0;

protected:
    // An empty string from m_pictureFile plays the part of a cancelled file dialog. The extension
    // matters to the base class alone.
    CString AskPastedPictureFile(const CString& extension) override
    {
        ++m_nAsked;
        return m_pictureFile ? m_pictureFile()
                             : CTextEditControlBar::AskPastedPictureFile(extension);
    }
    INT_PTR RunModal(CDialog& dialog) override
    {
        ++m_nAsked;
        return m_answer ? m_answer(dialog) : CTextEditControlBar::RunModal(dialog);
    }
    INT_PTR RunTablePicker(CTextEditTablePicker& picker, int x, int y) override
    {
        ++m_nAsked;
        // The drop position is stored in the picker before the answer runs, so a test can read
        // from the picker where it would have appeared.
        picker.m_x = x;
        picker.m_y = y;
        return m_pick ? m_pick(picker) : CTextEditControlBar::RunTablePicker(picker, x, y);
    }
};

// Fixture that joins a map view, a live note bar and a hidden editor. Tests select nodes to open
// notes in the bar, type into its editor, and select another node to make the bar store what was
// typed.
class NoteEditorTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        SetActiveView(m_pView);
        // The bar's toolbar and menu are the program's resources.
        m_hPreviousResources = AfxGetResourceHandle();
        // The previous handle was saved just above and has to go back in TearDown, since the
        // resource handle is shared by the whole module.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        ASSERT_TRUE(m_bar.Create("Text Note Editor", m_pMainFrame, CRect(0, 0, 600, 200), TRUE,
                                 33389, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
        // The bar is reached through GetInstance, so the tests make sure that it is the answering
        // one.
        ASSERT_EQ(CTextEditControlBar::GetInstance(), &m_bar);
        ASSERT_TRUE(
            m_hidden.Create(nullptr, "hidden", WS_CHILD, CRect(0, 0, 3000, 100), &m_parent, 9877));
        // The editor window exists before the application hands it out, and the application is
        // complete before the document gets it.
        m_app.m_pHidden = &m_hidden;
        SetDocumentApp(&m_app);
        // The states were made before the bar: the editor state reports to it now.
        State<CStateTextEditor>()->SyncWithSelection();
        Settle();
    }
    void TearDown() override
    {
        // The document lets go of the application first, so that it cannot reach m_app or the
        // hidden editor while the windows are being destroyed.
        SetDocumentApp(nullptr);
        if (m_pView && m_pView->GetSafeHwnd())
            m_pView->DestroyWindow();
        // An MFC view deletes itself along with its window, so the pointer must not be used after
        // DestroyWindow.
        m_pView = nullptr;
        // The bar goes after the view, which may still refer to it through its states. The handle
        // test covers a SetUp that stopped before creating the window.
        if (m_bar.GetSafeHwnd())
            m_bar.DestroyWindow();
        if (m_hidden.GetSafeHwnd())
            m_hidden.DestroyWindow();
        AfxSetResourceHandle(m_hPreviousResources);
    }

    HWND Editor() { return m_bar.GetEditor().m_hWnd; }
    // Inserts at the caret, so tests place the caret or a selection first. The ASSERT leaves this
    // helper and not the calling test.
    void Type(const char* text) { ASSERT_TRUE(Ordinal82(Editor(), text, -1, -1, TRUE)); }
    /// Selects the node alone, as a click does, and lets the notices arrive.
    void SelectOnly(CBaseNode* pNode)
    {
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);
        m_pDocument->ToggleSelect(pNode, true);
        // The bar learns of the new selection from the notices pumped here. Storing the note shown
        // before happens along with this, which is why many tests select another node in order to
        // save.
        Pump();
    }
    // Returns the node's notes in the order of its resource list; the list is empty when it has
    // none. The pointers remain the node's.
    static std::vector<CInternalTextObjectRes*> NotesOf(CBaseNode* pNode)
    {
        std::vector<CInternalTextObjectRes*> notes;
        for (CObjectRes* pObject : pNode->GetResourceList())
            if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject))
                notes.push_back(pNote);
        return notes;
    }
    // Returns the bar's text line by line with the line ends kept, so a last line reads "milk\r\n"
    // even when no return was typed.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (LONG i = 0; i < m_bar.GetLineCount(); ++i)
            lines.emplace_back(m_bar.GetLineText(i).GetString());
        return lines;
    }
    CBaseNode* Branch(int n) { return Child(Main(), n); }
    /// A note with a text made in the hidden editor, attached to the node.
    CInternalTextObjectRes* NoteWith(CBaseNode* pNode, const char* text)
    {
        // Objects are made through the document, so the note gets the class that the document's
        // factory chooses; NoteWrapperTest depends on that.
        auto* pNote =
            m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
        // Loading a null block empties the hidden editor; otherwise the text of an earlier note
        // would end up in this one.
        Ordinal31(m_hidden.m_hWnd, nullptr, 0, FALSE, FALSE);
        Ordinal82(m_hidden.m_hWnd, text, -1, -1, FALSE);
        // The format has to be chosen before the block is fetched, because the note's TER data is
        // expected in the editor's native form.
        Ordinal48(m_hidden.m_hWnd, TER_FORMAT_NATIVE);
        LONG size = 0;
        HGLOBAL block = Ordinal30(m_hidden.m_hWnd, &size);
        // The block stays locked while the note reads it and is freed here afterwards, since this
        // function is the one that asked for it.
        pNote->SetInternalTextTER(static_cast<const BYTE*>(GlobalLock(block)), size);
        GlobalUnlock(block);
        GlobalFree(block);
        // The label starts out equal to the text. Tests that need to tell label matches from text
        // matches set another one.
        pNote->SetText(text);
        pNode->AddResourceObject(pNote);
        return pNote;
    }

    NoteApp m_app;
    HINSTANCE m_hPreviousResources = nullptr;
    CTEditWnd m_hidden{1};
    AnsweringBar m_bar;
};

TEST_F(NoteEditorTest, ANewNoteIsCreatedTitledAndStoredAsOneStep)
{
    SelectOnly(Branch(0));
    EXPECT_TRUE(m_bar.GetEditor().IsWindowEnabled());
    EXPECT_EQ(m_bar.GetNode(), Branch(0));
    // A node without a note gives an enabled, empty editor and no text object. The object is made
    // when the bar leaves the node and not when typing starts.
    EXPECT_EQ(m_bar.GetTextObject(), nullptr);
    Type("Shopping list for the weekend trip\r\nmilk");

    SelectOnly(Branch(1));
    const std::vector<CInternalTextObjectRes*> notes = NotesOf(Branch(0));
    // An ASSERT, since notes[0] is used from here on.
    ASSERT_EQ(notes.size(), 1u);
    // The title comes from the first line. Its first 22 characters end with the space after "the",
    // so it is cut there and gets three dots.
    EXPECT_STREQ(notes[0]->GetText(), "Shopping list for the...");
    EXPECT_GT(notes[0]->GetInternalTextTERSize(), 0);
    EXPECT_EQ(UndoNames().front(), "Create text note");
    EXPECT_EQ(m_bar.GetNode(), Branch(1));
    EXPECT_TRUE(m_bar.GetEditor().IsEmpty());

    // Back to the note: its text, and an unedited switch records nothing.
    const size_t steps = UndoNames().size();
    SelectOnly(Branch(0));
    EXPECT_EQ(m_bar.GetTextObject(), notes[0]);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Shopping list for the weekend trip\r\n", "milk\r\n"}));
    m_bar.SetTextObject(m_pDocument, Branch(0), notes[0]); // the same note again: nothing
    SelectOnly(Branch(1));
    // Opening a note and leaving it without an edit adds no undo step, and neither does setting
    // the same note a second time.
    EXPECT_EQ(UndoNames().size(), steps);

    // An edit is "Edit text note"; the title stays what it was.
    SelectOnly(Branch(0));
    Ordinal17(Editor(), 0, 0, FALSE);
    Type("Weekend: ");
    SelectOnly(Branch(1));
    EXPECT_EQ(UndoNames().front(), "Edit text note");
    // The first line now begins with "Weekend: ", yet the title is unchanged: it is made when the
    // note is created and not when it is edited.
    EXPECT_STREQ(notes[0]->GetText(), "Shopping list for the...");

    // Undo takes the edit back, and the bar shows what the note holds again.
    SelectOnly(Branch(0));
    m_pDocument->Undo(1);
    // The note is open in the bar during the undo, and the bar reloads it while the messages are
    // pumped.
    Pump();
    EXPECT_EQ(Lines()[0], "Shopping list for the weekend trip\r\n");
}

TEST_F(NoteEditorTest, AnEmptiedNoteLeavesItsNodeAndAnEmptyNewNoteIsNoNote)
{
    CInternalTextObjectRes* pNote = NoteWith(Branch(0), "gone soon");
    Settle();
    SelectOnly(Branch(0));
    // Makes sure the editor holds this note before its text is deleted.
    ASSERT_EQ(m_bar.GetTextObject(), pNote);
    // Selects columns 0 to 9 of the first line, which is the whole of "gone soon"; the next call
    // deletes the selection.
    Ordinal16(Editor(), 0, 0, 0, 9, FALSE);
    ASSERT_TRUE(Ordinal161(Editor(), TRUE));
    SelectOnly(Branch(1));
    // Storing an emptied note removes it from the node instead of keeping a note without text.
    EXPECT_TRUE(NotesOf(Branch(0)).empty());

    // A new note for a node that is left empty makes no object.
    SelectOnly(Branch(1));
    SelectOnly(Main());
    EXPECT_TRUE(NotesOf(Branch(1)).empty());
}

TEST_F(NoteEditorTest, LeavingTheBarStoresTheNoteAsEditTextNote)
{
    CInternalTextObjectRes* pNote = NoteWith(Branch(0), "first");
    Settle();
    SelectOnly(Branch(0));
    // Column 5 is the end of "first", so the typed text is appended.
    Ordinal17(Editor(), 0, 5, FALSE);
    Type(" second");
    m_bar.m_bActive = TRUE; // the focus was in the bar
    m_pView->SetFocus();
    // Called directly because no idle loop runs in the test. With the bar marked active and the
    // focus now in the view, this call is where the bar finds out that it was left; the selection
    // does not change.
    m_bar.OnUpdateCmdUI(nullptr, FALSE);
    EXPECT_EQ(UndoNames().front(), "Edit text note");
    // The block stored is what the editor holds.
    CTEditWnd check;
    ASSERT_TRUE(check.Create(nullptr, "", WS_CHILD, CRect(0, 0, 300, 100), &m_parent, 1));
    Ordinal31(check.m_hWnd, nullptr, 0, FALSE, FALSE);
    // The loader takes a global memory handle, so the note's bytes are copied into a block of
    // their own, which is freed after loading.
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(pNote->GetInternalTextTERSize()));
    std::memcpy(GlobalLock(block), pNote->GetInternalTextTER(),
                static_cast<size_t>(pNote->GetInternalTextTERSize()));
    GlobalUnlock(block);
    ASSERT_TRUE(Ordinal31(check.m_hWnd, block, pNote->GetInternalTextTERSize(), FALSE, FALSE));
    GlobalFree(block);
    // The first 12 characters are exactly "first second", so the comparison leaves out the line
    // end.
    EXPECT_EQ(check.GetLine(0).substr(0, 12), u"first second");
}

TEST_F(NoteEditorTest, ALegacyRtfNoteOpensFromItsTextAndIsStoredInTheOwnFormat)
{
    auto* pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    // Fills the legacy RTF slot and no TER data, so the bar has to read the note from RTF.
    pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Old {\\b bold} note\\par}");
    Branch(0)->AddResourceObject(pNote);
    Settle();
    SelectOnly(Branch(0));
    EXPECT_EQ(Lines()[0], "Old bold note\r\n");
    Ordinal17(Editor(), 0, 0, FALSE);
    Type("An ");
    SelectOnly(Branch(1));
    // The edit makes the bar store the note. From then on the TER block holds the text and the
    // legacy copy is gone, so the two cannot disagree.
    EXPECT_EQ(pNote->GetInternalRTFLegacyText(), nullptr);
    EXPECT_GT(pNote->GetInternalTextTERSize(), 0);
}

TEST_F(NoteEditorTest, TitlesAreCutAtASpaceOrAtTwentyTwoCharacters)
{
    // The limit is 22 characters before the dots. Exactly 22 stay whole, and 34 are cut at the
    // last space that fits. In "Two words:separated..." a space as early as index 3 is not used,
    // so the cut falls at 22. The control character 0x0F becomes a space.
    const struct
    {
        const char* line;
        const char* title;
    } cases[] = {
        {"Short title", "Short title"},
        {"Exactly twenty-two ch.", "Exactly twenty-two ch."},
        {"Shopping list for the weekend trip", "Shopping list for the..."},
        {"Supercalifragilisticexpialidocious", "Supercalifragilisticex..."},
        {"Two words:separatedbyonlyacolon", "Two words:separatedbyo..."},
        {"tab\x0fmark", "tab mark"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CTextEditControlBar::MakeTitle(c.line), c.title) << c.line;
}

TEST_F(NoteEditorTest, ReplacementsEndAtTheirFirstReturn)
{
    // The text from the return onwards is dropped and 0x15, the editor's paragraph end, takes its
    // place. Text without a return comes back unchanged and gets no such mark.
    EXPECT_STREQ(CTextEditControlBar::CutAtReturn("one\r\ntwo"), "one\x15");
    EXPECT_STREQ(CTextEditControlBar::CutAtReturn("plain"), "plain");
}

TEST_F(NoteEditorTest, TheRulerIsRememberedInTheProfile)
{
    SelectOnly(Branch(0)); // the ruler is switched while a note is open
    const bool bShown = m_bar.GetEditor().IsCommandChecked(TER_CMD_RULER);
    EXPECT_TRUE(bShown); // the default
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_RULER, 0);
    EXPECT_FALSE(m_bar.GetEditor().IsCommandChecked(TER_CMD_RULER));
    // The default of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "TextEditor_show_ruler", -1), 0);

    // A new bar starts as the profile says.
    CTextEditControlBar second;
    ASSERT_TRUE(second.Create("second", m_pMainFrame, CRect(0, 0, 300, 100), TRUE, 1,
                              WS_CHILD | CBRS_BOTTOM));
    EXPECT_FALSE(second.GetEditor().IsCommandChecked(TER_CMD_RULER));
    second.DestroyWindow();
    // Switches the ruler on again, which checks the other direction and leaves the profile at the
    // value the test began with.
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_RULER, 0);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "TextEditor_show_ruler", -1), 1);
}

TEST_F(NoteEditorTest, SeveralSelectedObjectsDisableTheBar)
{
    SelectOnly(Branch(0));
    m_pDocument->ToggleSelect(Branch(1), true);
    Pump();
    EXPECT_FALSE(m_bar.GetEditor().IsWindowEnabled());
    // With two objects selected the bar belongs to neither of them, so it drops its node as well
    // as disabling the editor.
    EXPECT_EQ(m_bar.GetNode(), nullptr);
}

TEST_F(NoteEditorTest, F8MovesBetweenMapAndNoteAndCtrlF8StartsANewNote)
{
    CInternalTextObjectRes* pNote = NoteWith(Branch(0), "existing");
    Settle();
    SelectOnly(Branch(0));
    auto* pState = State<CStateTextEditor>();
    Key(VK_F8);
    EXPECT_TRUE(pState->IsActive());
    EXPECT_EQ(m_bar.GetTextObject(), pNote);
    // The same key works both ways: from the map it enters the note, and from the note it puts the
    // focus back in the view.
    Key(VK_F8);
    EXPECT_EQ(::GetFocus(), m_pView->GetSafeHwnd());

    SelectOnly(Branch(0));
    EXPECT_FALSE(pState->IsActive());
    KeyWith(VK_CONTROL, VK_F8);
    EXPECT_EQ(m_bar.GetNode(), Branch(0));
    // The node already has a note, but none is attached to the bar: what is typed now would become
    // a second note and leave "existing" alone.
    EXPECT_EQ(m_bar.GetTextObject(), nullptr);
    EXPECT_TRUE(m_bar.GetEditor().IsEmpty());
}

TEST_F(NoteEditorTest, ListButtonsMakeTakeAndTurnListsInOneStepEach)
{
    SelectOnly(Branch(0));
    Type("alpha\r\nbeta");
    struct Info
    {
        BOOL in = 0, bullet = 0;
        int level = 0;
        std::string text;
        // The defaulted comparison lets EXPECT_EQ check the whole list state at once.
        bool operator==(const Info&) const = default;
    };
    // Reads the list state at the caret: whether it is in a list, whether that is a bullet, the
    // level, and the bullet character or number pattern.
    auto info = [&] {
        Info i;
        int override = 0;
        char text[32] = {};
        Ordinal581(Editor(), &i.in, &i.bullet, &i.level, &override, text);
        i.text = text;
        return i;
    };
    auto command = [&](UINT id) { m_bar.SendMessage(WM_COMMAND, id, 0); };
    Ordinal16(Editor(), 0, 0, 1, 2, FALSE);
    command(ID_NOTE_BULLETED_LIST);
    EXPECT_EQ(info(), (Info{1, 1, 0, ""})); // the solid round bullet
    EXPECT_TRUE(m_pDocument->IsModified());
    command(ID_NOTE_NUMBERED_LIST);
    EXPECT_EQ(info(), (Info{1, 0, 0, "~1~."}));
    command(ID_NOTE_NUMBERED_LIST);
    // The button for the kind of list already present takes the list away, while the other button
    // turns one kind into the other.
    EXPECT_EQ(info(), (Info{0, 0, 0, ""}));
    // Each press was one undo step of the editor.
    command(ID_NOTE_UNDO);
    // One undo restores the numbering, so removing the list from two paragraphs was a single step.
    EXPECT_EQ(info(), (Info{1, 0, 0, "~1~."}));

    // A bullet at level 2 becomes decimal numbering of that level.
    command(ID_NOTE_NUMBERED_LIST);
    command(ID_NOTE_BULLETED_LIST);
    // Levels count from 0 here.
    ASSERT_TRUE(Ordinal578(Editor(), 2, 0, FALSE));
    EXPECT_EQ(info(), (Info{1, 1, 2, std::string(1, '\x03')}));
    command(ID_NOTE_NUMBERED_LIST);
    // The number in the pattern is the level plus one, so level 2 gives "~3~.".
    EXPECT_EQ(info(), (Info{1, 0, 2, "~3~."}));
}

TEST(NoteBarWords, TheContextMenuWordRunsOverInnerPunctuationButNotHyphensOrSpaces)
{
    // Columns count from 0 and the end is exclusive: column 5 of "say hello there" lies in
    // "hello", which gives 4 to 9. In "well-known" column 6 gives 5 to 10, the part after the
    // hyphen.
    const struct
    {
        std::u16string line;
        int column;
        bool found;
        int start;
        int end;
    } cases[] = {
        {u"say hello there\x15", 5, true, 4, 9},
        {u"say hello there\x15", 3, false, 0, 0}, // white space
        {u"don't stop\x15", 1, true, 0, 5},       // an apostrophe between letters
        {u"well-known fact\x15", 6, true, 5, 10}, // a hyphen bounds the word
        {u"end.\x15", 1, true, 0, 3},             // a period with nothing after it
        {u"a \x18 b\x15", 2, false, 0, 0},        // a picture
        {u"word\x15", 4, false, 0, 0},            // the paragraph end
        {u"x", 5, false, 0, 0},                   // past the line
    };
    for (const auto& c : cases) {
        int start = -1;
        int end = -1;
        const bool found = CTextEditControlBar::FindWord(c.line, c.column, start, end);
        EXPECT_EQ(found, c.found) << c.column;
        // The bounds are compared when a word was both expected and found; otherwise they carry no
        // result.
        if (found && c.found)
            EXPECT_EQ((std::vector<int>{start, end}), (std::vector<int>{c.start, c.end}))
                << c.column;
    }
}

TEST_F(NoteEditorTest, AFileListPastesOnlyItsPictures)
{
    SelectOnly(Branch(0));
    // The upper-case extension is deliberate: recognising a picture must not depend on the case of
    // its name.
    const std::string photo = mapviewtest::WritePicture("photo.JPG", 8);
    const std::string notes = (std::filesystem::path(photo).parent_path() / "notes.txt").string();
    std::ofstream(notes) << "not a picture";
    const std::string bare = (std::filesystem::path(photo).parent_path() / "README").string();
    std::ofstream(bare) << "no extension";
    // The return value is the number of pictures inserted, so the text file and the file without
    // an extension are passed over without failing the call.
    EXPECT_EQ(m_bar.InsertPictureFiles({photo.c_str(), notes.c_str(), bare.c_str()}), 1);
    EXPECT_EQ(Ordinal497(Editor(), TER_INFO_PICTURES), 1);
    std::filesystem::remove(notes);
    std::filesystem::remove(bare);
}

// Spelling offsets of the current line L (visible lengths: previous line P = 10, this line
// V = 8) and where they land in the bar.
TEST(NoteBarOffsets, SpellingRangesMapToTheLinesAroundTheCurrentOne)
{
    const struct
    {
        int start;
        int end;
        int correction;
        bool mapped;
        std::vector<LONG> range; // first line, column, last line, column
    } cases[] = {
        {2, 5, 0, true, {5, 2, 5, 5}},   // within the line
        {0, 8, 0, true, {5, 0, 5, 8}},   // up to its end
        {6, 11, 0, true, {5, 6, 6, 3}},  // across its end
        {9, 12, 0, true, {6, 1, 6, 4}},  // in the next line
        {-3, -1, 0, true, {4, 7, 4, 9}}, // in the previous line
        {-3, 2, 0, true, {4, 7, 5, 2}},  // from the previous line into this one
        {7, 10, 2, true, {5, 5, 5, 8}},  // a replacement moved the previous line's end by 2
        {4, 4, 0, false, {}},            // empty
        {5, 3, 0, false, {}},            // reversed
        {5, 7, 2, true, {5, 3, 5, 5}},   // the correction applies to both ends
        {3, 4, -2, true, {5, 3, 5, 4}},  // a negative correction is not applied
    };
    for (const auto& c : cases) {
        CStateTextEditor::BarRange range;
        // The arguments 10 and 8 are the visible lengths of the previous and the current line, and
        // 5 is the current line's index.
        const bool mapped =
            CStateTextEditor::MapRange(c.start, c.end, 10, 8, c.correction, 5, range);
        EXPECT_EQ(mapped, c.mapped) << c.start << ".." << c.end;
        // A range that was not mapped has no expected columns, so only its result is checked.
        if (mapped && c.mapped)
            EXPECT_EQ((std::vector<LONG>{range.firstLine, range.firstColumn, range.lastLine,
                                         range.lastColumn}),
                      c.range)
                << c.start << ".." << c.end;
    }
}

/// The caret's table cell as (row, column), or (-1, -1) outside a table.
std::vector<int> CaretCell(HWND hEditor)
{
    // The call needs somewhere to put the table, but only the row and column are returned.
    int table = 0, row = -1, column = -1;
    if (!Ordinal351(hEditor, &table, &row, &column))
        return {-1, -1};
    return {row, column};
}

TEST_F(NoteEditorTest, ATableFromThePickerLeavesTheListAndTakesTheCaret)
{
    SelectOnly(Branch(0));
    Type("item");
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BULLETED_LIST, 0);
    // Making the list already marked the document as modified. The flag is cleared so that the
    // later checks speak for the table alone.
    m_pDocument->SetModifiedFlag(FALSE);

    m_bar.m_pick = [](CTextEditTablePicker&) { return IDCANCEL; };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_INSERT_TABLE, 0);
    EXPECT_EQ(m_bar.m_nAsked, 1);
    // The row count is -1 when the caret is in no table, so the cancelled picker inserted nothing.
    EXPECT_EQ(Ordinal557(Editor(), 1), -1);
    EXPECT_FALSE(m_pDocument->IsModified());

    CPoint dropped;
    m_bar.m_pick = [&](CTextEditTablePicker& picker) {
        // The position is copied out, since the picker is the bar's and is not kept after the
        // answer.
        dropped = CPoint(picker.m_x, picker.m_y);
        picker.m_nColumns = 3;
        picker.m_nRows = 2;
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_INSERT_TABLE, 0);
    // The picker drops from the bottom left corner of the toolbar's button.
    CRect button;
    CBCGPToolBar& toolbar = m_bar.GetToolBar();
    toolbar.GetItemRect(toolbar.CommandToIndex(ID_NOTE_INSERT_TABLE), &button);
    toolbar.ClientToScreen(&button);
    EXPECT_EQ(dropped, CPoint(button.left, button.bottom));
    // The second argument chooses what is counted: 1 gives the rows, 0 gives the columns of the
    // caret's row.
    EXPECT_EQ(Ordinal557(Editor(), 1), 2);
    EXPECT_EQ(Ordinal557(Editor(), 0), 3);
    EXPECT_EQ(CaretCell(Editor()), (std::vector<int>{0, 0}));
    BOOL bIn = TRUE;
    // Null is passed for the details that are not wanted. The paragraph was bulleted before, and
    // the cell must not inherit that.
    Ordinal581(Editor(), &bIn, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bIn);
    EXPECT_TRUE(m_pDocument->IsModified());
}

TEST_F(NoteEditorTest, RowsAndColumnsGoBesideTheCaretsCellWhichKeepsTheCaret)
{
    SelectOnly(Branch(0));
    ASSERT_TRUE(m_bar.InsertTableOfSize(2, 2));
    for (auto [r, c, text] : {std::tuple{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}, {1, 1, "d"}}) {
        // Moves the caret to the cell, which is where Type inserts.
        ASSERT_TRUE(Ordinal112(Editor(), 1, r, c));
        Type(text);
    }
    // The cells' texts row by row; new cells are empty.
    auto cells = [&] {
        std::vector<std::string> texts;
        const LONG rows = Ordinal557(Editor(), 1);
        for (LONG r = 0; r < rows; ++r) {
            // The caret goes to the row's first cell before the columns are counted, because the
            // count belongs to the row the caret is in.
            Ordinal112(Editor(), 1, r, 0);
            const LONG columns = Ordinal557(Editor(), 0);
            for (LONG c = 0; c < columns; ++c) {
                LONG line = 0;
                int column = 0;
                Ordinal112(Editor(), 1, r, c);
                // The cell's text is read through the line the caret lands on, so this helper
                // expects cells of a single line.
                Ordinal18(Editor(), &line, &column);
                texts.emplace_back(m_bar.GetLineText(line).GetString());
            }
        }
        return texts;
    };
    // The cases build on one another: each starts from the table the one before it left. It grows
    // from 2 x 2 to 5 rows and then to 5 columns, so changing the order changes every later
    // expectation.
    const struct
    {
        UINT command;
        int row, column;
        std::vector<std::string> cells;
        std::vector<int> caret;
    } cases[] = {
        {ID_NOTE_ROW_BELOW, 0, 1, {"a", "b", "", "", "c", "d"}, {0, 1}},
        {ID_NOTE_ROW_BELOW, 2, 0, {"a", "b", "", "", "c", "d", "", ""}, {2, 0}}, // last row
        {ID_NOTE_ROW_ABOVE, 0, 0, {"", "", "a", "b", "", "", "c", "d", "", ""}, {1, 0}},
        {ID_NOTE_COLUMN_RIGHT,
         1,
         0,
         {"", "", "", "a", "", "b", "", "", "", "c", "", "d", "", "", ""},
         {1, 0}},
        {ID_NOTE_COLUMN_RIGHT,
         1,
         2,
         {"", "", "", "", "a", "", "b", "", "", "", "", "", "c", "", "d", "", "", "", "", ""},
         {1, 2}}, // the last column
        {ID_NOTE_COLUMN_LEFT,
         1,
         0,
         {"", "", "", "",  "", "",  "a", "", "b", "", "", "", "",
          "", "", "", "c", "", "d", "",  "", "",  "", "", ""},
         {1, 1}}, // the cell moves right with the caret
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Ordinal112(Editor(), 1, c.row, c.column));
        // Cleared in each round, so that each command has to mark the document as modified itself.
        m_pDocument->SetModifiedFlag(FALSE);
        m_bar.SendMessage(WM_COMMAND, c.command, 0);
        // Must be checked before cells(), which moves the caret through the whole table.
        EXPECT_EQ(CaretCell(Editor()), c.caret);
        EXPECT_EQ(cells(), c.cells);
        EXPECT_TRUE(m_pDocument->IsModified());
    }
    // Outside a table the commands do nothing.
    Ordinal17(Editor(), m_bar.GetLineCount() - 1, 0, FALSE);
    const std::vector<std::string> before = Lines();
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_ROW_BELOW, 0);
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_COLUMN_LEFT, 0);
    EXPECT_EQ(Lines(), before);
}

TEST_F(NoteEditorTest, BordersReachTheOuterEdgeOrTheSelectedCellsInThirteenthsOfAWidth)
{
    SelectOnly(Branch(0));
    ASSERT_TRUE(m_bar.InsertTableOfSize(3, 3));
    // Reading a cell's borders moves the caret into that cell, so tests place the caret again
    // before a command that depends on it.
    auto bordersAt = [&](int r, int c) {
        Ordinal112(Editor(), 1, r, c);
        return platform::richtext::TerCellBorders(Editor());
    };
    // The borders of a fresh cell serve as the baseline; sides that a dialog leaves alone must
    // keep these values.
    const std::array<int, 4> plain = bordersAt(0, 0);
    using Borders = std::array<int, 4>; // top, bottom, left, right
    COLORREF left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_TRUE(Ordinal470(Editor(), -1, &left, &right, &top, &bottom));
    const COLORREF tableColour = left; // what a cell shows until it has a colour of its own

    // Table outer borders, Top only, width 2: the first row's tops become 26, nothing else.
    ASSERT_TRUE(Ordinal112(Editor(), 1, 1, 1));
    // The answer switches off what is not wanted and relies on the dialog opening with its sides
    // switched on. Scope 0 is the table's outer edge.
    m_bar.m_answer = [](CDialog& dialog) {
        auto& borders = dynamic_cast<CTableBorderDlg&>(dialog);
        borders.m_nBorderScope = 0;
        borders.m_bBottom = borders.m_bLeft = borders.m_bRight = 0;
        borders.m_nWidth = 2;
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BORDERS, 0);
    // Checked before the loop below, since bordersAt would move the caret. Reaching the other
    // cells must not leave the caret in them.
    EXPECT_EQ(CaretCell(Editor()), (std::vector<int>{1, 1})); // the caret is put back
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Borders expected = plain;
            // Widths are stored in units of 13, so width 2 becomes 26. For the outer edge, Top
            // reaches the cells of row 0 alone.
            if (r == 0)
                expected[0] = 26;
            EXPECT_EQ(bordersAt(r, c), expected) << r << "," << c;
        }
    // Undo takes the whole change back in one step.
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_UNDO, 0);
    EXPECT_EQ(bordersAt(0, 2), plain);

    // Outer left and right, width 1.
    m_bar.m_answer = [](CDialog& dialog) {
        auto& borders = dynamic_cast<CTableBorderDlg&>(dialog);
        borders.m_nBorderScope = 0;
        borders.m_bTop = borders.m_bBottom = 0;
        borders.m_nWidth = 1;
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BORDERS, 0);
    // The left edge touches column 0 and the right edge column 2, so the middle cell checked below
    // keeps its plain borders.
    EXPECT_EQ(bordersAt(1, 0), (Borders{plain[0], plain[1], 13, plain[3]}));
    EXPECT_EQ(bordersAt(2, 2), (Borders{plain[0], plain[1], plain[2], 13}));
    EXPECT_EQ(bordersAt(1, 1), plain);

    // The selected cell (the caret's) with all sides and a colour; an empty width keeps widths.
    ASSERT_TRUE(Ordinal112(Editor(), 1, 1, 1));
    // The scope is left as the dialog opens it, which here is the selected cell. The left side is
    // switched off, so it has to keep both its width and its colour.
    m_bar.m_answer = [](CDialog& dialog) {
        auto& borders = dynamic_cast<CTableBorderDlg&>(dialog);
        borders.m_nWidth = 4;
        borders.m_bLeft = 0;
        borders.m_borderColor.m_bColorSet = true;
        borders.m_borderColor.m_color = RGB(200, 0, 0);
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BORDERS, 0);
    // Width 4 gives 4 x 13 = 52 on the three chosen sides.
    EXPECT_EQ(bordersAt(1, 1), (Borders{52, 52, plain[2], 52}));
    // Reads the colours of cell (1, 1), where bordersAt has just put the caret. The call fills
    // them in the order left, right, top, bottom.
    ASSERT_TRUE(Ordinal470(Editor(), -1, &left, &right, &top, &bottom));
    EXPECT_EQ((std::vector<COLORREF>{left, right, top, bottom}),
              (std::vector<COLORREF>{tableColour, RGB(200, 0, 0), RGB(200, 0, 0), RGB(200, 0, 0)}));
    m_bar.m_answer = [](CDialog&) { return IDOK; }; // width -1: left as they are
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BORDERS, 0);
    EXPECT_EQ(bordersAt(1, 1), (Borders{52, 52, plain[2], 52}));
}

TEST(NoteBarLinks, TheProposedAddressIsTheSelectionsWebAddressOrJustTheScheme)
{
    const std::pair<const char*, const char*> cases[] = {
        {"www.x y", "http://www.x"},
        {"  www.example.org  ", "http://www.example.org"},
        {"http://a.b/c and more", "http://a.b/c"},
        {"WWW.Big.org", "http://WWW.Big.org"},
        {"see the site", "http://"},
        {"", "http://"},
    };
    for (const auto& [text, proposal] : cases)
        EXPECT_STREQ(CTextEditControlBar::ProposeLink(text), proposal) << text;
}

TEST_F(NoteEditorTest, HyperlinksAreMadeEditedAndTakenOffThroughTheLinkDialog)
{
    SelectOnly(Branch(0));
    Type("visit www.example.org today");
    char address[2048];
    // Nothing selected and no link at the caret: nothing happens.
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_INSERT_HYPERLINK, 0);
    // The command returns before any dialog when there is neither selected text nor a link to work
    // on.
    EXPECT_EQ(m_bar.m_nAsked, 0);

    ASSERT_TRUE(Ordinal16(Editor(), 0, 6, 0, 21, FALSE));
    CString caption, name, proposal;
    m_bar.m_answer = [&](CDialog& dialog) {
        auto& link = dynamic_cast<CDialogLink&>(dialog);
        name = link.GetName();
        proposal = link.GetLinkTarget();
        EXPECT_EQ(link.GetKind(), CDialogLink::kUrl);
        // OK without a change accepts the proposed target, so the address read back below is the
        // proposal itself.
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_INSERT_HYPERLINK, 0);
    EXPECT_STREQ(name, "www.example.org");
    EXPECT_STREQ(proposal, "http://www.example.org");
    // Column 10 lies inside the linked text, so the call returns the link's address there.
    ASSERT_TRUE(Ordinal186(Editor(), 0, 10, address));
    EXPECT_STREQ(address, "http://www.example.org");
    EXPECT_TRUE(m_pDocument->IsModified());

    // The caret on the link edits it: a mail address gets its scheme.
    Ordinal17(Editor(), 0, 9, FALSE);
    m_bar.m_answer = [&](CDialog& dialog) {
        auto& link = dynamic_cast<CDialogLink&>(dialog);
        proposal = link.GetLinkTarget();
        link.SetLinkTarget("mailto:team@example.org", -1);
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_HYPERLINK, 0);
    EXPECT_STREQ(proposal, "http://www.example.org");
    ASSERT_TRUE(Ordinal186(Editor(), 0, 10, address));
    EXPECT_STREQ(address, "mailto:team@example.org");

    // An emptied target takes the link off and keeps its text.
    ASSERT_TRUE(Ordinal16(Editor(), 0, 6, 0, 21, FALSE));
    m_bar.m_answer = [](CDialog& dialog) {
        dynamic_cast<CDialogLink&>(dialog).SetLinkTarget("", CDialogLink::kUrl);
        return IDOK;
    };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_HYPERLINK, 0);
    // The call reports failure when no link is found at the position, which is how the removal
    // shows.
    EXPECT_FALSE(Ordinal186(Editor(), 0, 10, address));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"visit www.example.org today\r\n"}));

    // A linked picture loses only its link.
    const std::string photo = mapviewtest::WritePicture("linked.png", 8);
    Ordinal17(Editor(), 0, 0, FALSE);
    ASSERT_EQ(Ordinal126(Editor(), photo.c_str(), 0, 0, FALSE), 0);
    // The picture takes up one character, so columns 0 to 1 select it alone.
    ASSERT_TRUE(Ordinal16(Editor(), 0, 0, 0, 1, FALSE));
    ASSERT_TRUE(Ordinal523(Editor(), "https://example.org/p", FALSE));
    char link[MAX_PATH];
    ASSERT_TRUE(Ordinal636(Editor(), 0, link));
    // Selected again, so that the command works on the picture whatever the calls in between did
    // to the selection.
    ASSERT_TRUE(Ordinal16(Editor(), 0, 0, 0, 1, FALSE));
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_HYPERLINK, 0);
    EXPECT_FALSE(Ordinal636(Editor(), 0, link));
    // The picture is still there, so taking the link off did not delete the character that carried
    // it.
    EXPECT_EQ(Ordinal497(Editor(), TER_INFO_PICTURES), 1);
}

TEST(NoteBarBullets, ListLevelsAndTheDialogsChoicesMapBothWays)
{
    // Tab 0 stands for bullets and tab 1 for numbering. A choice of -1 means that the dialog has
    // no entry for the style, and a paragraph in no list opens on the numbering tab with no
    // choice.
    const struct
    {
        bool in, bullet;
        int format;
        const char* text;
        int tab, choice;
    } levels[] = {
        {true, true, 23, "", 0, 1},     {true, true, 23, "\x01", 0, 4},
        {true, true, 23, "\x02", 0, 2}, {true, true, 23, "\x03", 0, 3},
        {true, true, 23, "\x04", 0, 5}, {true, true, 23, "\x05", 0, 6},
        {true, true, 23, "\x06", 0, 7}, {true, true, 23, "\x09", 0, -1},
        {true, false, 0, "~1~.", 1, 1}, {true, false, 0, "~1~)", 1, 2},
        {true, false, 1, "~1~.", 1, 3}, {true, false, 3, "~1~.", 1, 4},
        {true, false, 4, "~1~)", 1, 5}, {true, false, 4, "~1~.", 1, 6},
        {true, false, 2, "~1~.", 1, 7}, {true, false, 255, "~1~", 1, 0},
        {true, false, 0, "~1~", 1, -1}, {false, false, -1, "", 1, -1},
    };
    for (const auto& l : levels) {
        SCOPED_TRACE(testing::Message() << l.format << " " << l.text);
        // The starting values differ from the expected results, so an output that is not written
        // shows up. The choice starts at -2 because -1 is a real answer.
        int tab = -1, choice = -2;
        CTextEditControlBar::ChoiceOfLevel(l.in, l.bullet, l.format, l.text, tab, choice);
        EXPECT_EQ(tab, l.tab);
        EXPECT_EQ(choice, l.choice);
        // Every choice made gives back the level it was read from.
        int format = -1;
        CString text;
        // Choices 0 and -1 are left out of the way back: -1 has no style to return, and choice 0
        // is checked separately below.
        if (choice > 0 && l.in) {
            ASSERT_TRUE(CTextEditControlBar::LevelOfChoice(tab, choice, 0, format, text));
            EXPECT_EQ(format, l.format);
            EXPECT_STREQ(text, l.text);
        }
    }
    int format = 0;
    CString text;
    EXPECT_FALSE(CTextEditControlBar::LevelOfChoice(0, -1, 0, format, text));
    // The level goes into the pattern as level plus one, so level 2 gives "~3~". Choice 0 has no
    // punctuation after the number.
    ASSERT_TRUE(CTextEditControlBar::LevelOfChoice(1, 0, 2, format, text));
    EXPECT_EQ(format, 255);
    EXPECT_STREQ(text, "~3~");
    // Choice 0 means the same on both tabs: format 255 and a pattern without punctuation.
    ASSERT_TRUE(CTextEditControlBar::LevelOfChoice(0, 0, 0, format, text));
    EXPECT_EQ(format, 255);
    EXPECT_STREQ(text, "~1~");
}

TEST_F(NoteEditorTest, TheBulletsDialogOpensOnTheParagraphsStyleAndAppliesTheChoice)
{
    SelectOnly(Branch(0));
    Type("first");
    int tab = -1, choice = -2;
    // Opens the dialog once, notes the tab and choice it opened with, then answers with new ones.
    // The new values are captured by copy because m_answer stays installed after this lambda
    // returns.
    auto choose = [&](int newTab, int newChoice) {
        m_bar.m_answer = [&, newTab, newChoice](CDialog& dialog) {
            auto& bullets = dynamic_cast<CBulletsDialog&>(dialog);
            tab = bullets.m_nTab;
            choice = bullets.m_nChoice;
            bullets.m_nTab = newTab;
            bullets.m_nChoice = newChoice;
            return IDOK;
        };
        m_bar.SendMessage(WM_COMMAND, ID_NOTE_BULLETS, 0);
    };
    auto paragraph = [&] {
        BOOL in = FALSE, bullet = FALSE;
        int level = -1, override = 0;
        char text[32] = {};
        Ordinal581(Editor(), &in, &bullet, &level, &override, text);
        // The flags are turned into real booleans so that the tuples compare by meaning.
        return std::tuple{in != FALSE, bullet != FALSE, level, std::string(text)};
    };
    choose(CBulletsDialog::kNumbered, 5);
    EXPECT_EQ(tab, CBulletsDialog::kNumbered); // a paragraph in no list: no choice
    EXPECT_EQ(choice, -1);
    EXPECT_EQ(paragraph(), std::tuple(true, false, 0, std::string("~1~)")));
    // The paragraph moves to level 1, so the dialog must show the style of that level and not the
    // one just chosen for level 0.
    ASSERT_TRUE(Ordinal578(Editor(), 1, 0, FALSE));
    choose(CBulletsDialog::kBulleted, 7);
    EXPECT_EQ(tab, CBulletsDialog::kNumbered);
    EXPECT_EQ(choice, 6); // level 1 of a new list: a lower-case letter and a period
    // Bullet choice 7 is the character 0x06, as in the table of the previous test, and the
    // paragraph stays on level 1.
    EXPECT_EQ(paragraph(), std::tuple(true, true, 1, std::string("\x06")));
    choose(CBulletsDialog::kNumbered, 5);
    EXPECT_EQ(tab, CBulletsDialog::kBulleted);
    EXPECT_EQ(choice, 7);
    // Changing the kind of list keeps the level, so the pattern refers to number 2.
    EXPECT_EQ(paragraph(), std::tuple(true, false, 1, std::string("~2~)")));
    // Cancelling, or OK without a choice, changes nothing.
    m_bar.m_answer = [](CDialog&) { return IDCANCEL; };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BULLETS, 0);
    // A choice of -1 with OK: the tab was changed, but no style was picked to apply.
    choose(CBulletsDialog::kBulleted, -1);
    EXPECT_EQ(paragraph(), std::tuple(true, false, 1, std::string("~2~)")));
}

/// Puts a 2 x 2 bitmap of 32 bits with its masks on the clipboard, with an RTF text when asked.
void PutBitmapOnTheClipboard(HWND hOwner, bool bWithRtf)
{
    // Room for the header, three colour masks of 4 bytes (12) and 2 x 2 pixels of 4 bytes (16).
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 12 + 16, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // With BI_BITFIELDS the three masks follow the header, so the pixels start 12 bytes later than
    // in a plain bitmap. Code that ignores this would read the masks as pixels.
    header.biCompression = BI_BITFIELDS;
    std::memcpy(dib.data(), &header, sizeof(header));
    const DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
    std::memcpy(dib.data() + sizeof(header), masks, sizeof(masks));
    std::fill(dib.begin() + sizeof(header) + 12, dib.end(), 0x80);
    ASSERT_TRUE(::OpenClipboard(hOwner));
    ::EmptyClipboard();
    // The clipboard needs a movable block and owns it once SetClipboardData succeeds, so it is not
    // freed here.
    HGLOBAL hDib = ::GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(::GlobalLock(hDib), dib.data(), dib.size());
    ::GlobalUnlock(hDib);
    ::SetClipboardData(CF_DIB, hDib);
    if (bWithRtf) {
        const char rtf[] = "{\\rtf1\\ansi pasted}";
        // sizeof includes the terminating zero of the RTF text.
        HGLOBAL hRtf = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(rtf));
        std::memcpy(::GlobalLock(hRtf), rtf, sizeof(rtf));
        ::GlobalUnlock(hRtf);
        ::SetClipboardData(::RegisterClipboardFormatA("Rich Text Format"), hRtf);
    }
    ::CloseClipboard();
}

TEST_F(NoteEditorTest, APastedBitmapBecomesThePngTheUserNamesUnlessRtfComesWithIt)
{
    SelectOnly(Branch(0));
    PutBitmapOnTheClipboard(m_bar.m_hWnd, false);
    m_pDocument->SetModifiedFlag(FALSE);
    m_bar.m_pictureFile = [] { return CString(); }; // cancelled
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_PASTE, 0);
    // The question was asked, and its empty answer left the editor and the modified flag alone.
    EXPECT_EQ(m_bar.m_nAsked, 1);
    EXPECT_EQ(Ordinal497(Editor(), TER_INFO_PICTURES), 0);
    EXPECT_FALSE(m_pDocument->IsModified());

    const std::string path = ::testing::TempDir() + "pasted-note-picture.png";
    // A file left by an earlier run would make the exists check below pass without anything being
    // written.
    std::filesystem::remove(path);
    m_bar.m_pictureFile = [&] { return CString(path.c_str()); };
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_PASTE, 0);
    EXPECT_EQ(m_bar.m_nAsked, 2);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Ordinal497(Editor(), TER_INFO_PICTURES), 1);
    char file[MAX_PATH] = {};
    ASSERT_TRUE(Ordinal144(Editor(), 0, 1, file));
    // The picture in the note refers to the file that the user named.
    EXPECT_EQ(std::string(file), path);
    EXPECT_TRUE(m_pDocument->IsModified());

    // Copied from a word processor: the text goes to the control's own paste.
    PutBitmapOnTheClipboard(m_bar.m_hWnd, true);
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_PASTE, 0);
    // Still 2: with RTF on the clipboard the bar must not ask for a picture file, although the
    // bitmap is there too.
    EXPECT_EQ(m_bar.m_nAsked, 2);
    std::filesystem::remove(path);
}

TEST_F(NoteEditorTest, ShiftTabAtTheStartOfAListParagraphInACellLowersItsLevel)
{
    SelectOnly(Branch(0));
    // The list is made inside a table cell, where Shift+Tab could also mean moving to the previous
    // cell.
    ASSERT_TRUE(m_bar.InsertTableOfSize(1, 2));
    Type("x");
    m_bar.SendMessage(WM_COMMAND, ID_NOTE_BULLETED_LIST, 0);
    ASSERT_TRUE(Ordinal578(Editor(), 2, 0, FALSE));
    LONG line = 0;
    int column = 0;
    // The cell's line is read from the caret, because the level and the caret calls below need its
    // number.
    ASSERT_TRUE(Ordinal18(Editor(), &line, &column));
    auto level = [&] {
        int l = -1;
        Ordinal197(Editor(), 0, line, 0, 0, &l, 0, 0);
        return l;
    };
    auto shiftTab = [&] {
        // Shift is simulated through the test key state and reset before returning, so it does not
        // stay down for later keys.
        platform::SetTestKeyState(VK_SHIFT, true);
        MSG msg{Editor(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
        // The result tells whether the bar used the key itself or left it for normal handling.
        const BOOL consumed = m_bar.PreTranslateMessage(&msg);
        platform::ResetTestKeyState();
        return consumed;
    };
    Ordinal17(Editor(), line, 1, FALSE);
    EXPECT_FALSE(shiftTab()); // not at the paragraph's start
    EXPECT_EQ(level(), 2);
    Ordinal17(Editor(), line, 0, FALSE);
    EXPECT_TRUE(shiftTab());
    EXPECT_EQ(level(), 1);
    // The level falls from 2 to 1 to 0 in two presses. The third is not consumed and leaves the
    // level at 0.
    EXPECT_TRUE(shiftTab());
    EXPECT_FALSE(shiftTab()); // level 0 stays
    EXPECT_EQ(level(), 0);
}

// Adds the search dialog's "Text notes" box to the note fixture, so the wrapper's search and
// replacement can be run with notes included or left out.
class NoteWrapperTest : public NoteEditorTest
{
protected:
    CFindReplaceDlg* NotesDialog(const char* find, const char* replace = "", DWORD flags = 0,
                                 bool bNotes = true)
    {
        CFindReplaceDlg* pDialog = Dialog(find, replace, flags);
        // The box is created on the first call and reused afterwards; a second Create on the same
        // object would fail.
        if (!m_notesBox.GetSafeHwnd())
            m_notesBox.Create("&Text notes", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                              CRect(4, 44, 120, 60), pDialog,
                              CFindReplaceDlg::IDC_LOOK_IN_TEXT_NOTES);
        // Set on each call, because a test may switch the notes off after an earlier call had them
        // on.
        m_notesBox.SetCheck(bNotes ? BST_CHECKED : BST_UNCHECKED);
        return pDialog;
    }
    CButton m_notesBox;
};

TEST_F(NoteWrapperTest, NotesAreWrappedByTheMapsFactory)
{
    auto* pNote = NoteWith(Branch(0), "x");
    // The note came from the document's CreateTypedObject under its plain class name, so the cast
    // shows that the factory supplies the wrapper.
    EXPECT_NE(dynamic_cast<CInternalTextObjectResWrapT<CInternalTextObjectRes>*>(pNote), nullptr);
}

TEST_F(NoteWrapperTest, FindNextWalksTheNoteThenItsLabel)
{
    auto* pNote = dynamic_cast<CInternalTextObjectResWrapT<CInternalTextObjectRes>*>(
        NoteWith(Branch(0), "an apple and an apple"));
    ASSERT_NE(pNote, nullptr);
    // The label also contains the word, but the text has to be searched first.
    pNote->SetText("apple label");
    Settle();
    CFindReplaceDlg* pDialog = NotesDialog("apple");
    ASSERT_TRUE(pNote->FindNext(pDialog, true));
    EXPECT_EQ(m_bar.GetTextObject(), pNote);
    EXPECT_TRUE(m_pDocument->IsSelected(Branch(0)));
    LONG first = -1, last = -1;
    int a = -1, b = -1;
    ASSERT_TRUE(Ordinal400(Editor(), &first, &a, &last, &b));
    // The match is selected in the editor: "apple" covers columns 3 to 8 of "an apple and an
    // apple".
    EXPECT_EQ((std::vector<LONG>{first, last}), (std::vector<LONG>{3, 8}));
    EXPECT_EQ(pNote->GetNotePosition(), 8);
    ASSERT_TRUE(pNote->FindNext(pDialog, false));
    // The position is the end of the last match. The second "apple" runs from 16 to 21.
    EXPECT_EQ(pNote->GetNotePosition(), 21);
    ASSERT_TRUE(pNote->FindNext(pDialog, false)); // now the label
    EXPECT_EQ(pNote->GetFoundStart(), 0);
    EXPECT_FALSE(pNote->FindNext(pDialog, false));

    // Without text notes only the label.
    pDialog = NotesDialog("apple", "", 0, false);
    ASSERT_TRUE(pNote->FindNext(pDialog, true));
    // The position stays 0 because the note's text was not entered; the match was in the label.
    EXPECT_EQ(pNote->GetNotePosition(), 0);
    EXPECT_FALSE(pNote->FindNext(pDialog, false));
}

TEST_F(NoteWrapperTest, FindNextMovesOnWhenNoEditorCanShowTheMatch)
{
    auto* pNote = dynamic_cast<CInternalTextObjectResWrapT<CInternalTextObjectRes>*>(
        NoteWith(Branch(0), "pear pear"));
    // The label does not contain the word, so the matches counted below come from the text alone.
    pNote->SetText("fruit");
    Settle();
    // Without the editor state the match cannot be shown, so the search has to advance by itself.
    DropState<CStateTextEditor>();
    CFindReplaceDlg* pDialog = NotesDialog("pear", "", 0, true);
    int found = 0;
    // Only the first call restarts the search. The limit of 10 ends the loop if the search keeps
    // finding the same match; two are expected.
    for (bool bRestart = true; found < 10 && pNote->FindNext(pDialog, bRestart); bRestart = false)
        ++found;
    EXPECT_EQ(found, 2);
}

TEST_F(NoteWrapperTest, ReplaceChangesTheShownMatchUnlessTheUserChangedIt)
{
    auto* pNote = dynamic_cast<CInternalTextObjectResWrapT<CInternalTextObjectRes>*>(
        NoteWith(Branch(0), "one fig, two figs"));
    Settle();
    CFindReplaceDlg* pDialog = NotesDialog("fig", "date");
    ASSERT_TRUE(pNote->FindNext(pDialog, true));
    ASSERT_TRUE(pNote->ReplaceCurrent(pDialog));
    EXPECT_EQ(Lines()[0].substr(0, 18), "one date, two figs");
    // "fig" at 4 to 7 became "date" at 4 to 8. The position follows the longer text, so the search
    // does not look inside the replacement.
    EXPECT_EQ(pNote->GetNotePosition(), 8);

    // The second match edited by hand: nothing replaced, found again next time.
    ASSERT_TRUE(pNote->FindNext(pDialog, false));
    EXPECT_EQ(pNote->GetNotePosition(), 17);
    // Selects the "i" of the second "fig", which the typed "o" replaces.
    Ordinal16(Editor(), 0, 15, 0, 16, FALSE);
    Type("o");
    ASSERT_TRUE(pNote->ReplaceCurrent(pDialog));
    EXPECT_EQ(Lines()[0].substr(0, 18), "one date, two fogs");
    // The position moves back from 17 to 14, the start of the changed match, so the next search
    // looks at that place again.
    EXPECT_EQ(pNote->GetNotePosition(), 14);
}

TEST_F(NoteWrapperTest, ReplaceAllChangesANoteThatIsNotShown)
{
    auto* pNote = NoteWith(Branch(1), "cat and cat");
    pNote->SetText("pets");
    Settle();
    // The bar shows another node, so the replacement has to work on the stored note and not on the
    // visible editor.
    SelectOnly(Branch(0));
    EXPECT_EQ(pNote->ReplaceTextA("cat", "lion", 1, 1), 2);
    EXPECT_TRUE(pNote->IsDirty());
    {
        // Looks into the stored block directly, before the bar opens the note, to show that the
        // replacement reached the saved data.
        const std::string block(reinterpret_cast<const char*>(pNote->GetInternalTextTER()),
                                static_cast<size_t>(pNote->GetInternalTextTERSize()));
        EXPECT_NE(block.find("lion and lion"), std::string::npos) << block;
    }
    SelectOnly(Branch(1));
    std::string all;
    for (const std::string& line : Lines())
        all += line;
    EXPECT_EQ(all, "lion and lion\r\n");
}

TEST_F(NoteWrapperTest, SavedMapsCarryTheNoteWithOrWithoutItsRtfCopy)
{
    NoteWith(Branch(0), "saved note");
    Settle();
    // The process id in the name keeps test runs that share the temporary folder from using the
    // same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("note-" + std::to_string(getpid()) + ".ndm"))
            .string();
    // Both settings save to the same path, so the file opened below is the last one, saved with
    // the RTF copy.
    for (int rtfCopy : {0, 1}) {
        m_app.m_ints["options/SaveRtfVersionOfTextObjects"] = rtfCopy;
        ASSERT_TRUE(m_pDocument->OnSaveDocument(path.c_str())) << rtfCopy;
    }

    CMindMapDoc reopened;
    // The document is a local variable. MFC would otherwise delete it itself once its last view is
    // gone.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    auto* pRoot = dynamic_cast<CBaseNode*>(reopened.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    // The document node's first child is the main topic, and its first branch carries the note.
    CBaseNode* pBranch = Child(pRoot->GetSubNodes().front(), 0);
    ASSERT_EQ(NotesOf(pBranch).size(), 1u);
    m_bar.SetTextObject(&reopened, pBranch, NotesOf(pBranch)[0]);
    EXPECT_EQ(Lines()[0], "saved note\r\n");
    // The bar outlives the local document, so it first lets go of the node and note and then of
    // the document itself before that is destroyed.
    m_bar.SetTextObject(&reopened, nullptr, nullptr);
    m_bar.SetTextObject(nullptr, nullptr, nullptr);
    std::filesystem::remove(path);
}

} // namespace noteeditortest
