/*
 * Checks the objects that find and replace works on, one at a time and without the state that
 * drives the search. Each object remembers its own match: FindNext sets its start and length,
 * ReplaceCurrent changes the text at that place if it still matches, and ReplaceAll ignores it and
 * returns a count. Offsets in comments count a line feed as two characters. Later tests cover the
 * map order, how a match is shown in the object list or the comment, and what still works without
 * a view or states. The last test checks the dialog's "Look in" boxes.
 */
#include "WrapperFixture.h"
#include "states/StateObjectDot.h"
#include "states/StateTextNote.h"

#include <NdBase/Node.h>

#include <functional>

namespace wrappertest {
namespace {

using FindReplaceWrappersTest = WrapperTest;

// Every attached object and every comment the map makes is a wrapper, stored under the model
// class's name, so files keep their format.
TEST_F(FindReplaceWrappersTest, WrappersAreMadeAndStoredUnderTheModelNames)
{
    for (const char* pszName :
         {"CButtonObjectRes", "CImageObjectRes", "CTextObjectRes", "CSoundObjectRes",
          "CTextDocObjectRes", "CVideoObjectRes", "CBranchRelationObjectRes", "CFlashObjectRes",
          "CInternalTextObjectRes", "CTextNote"}) {
        SCOPED_TRACE(pszName);
        auto* pObject = m_pDocument->CreateTypedObject<CDisplayableObject>(pszName);
        ASSERT_NE(pObject, nullptr);
        // The two interfaces are reached from the object's base pointer by a cross cast, which
        // succeeds only if the made object implements them as well.
        EXPECT_NE(dynamic_cast<IFindReplaceBase*>(pObject), nullptr);
        EXPECT_NE(dynamic_cast<ISpellCheckBase*>(pObject), nullptr);
        EXPECT_EQ(std::string(pObject->GetType()), pszName);
        // Deleted at once, since the object was made only to look at its type.
        m_pDocument->DeleteObject(pObject);
    }
}

// Where a match lies, counted as the find dialog counts, and what replacing it leaves: a
// comment's line feed counts as CR LF, and the comment keeps single line feeds.
TEST_F(FindReplaceWrappersTest, MatchOffsetsAndReplaceCurrent)
{
    struct Case
    {
        bool bComment;
        const char* pszText;
        const char* pszFind;
        int nFinds; // the first from the start, the others going on
        const char* pszReplace;
        int nStart, nLength;
        const char* pszAfter;
        int nNextStart; // where the next search begins: after the replacement
    };
    // In "one\ntwo" the line feed takes places 3 and 4, so "t" is at 5 and "w" at 6. Replacing "w"
    // with the four characters "x\r\ny" makes the next search begin at 6 + 4 = 10, while the
    // stored text gets a single line feed. A carriage return already in the text counts in
    // addition: in "a\r\nb c" the line break takes three places, so "c" is at 6 and not at 5.
    const Case cases[] = {
        {false, "abcde", "c", 1, "XYZ", 2, 1, "abXYZde", 5},
        {false, "cat cat", "cat", 2, "dog", 4, 3, "cat dog", 7},
        {true, "a\nb", "b", 1, "Z", 3, 1, "a\nZ", 4},
        {true, "one\ntwo", "t", 1, "T", 5, 1, "one\nTwo", 6},
        {true, "one\ntwo\nthree", "three", 1, "3", 10, 5, "one\ntwo\n3", 11},
        {true, "one\ntwo", "w", 1, "x\r\ny", 6, 1, "one\ntx\nyo", 10},
        {true, "a\r\nb c", "c", 1, "d", 6, 1, "a\r\nb d", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CBaseNode* pNode = Child(Main(), 0);
        IFindReplaceBase* pObject = nullptr;
        if (c.bComment)
            pObject = dynamic_cast<IFindReplaceBase*>(Comment(pNode, c.pszText));
        else
            pObject = dynamic_cast<IFindReplaceBase*>(Attach(pNode, "CImageObjectRes", c.pszText));
        ASSERT_NE(pObject, nullptr);
        CFindReplaceDlg* pDialog = Dialog(c.pszFind, c.pszReplace);
        // Only the first search starts from the top; the second one for "cat cat" goes on behind
        // the first match and finds offset 4.
        for (int i = 0; i < c.nFinds; ++i)
            EXPECT_TRUE(pObject->FindNext(pDialog, i == 0));
        EXPECT_EQ(FoundStart(pObject), c.nStart);
        EXPECT_EQ(FoundLength(pObject), c.nLength);
        EXPECT_TRUE(pObject->ReplaceCurrent(pDialog));
        EXPECT_EQ(TextOfObject(pObject), c.pszAfter);
        EXPECT_EQ(FoundStart(pObject), c.nNextStart);
        // Length 0 says that no match is current, so the start is now only the place where the
        // next search begins.
        EXPECT_EQ(FoundLength(pObject), 0);
    }
}

// A replacement that holds the search text is not found again: Replace pressed over and over
// comes to an end.
TEST_F(FindReplaceWrappersTest, ReplaceGoesOnAfterItsReplacement)
{
    // "a b a" becomes "aa b a" and the next search begins at 2, behind the inserted letters. It
    // finds the "a" at 5, gives "aa b aa" and then finds nothing more, so there are two
    // replacements.
    for (bool bComment : {false, true}) {
        SCOPED_TRACE(bComment);
        CBaseNode* pNode = Child(Main(), 0);
        IFindReplaceBase* pObject =
            bComment ? dynamic_cast<IFindReplaceBase*>(Comment(pNode, "a b a"))
                     : dynamic_cast<IFindReplaceBase*>(Attach(pNode, "CImageObjectRes", "a b a"));
        CFindReplaceDlg* pDialog = Dialog("a", "aa");
        int nReplaced = 0;
        // The limit of 10 ends the loop if a search should land inside its own replacement, which
        // would otherwise go on without end.
        for (bool bFirst = true; pObject->FindNext(pDialog, bFirst) && nReplaced < 10;
             bFirst = false)
            nReplaced += pObject->ReplaceCurrent(pDialog) ? 1 : 0;
        EXPECT_EQ(nReplaced, 2);
        EXPECT_EQ(TextOfObject(pObject), "aa b aa");
    }
}

// The user may change a text between Find Next and Replace: what stands at the remembered
// place now is left alone, and the next search looks at that place again.
TEST_F(FindReplaceWrappersTest, ReplaceKeepsATextChangedSinceItWasFound)
{
    // "label" is found at offset 7 with length 5, and ReplaceCurrent compares what stands there
    // now.
    struct Case
    {
        const char* pszFound;   // the text when it was searched
        const char* pszChanged; // the text when Replace is pressed
        DWORD nFlags;
        bool bReplaced;
        const char* pszAfter;
    };
    // "short" ends before offset 7, and "a long table" has another word there, so both stay.
    // "LABEL" still matches while the case is not looked at and is replaced; with FR_MATCHCASE it
    // no longer matches and is kept.
    const Case cases[] = {
        {"a long label", "short", 0, false, "short"},
        {"a long label", "a long table", 0, false, "a long table"},
        {"a long label", "a long LABEL", 0, true, "a long name"},
        {"a long label", "a long LABEL", FR_MATCHCASE, false, "a long LABEL"},
        {"a long label", "a long label", 0, true, "a long name"},
    };
    for (bool bComment : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pszChanged) + (bComment ? " comment" : " label"));
            CBaseNode* pNode = Child(Main(), 0);
            CTextNote* pNote = bComment ? Comment(pNode, c.pszFound) : nullptr;
            CObjectRes* pLabel = bComment ? nullptr : Attach(pNode, "CImageObjectRes", c.pszFound);
            auto* pObject = bComment ? dynamic_cast<IFindReplaceBase*>(pNote)
                                     : dynamic_cast<IFindReplaceBase*>(pLabel);
            CFindReplaceDlg* pDialog = Dialog("label", "name", c.nFlags);
            ASSERT_TRUE(pObject->FindNext(pDialog, true));
            if (pNote) {
                // FindNext left the comment open for editing. The popup is committed first and the
                // text set afterwards, so the changed text is the one that stands.
                State<CStateTextNote>()->CommitNotePopup();
                pNote->SetText(c.pszChanged);
            } else {
                pLabel->SetText(c.pszChanged);
            }
            EXPECT_EQ(pObject->ReplaceCurrent(pDialog), c.bReplaced);
            EXPECT_EQ(TextOfObject(pObject), c.pszAfter);
            if (!c.bReplaced && std::string(c.pszChanged) == "a long LABEL") {
                // Found again where it was, now that the option says so.
                EXPECT_TRUE(pObject->FindNext(Dialog("label", "name", 0), false));
                EXPECT_EQ(FoundStart(pObject), 7);
            }
        }
    }
}

