// The map's find and replace: Find Next walks the included texts in map order, Replace and
// Replace All record their undo steps, and the end of the map asks whether to go on.

#include "WrapperFixture.h"
#include "res/resource.h"
#include "states/StateFindReplace.h"
#include "states/StateTextNote.h"

#include <NdBase/Node.h>

#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace wrappertest {
namespace {

// Runs the find and replace state against a small map whose texts hold "picture" four times, and
// checks the order of the matches, the undo steps and the messages. The tests either call FindNext
// directly or pass an action through OnDialogNotice, as the dialog would. Message boxes are caught
// by a hook that stores the text and gives the answer the test chose, so the question at the end
// of the map can be met with Yes or No.
const char* const kFinished =
    "Nodara has finished searching the map. Do you want to continue searching the map?";

// The wording is the same for every count, 0 included.
std::string ReplacedMessage(int nCount)
{
    return "Nodara has completed its search of the map and has made " + std::to_string(nCount)
           + " replacements.";
}

class FindReplaceStateTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the objects are attached to the map's nodes.
        // "picture" then stands once in the image, twice in the first comment, once in the button
        // and not in the second comment.
        WrapperTest::SetUp();
        m_pImage = Attach(Child(Main(), 0), "CImageObjectRes", "Sunset picture");
        m_pNote1 = Comment(Child(Main(), 0), "A picture\nanother picture");
        m_pButton = Attach(Child(Main(), 1), "CButtonObjectRes", "Picture button");
        m_pNote2 = Comment(Child(Main(), 1), "nothing here");
        Settle();
        // The hook holds this fixture's pointer, so TearDown has to remove it before the fixture
        // goes.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text);
            return m_nAnswer;
        });
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        WrapperTest::TearDown();
    }

    CStateFindReplace* Find() const { return State<CStateFindReplace>(); }
    /// The text of the object that holds the current match, "" for none.
    std::string Current() const
    {
        // No current object, or one of another kind, ends as a null pointer and so as an empty
        // text.
        auto* pObject =
            dynamic_cast<IFindReplaceBase*>(m_pDocument->GetObjectA(Find()->GetCurrentObject()));
        return pObject ? TextOfObject(pObject) : std::string();
    }
    /// Find Next pressed until the end of the map: the text of each match's object.
    std::vector<std::string> Walk(CFindReplaceDlg* pDialog)
    {
        std::vector<std::string> found;
        // The limit of 20 ends the loop if a search never reaches the end of the map; the
        // fixture's texts need four at most.
        while (found.size() < 20 && Find()->FindNext(pDialog))
            found.push_back(Current());
        return found;
    }
    void Notice(CFindReplaceDlg* pDialog, DWORD nAction)
    {
        // The four action bits are cleared before one is set, so an earlier action does not come
        // along with the new one. Option bits such as FR_MATCHCASE stay.
        pDialog->m_fr.Flags &= ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
        pDialog->m_fr.Flags |= nAction;
        Find()->OnDialogNotice(pDialog);
    }

    CObjectRes* m_pImage = nullptr;
    CTextNote* m_pNote1 = nullptr;
    CObjectRes* m_pButton = nullptr;
    CTextNote* m_pNote2 = nullptr;
    std::vector<std::string> m_messages;
    int m_nAnswer = IDYES;
};

TEST_F(FindReplaceStateTest, FindNextWalksTheMapInOrderThenAsksToGoOn)
{
    ASSERT_NE(Find(), nullptr);
    CFindReplaceDlg* pDialog = Dialog("picture");
    // The first comment stands here twice because each of its two matches is a find of its own.
    const std::vector<std::string> expected{"Sunset picture", "A picture\nanother picture",
                                            "A picture\nanother picture", "Picture button"};
    EXPECT_EQ(Walk(pDialog), expected);
    EXPECT_EQ(m_messages, std::vector<std::string>{kFinished});
    EXPECT_FALSE(Find()->IsSearching());
    // Yes, then Find Next: the search starts over at the top of the map.
    EXPECT_EQ(Walk(pDialog), expected);
    // One question for each walk that ran to the end: the second walk adds the second message.
    EXPECT_EQ(m_messages.size(), 2u);

    // The "Look in" boxes say which texts take part.
    EXPECT_EQ(
        Walk(Dialog("picture", "", 0, false, true)),
        (std::vector<std::string>{"A picture\nanother picture", "A picture\nanother picture"}));
}