TEST_F(FindReplaceWrappersTest, MatchCaseAndWholeWordFollowTheDialogFlags)
{
    struct Case
    {
        DWORD nFlags;
        int nCount;
    };
    // Bit 1 (the direction) is not looked at.
    const Case cases[] = {{0, 3},
                          {FR_DOWN, 3},
                          {FR_MATCHCASE, 1},
                          {FR_WHOLEWORD, 2},
                          {FR_MATCHCASE | FR_WHOLEWORD, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFlags);
        // New objects for every case, because ReplaceAll has changed the texts of the case before.
        CObjectRes* pLabel = Attach(Child(Main(), 0), "CButtonObjectRes", "Cat concat CAT");
        // The same words on separate lines must give the same counts, so a line break bounds a
        // word as a space does.
        CTextNote* pNote = Comment(Child(Main(), 1), "Cat\nconcat\nCAT");
        CFindReplaceDlg* pDialog = Dialog("cat", "x", c.nFlags);
        EXPECT_EQ(dynamic_cast<IFindReplaceBase*>(pLabel)->ReplaceAll(pDialog), c.nCount);
        EXPECT_EQ(dynamic_cast<IFindReplaceBase*>(pNote)->ReplaceAll(pDialog), c.nCount);
    }
}

// A small map: two attached objects and two comments, found and replaced in map order.
class FindReplaceMapTest : public WrapperTest
{
protected:
    // Two nodes, each with one attached object and one comment; the second comment holds no
    // "picture", so it must never turn up.
    void SetUp() override
    {
        WrapperTest::SetUp();
        m_pImage = Attach(Child(Main(), 0), "CImageObjectRes", "Sunset picture");
        m_pNote1 = Comment(Child(Main(), 0), "A picture\nanother picture");
        m_pButton = Attach(Child(Main(), 1), "CButtonObjectRes", "Picture button");
        m_pNote2 = Comment(Child(Main(), 1), "nothing here");
        Settle();
    }

    CObjectRes* m_pImage = nullptr;
    CTextNote* m_pNote1 = nullptr;
    CObjectRes* m_pButton = nullptr;
    CTextNote* m_pNote2 = nullptr;
};

TEST_F(FindReplaceMapTest, FindNextWalksLabelsAndCommentsInMapOrder)
{
    // A node's comment comes after the node's own objects; each object is searched to its
    // last match before the next one is asked.
    EXPECT_EQ(FindAll(Dialog("picture")),
              (std::vector<std::string>{"Sunset picture@7", "A picture\nanother picture@2",
                                        "A picture\nanother picture@19", "Picture button@0"}));
    // The last two arguments stand for the boxes for labels and for comments; with both off,
    // nothing is searched.
    EXPECT_EQ(FindAll(Dialog("picture", "", 0, true, false)),
              (std::vector<std::string>{"Sunset picture@7", "Picture button@0"}));
    EXPECT_EQ(FindAll(Dialog("picture", "", 0, false, true)),
              (std::vector<std::string>{"A picture\nanother picture@2",
                                        "A picture\nanother picture@19"}));
    EXPECT_TRUE(FindAll(Dialog("picture", "", 0, false, false)).empty());
}

TEST_F(FindReplaceMapTest, AMatchIsShownInItsListOrItsComment)
{
    auto* pDot = State<CStateObjectDot>();
    auto* pNoteState = State<CStateTextNote>();
    ASSERT_NE(pDot, nullptr);
    ASSERT_NE(pNoteState, nullptr);
    CFindReplaceDlg* pDialog = Dialog("button");

    ASSERT_TRUE(dynamic_cast<IFindReplaceBase*>(m_pButton)->FindNext(pDialog, true));
    // A match in an attached object selects the object itself and opens its node's list with the
    // object's row marked.
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(m_pDocument->GetAt(1), m_pButton);
    EXPECT_TRUE(pDot->IsActive());
    EXPECT_EQ(pDot->GetNode(), Child(Main(), 1));
    EXPECT_EQ(pDot->GetMarkedRow(), 0);

    // Calling Dialog again gives the open dialog a new search text, so pDialog now asks for
    // "another".
    Dialog("another");
    ASSERT_TRUE(dynamic_cast<IFindReplaceBase*>(m_pNote1)->FindNext(pDialog, true));
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    // A comment's match selects the node and not the comment, opens the comment for editing and
    // closes the object list.
    EXPECT_EQ(m_pDocument->GetAt(1), Child(Main(), 0));
    EXPECT_TRUE(pNoteState->IsActive());
    EXPECT_TRUE(pNoteState->IsEditing());
    EXPECT_EQ(pNoteState->GetNode(), Child(Main(), 0));
    EXPECT_FALSE(pDot->IsActive());

    // Replacing in the comment stores and closes it first.
    EXPECT_TRUE(
        dynamic_cast<IFindReplaceBase*>(m_pNote1)->ReplaceCurrent(Dialog("another", "one more")));
    EXPECT_FALSE(pNoteState->IsActive());
    EXPECT_EQ(std::string(m_pNote1->GetText()), "A picture\none more picture");
}