TEST_F(FindReplaceStateTest, AChangedSearchTextStartsAtTheTopAgain)
{
    CFindReplaceDlg* pDialog = Dialog("picture");
    ASSERT_TRUE(Find()->FindNext(pDialog));
    ASSERT_TRUE(Find()->FindNext(pDialog));
    EXPECT_EQ(Current(), "A picture\nanother picture");
    // A new search text drops the old position, although the last match lay in the comment, beyond
    // the image. Going back to "picture" is a change again, so it starts at the image and not at
    // the comment's second match.
    ASSERT_TRUE(Find()->FindNext(Dialog("sunset")));
    EXPECT_EQ(Current(), "Sunset picture");
    ASSERT_TRUE(Find()->FindNext(Dialog("picture")));
    EXPECT_EQ(Current(), "Sunset picture");
}

// The list holds ids: an object deleted while the dialog waits is passed over.
TEST_F(FindReplaceStateTest, ObjectsDeletedMeanwhileAreSkipped)
{
    CFindReplaceDlg* pDialog = Dialog("picture");
    ASSERT_TRUE(Find()->FindNext(pDialog));
    // Taken out of its node first, then deleted, so the node does not keep a pointer to a dead
    // object.
    Child(Main(), 1)->RemoveResourceObject(m_pButton);
    m_pDocument->DeleteObject(m_pButton);
    EXPECT_EQ(Walk(pDialog), (std::vector<std::string>{"A picture\nanother picture",
                                                       "A picture\nanother picture"}));
    EXPECT_EQ(m_messages, std::vector<std::string>{kFinished});
}

TEST_F(FindReplaceStateTest, NoAtTheEndClosesTheDialogAndClosingForgetsTheSearch)
{
    m_nAnswer = IDNO;
    CFindReplaceDlg* pDialog = Dialog("nothing");
    // "nothing" occurs only in the second comment, so the second search reaches the end and gets
    // the answer No.
    ASSERT_TRUE(Find()->FindNext(pDialog));
    EXPECT_FALSE(Find()->FindNext(pDialog));
    Pump(); // the posted close
    // Only the pointer values are compared; the dialog must not be used any more. That it has
    // closed is seen from the window of its box.
    EXPECT_EQ(m_pDialog, pDialog);
    EXPECT_FALSE(::IsWindow(m_labelsBox.GetSafeHwnd()));
    m_pDialog = nullptr; // it deleted itself

    CFindReplaceDlg* pOther = Dialog("picture");
    ASSERT_TRUE(Find()->FindNext(pOther));
    // The notice of a closing dialog must clear all three: the searching flag, the list of ids and
    // the current object.
    Notice(pOther, FR_DIALOGTERM);
    EXPECT_FALSE(Find()->IsSearching());
    EXPECT_TRUE(Find()->GetSearchList().empty());
    EXPECT_EQ(Find()->GetCurrentObject(), GUID{});
}

TEST_F(FindReplaceStateTest, ReplaceChangesTheMatchAndMovesOn)
{
    CFindReplaceDlg* pDialog = Dialog("picture", "photo");
    Notice(pDialog, FR_FINDNEXT);
    EXPECT_EQ(Current(), "Sunset picture");
    // Replace changes the match found before and at once searches on, so the current object is
    // already the comment.
    Notice(pDialog, FR_REPLACE);
    EXPECT_EQ(std::string(m_pImage->GetText()), "Sunset photo");
    EXPECT_EQ(Current(), "A picture\nanother picture");
    EXPECT_EQ(UndoNames().front(), "Replace");
    Notice(pDialog, FR_REPLACE);
    EXPECT_EQ(std::string(m_pNote1->GetText()), "A photo\nanother picture");
    // Still the same comment, shown with its new text: its second "picture" is the next match.
    EXPECT_EQ(Current(), "A photo\nanother picture");
}