TEST_F(FindReplaceMapTest, ReplaceAllCountsEveryIncludedText)
{
    struct Case
    {
        bool bLabels, bComments;
        int nCount;
    };
    // Labels hold two matches, one in the image and one in the button; the first comment holds the
    // other two.
    const Case cases[] = {{true, true, 4}, {true, false, 2}, {false, true, 2}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bLabels) + std::to_string(c.bComments));
        // The texts are put back for each case, since the case before may have replaced them.
        m_pImage->SetText("Sunset picture");
        m_pNote1->SetText("A picture\nanother picture");
        m_pButton->SetText("Picture button");
        CFindReplaceDlg* pDialog = Dialog("picture", "photo", 0, c.bLabels, c.bComments);
        int nCount = 0;
        // Every object is asked, also those whose box is off: they answer 0 and leave their text
        // alone.
        for (IFindReplaceBase* pObject : Searchable())
            nCount += pObject->ReplaceAll(pDialog);
        EXPECT_EQ(nCount, c.nCount);
        EXPECT_EQ(std::string(m_pImage->GetText()), c.bLabels ? "Sunset photo" : "Sunset picture");
        EXPECT_EQ(std::string(m_pNote1->GetText()),
                  c.bComments ? "A photo\nanother photo" : "A picture\nanother picture");
        EXPECT_EQ(std::string(m_pNote2->GetText()), "nothing here");
    }
}

TEST_F(FindReplaceMapTest, ReplaceAllWithoutAMatchLeavesTheObjectCleanAndStillRefreshesItsList)
{
    CFindReplaceDlg* pDialog = Dialog("button");
    auto* pButton = dynamic_cast<IFindReplaceBase*>(m_pButton);
    ASSERT_TRUE(pButton->FindNext(pDialog, true));
    auto* pDot = State<CStateObjectDot>();
    // The list opened by FindNext is closed first. The node seen at the end can therefore only
    // have been set by ReplaceAll.
    pDot->Activate(false);
    ASSERT_EQ(pDot->GetNode(), nullptr);
    EXPECT_EQ(pButton->ReplaceAll(Dialog("absent", "x")), 0);
    // A replace that found nothing must not mark the object as changed, or an empty undo step
    // could follow.
    EXPECT_FALSE(m_pDocument->HasPendingChanges());
    EXPECT_EQ(pDot->GetNode(), Child(Main(), 1));
}

TEST_F(FindReplaceMapTest, AMatchUnderACollapsedBranchExpandsItAsAnUndoStep)
{
    CBaseNode* pHidden = AddNode(Child(Main(), 1), "Hidden");
    CObjectRes* pObject = Attach(pHidden, "CImageObjectRes", "deep label");
    Child(Main(), 1)->SetCollapsed(true);
    // The collapse is settled before the search, so the newest undo step afterwards is the
    // expansion.
    Settle();
    ASSERT_TRUE(dynamic_cast<IFindReplaceBase*>(pObject)->FindNext(Dialog("deep"), true));
    EXPECT_FALSE(Child(Main(), 1)->IsCollapsed());
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Branch expanded ");
}