// With nothing current (no Find Next yet, or the text changed under the match), Replace changes
// nothing and records no step.
TEST_F(FindReplaceStateTest, ReplaceWithoutAValidMatchChangesNothing)
{
    const size_t nSteps = UndoNames().size();
    CFindReplaceDlg* pDialog = Dialog("picture", "photo");
    // Called before any Find Next, so there is no match to replace.
    Find()->ReplaceCurrent(pDialog);
    ASSERT_TRUE(Find()->FindNext(pDialog));
    // The match was the seven letters at offset 7. The new text has only three letters there, so
    // Replace must leave it alone.
    m_pImage->SetText("Sunset pic");
    m_pDocument->UpdateDirtyObjects();
    Settle();
    Notice(pDialog, FR_REPLACE);
    EXPECT_EQ(std::string(m_pImage->GetText()), "Sunset pic");
    EXPECT_EQ(UndoNames().size(), nSteps + 1); // only the fixture's own step
    // Replace moved on to the next match although it replaced nothing.
    EXPECT_EQ(Current(), "A picture\nanother picture");
}

TEST_F(FindReplaceStateTest, ReplaceAllIsOneStepAndReportsEveryCount)
{
    const size_t nSteps = UndoNames().size();
    CFindReplaceDlg* pDialog = Dialog("picture", "photo");
    Notice(pDialog, FR_REPLACEALL);
    // One in the image, two in the first comment and one in the button make 4. "Picture" counts
    // too, since the case is not looked at without FR_MATCHCASE.
    EXPECT_EQ(m_messages, std::vector<std::string>{ReplacedMessage(4)});
    EXPECT_EQ(std::string(m_pButton->GetText()), "photo button");
    EXPECT_EQ(std::string(m_pNote1->GetText()), "A photo\nanother photo");
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Replace All");

    // Nothing is left to find: the count 0 is still reported, but no undo step is recorded.
    Notice(pDialog, FR_REPLACEALL);
    EXPECT_EQ(m_messages.back(), ReplacedMessage(0));
    EXPECT_EQ(UndoNames().size(), nSteps + 1);

    // All texts come back with one undo, as they were changed in one step.
    m_pDocument->Undo(1);
    EXPECT_EQ(std::string(m_pImage->GetText()), "Sunset picture");
    EXPECT_EQ(std::string(m_pNote1->GetText()), "A picture\nanother picture");
}

// A match under a collapsed branch is shown: the branch opens, as one undo step.
TEST_F(FindReplaceStateTest, AMatchInACollapsedBranchOpensIt)
{
    CBaseNode* pBranch = Child(Main(), 1);
    CBaseNode* pLeaf = AddNode(pBranch, "Leaf");
    Comment(pLeaf, "hidden word");
    pBranch->SetCollapsed(true);
    m_pDocument->UpdateDirtyObjects();
    // The collapse is settled before the steps are counted, so the one step counted below is the
    // opening.
    Settle();
    const size_t nSteps = UndoNames().size();
    ASSERT_TRUE(Find()->FindNext(Dialog("hidden")));
    EXPECT_FALSE(pBranch->IsCollapsed());
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    // The space at the end belongs to the step's name.
    EXPECT_EQ(UndoNames().front(), "Branch expanded ");
    // The match lies in the leaf's comment, so the comment state must now stand at the leaf.
    EXPECT_EQ(State<CStateTextNote>()->GetNode(), pLeaf);
}

TEST_F(FindReplaceStateTest, CtrlFAndTheCommandWaitForOtherGestures)
{
    struct RecordingCmdUI : CCmdUI
    {
        void Enable(BOOL bOn) override { m_bEnabled = bOn != FALSE; }
        bool m_bEnabled = false;
    };
    RecordingCmdUI update;
    Find()->OnCmdMsg(ID_EDIT_FIND_REPLACE, CN_UPDATE_COMMAND_UI, &update, nullptr);
    EXPECT_TRUE(update.m_bEnabled);
    platform::SetTestKeyState(VK_CONTROL, true);
    // 1 says the key was handled, 0 that it was left to others.
    EXPECT_EQ(Find()->DoOnKeyDown('F', 1, 0), 1);

    // While the comment state is active, find has to wait. The update object still says enabled
    // from the first call, so the check below passes only if the handler really disables it.
    State<CStateTextNote>()->Activate(true);
    Find()->OnCmdMsg(ID_EDIT_FIND_REPLACE, CN_UPDATE_COMMAND_UI, &update, nullptr);
    EXPECT_FALSE(update.m_bEnabled);
    EXPECT_EQ(Find()->DoOnKeyDown('F', 1, 0), 0);
    // The key is released and the state closed, so neither reaches the next test.
    platform::SetTestKeyState(VK_CONTROL, false);
    State<CStateTextNote>()->Activate(false);
}

} // namespace
} // namespace wrappertest