// What each operation does when the view or its state is missing: nothing is found or shown,
// labels are still replaced, and a comment is not replaced in place.
TEST_F(FindReplaceMapTest, WithoutViewOrStateNothingIsShown)
{
    // make takes something away, undo puts it back before the next situation.
    struct Situation
    {
        const char* pszName;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Situation situations[] = {
        {"no enabled view", [&] { m_pView->EnableWindow(FALSE); },
         [&] { m_pView->EnableWindow(TRUE); }},
        {"no states",
         [&] {
             // Dropped states are not put back, so undo is empty here and this situation has to
             // stay the last one.
             DropState<CStateObjectDot>();
             DropState<CStateTextNote>();
         },
         [] {}},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.pszName);
        m_pImage->SetText("Sunset picture");
        m_pNote1->SetText("A picture\nanother picture");
        s.make();
        auto* pImage = dynamic_cast<IFindReplaceBase*>(m_pImage);
        auto* pNote = dynamic_cast<IFindReplaceBase*>(m_pNote1);
        CFindReplaceDlg* pDialog = Dialog("picture", "photo");
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);

        // False means that the match could not be shown. The label remembers the place all the
        // same, and its ReplaceCurrent below depends on that.
        EXPECT_FALSE(pImage->FindNext(pDialog, true));
        EXPECT_FALSE(pNote->FindNext(pDialog, true));
        EXPECT_EQ(m_pDocument->GetCount(), 0);

        EXPECT_TRUE(pImage->ReplaceCurrent(pDialog)); // the match found before the view went
        EXPECT_EQ(std::string(m_pImage->GetText()), "Sunset photo");
        // A label is replaced without a view, a comment is not; its text must stay as it was.
        EXPECT_FALSE(pNote->ReplaceCurrent(pDialog));
        EXPECT_EQ(std::string(m_pNote1->GetText()), "A picture\nanother picture");

        // ReplaceAll needs neither view nor states. The label now reads "Sunset photo" and has one
        // "Sunset"; the comment was left alone, so both of its matches are still there.
        EXPECT_EQ(pImage->ReplaceAll(Dialog("Sunset", "Dawn")), 1);
        EXPECT_EQ(pNote->ReplaceAll(Dialog("picture", "photo")), 2);
        s.undo();
    }
}

TEST(FindReplaceDlgTest, ADisabledBoxCountsAsUncheckedExceptWhileSaving)
{
    // Makes the protected saving flag settable, so the test can reach that condition without a
    // real save.
    class CSavingDlg : public CFindReplaceDlg
    {
    public:
        void SetSaving(bool bSaving) { m_bSaving = bSaving; }
    };
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 100, 100,
                               nullptr, nullptr));
    // Made with new, since the dialog deletes itself when its window is destroyed; the test must
    // not delete it.
    auto* pDialog = new CSavingDlg;
    EXPECT_FALSE(pDialog->IncludeObjectLabels()); // no window yet
    ASSERT_TRUE(pDialog->Create(FALSE, "a", "b", FR_HIDEUPDOWN, &owner));
    // With no window, or with a window that has no such box, the answer is no.
    EXPECT_FALSE(pDialog->IncludeComments()); // no such box
    CButton box;
    // The dialog finds the box by its id, so a plain check box with that id and the dialog as
    // parent is enough.
    box.Create("&Comments", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), pDialog,
               CFindReplaceDlg::IDC_LOOK_IN_COMMENTS);
    struct Case
    {
        bool bChecked, bEnabled, bSaving, bIncluded;
    };
    // The box counts if it is checked and either enabled or looked at while saving. Checked but
    // disabled gives false normally and true while saving; an unchecked box never counts.
    const Case cases[] = {{true, true, false, true},
                          {false, true, false, false},
                          {true, false, false, false},
                          {true, false, true, true},
                          {false, false, true, false}};
    for (const Case& c : cases) {
        box.SetCheck(c.bChecked ? BST_CHECKED : BST_UNCHECKED);
        box.EnableWindow(c.bEnabled);
        pDialog->SetSaving(c.bSaving);
        EXPECT_EQ(pDialog->IncludeComments() != FALSE, c.bIncluded)
            << c.bChecked << c.bEnabled << c.bSaving;
    }
    // The dialog goes before its owner. Destroying the owner would destroy the dialog with it, and
    // pDialog would then point at a deleted object.
    pDialog->DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
} // namespace wrappertest
