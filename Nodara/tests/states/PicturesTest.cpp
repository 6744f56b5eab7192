// Pictures on the map: floating pictures inserted with the file dialog, picture files dropped on
// a topic or on empty map, and a branch picture detached into a floating picture.

#include "MapViewFixture.h"
#include "editing/PictureDropDlg.h"
#include "res/EditingRes.h"
#include "res/StatesRes.h"
#include "states/StateInsertPicture.h"
#include "states/StateSelectTarget.h"

#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageView.h>
#include <NdBase/Node.h>

#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace mapviewtest {
namespace {

// Inserts, drops and detaches pictures and checks where they end up: as a topic's branch picture,
// floating at a topic or on the map itself, or nowhere. The fixture turns the questions off,
// records message boxes and answers them with m_nAnswer. A test sets options and selection, sends
// a command or calls DropPicture, pumps messages where the work is posted, and then reads the
// topics, the options and the undo list. Screenshots go to the folder named in NODARA_RENDER_DIR,
// or to the temporary folder if that is unset or empty.
std::string PicturesOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

class PicturesTest : public MapViewTest
{
protected:
    PicturesTest()
    {
        // The questions are asked only where a test turns them on.
        SetOption("ShowDropPictureDialog", 0);
        SetOption("ShowDropFloatingPictureDlg", 0);
        // Keeps each text for the tests to compare. The answer is read when the box is asked for,
        // so a test can change m_nAnswer between two drops.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            return m_nAnswer;
        });
        BuildMap(3);
        OpenView();
        // A picture file of its own, which the tests use unless they need a second file or one
        // that can be deleted.
        m_picture = WritePicture("nodara-floating-picture.bmp", 40);
    }
    ~PicturesTest() override
    {
        // The hooks call back into this fixture through a captured this, so they have to go before
        // its members do.
        platform::SetMessageBoxHook(nullptr);
        platform::SetCommonDialogHook(nullptr);
    }

    void SetOption(const char* pszName, int nValue)
    {
        m_sandbox.App().WriteProfileInt("Options", pszName, nValue);
    }
    // The default of -1 makes a missing entry differ from a stored 0. The cast is needed because
    // GetProfileInt returns an unsigned number.
    int Option(const char* pszName)
    {
        return static_cast<int>(m_sandbox.App().GetProfileInt("Options", pszName, -1));
    }
    CStateInsertPicture* Insert() const
    {
        return dynamic_cast<CStateInsertPicture*>(m_pView->LookupHook("CStateInsertPicture"));
    }
    CStateSelectTarget* Target() const
    {
        return dynamic_cast<CStateSelectTarget*>(m_pView->LookupHook("CStateSelectTarget"));
    }
    // Accepts any displayable object, so a test can select the map's root as well as a topic.
    void SelectOnly(CDisplayableObject* pObject)
    {
        m_pDocument->CSelectSet::Clear(false);
        m_pDocument->ToggleSelect(pObject, false);
    }
    // Collects the floating pictures among the objects attached to the node and passes over the
    // other kinds.
    static std::vector<CFloatingImageView*> FloatingOf(CBaseNode* pNode)
    {
        std::vector<CFloatingImageView*> pictures;
        for (CDisplayableObject* pObject : pNode->GetExternalObjectList())
            if (auto* pPicture = dynamic_cast<CFloatingImageView*>(pObject))
                pictures.push_back(pPicture);
        return pictures;
    }
    // Null means that there is no branch picture, or that the node is no container.
    static CImageView* BranchPictureOf(CBaseNode* pNode)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        return pContainer ? dynamic_cast<CImageView*>(pContainer->GetObjectA("CImageView"))
                          : nullptr;
    }
    /// The picture dialog answers with the file, or is cancelled with an empty one.
    void AnswerPictureDialog(const std::string& path)
    {
        // Starts the count afresh, so m_nBrowsed tells how often the dialog opened since the
        // latest call.
        m_nBrowsed = 0;
        // The path is captured by value because the hook runs long after this function has
        // returned.
        platform::SetCommonDialogHook([this, path](const platform::CommonDialogRequest&,
                                                   platform::CommonDialogAnswer& answer) {
            ++m_nBrowsed;
            // Counted already, so a cancelled dialog still shows up in m_nBrowsed.
            if (path.empty())
                return false;
            answer.files = {path};
            return true;
        });
    }
    /// Puts the mouse cursor over the map point, as a drop there would leave it.
    CPoint CursorAt(Gdiplus::Point mapPoint)
    {
        // Goes from map coordinates to the view's client area with zoom and scrolling applied, and
        // from there to the screen, which SetCursorPos expects.
        const Gdiplus::Point at = m_pDocument->VDocToPaper(mapPoint);
        CPoint screen(at.X, at.Y);
        m_pView->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        return screen;
    }
    static Gdiplus::Point Centre(CDisplayableObject* pObject)
    {
        return pObject->GetFixedPosition(Gdiplus::Point(0, 0));
    }
    // Without a picture the path is empty, so a comparison with a real path fails cleanly and no
    // null pointer is used.
    static std::string PathOf(CImageView* pImage)
    {
        return pImage ? std::string(pImage->GetPath().GetString()) : std::string();
    }

    // Holds the application object whose profile the options are written to. As a member it exists
    // before the constructor body writes the first option, and it is still there when the
    // destructor body runs.
    CAppSandbox m_sandbox;
    std::vector<std::string> m_messages;
    int m_nAnswer = IDYES;
    int m_nBrowsed = 0;
    std::string m_picture;
};

TEST_F(PicturesTest, ADetachedBranchPictureFloatsAboveItsTopicInOneStep)
{
    auto* pBranch = dynamic_cast<CNode*>(Child(Main(), 1));
    ASSERT_NE(pBranch, nullptr);
    // Property 268 takes the path and gives the topic its branch picture.
    pBranch->UpdateProperty("268", m_picture.c_str());
    ASSERT_NE(BranchPictureOf(pBranch), nullptr);
    BranchPictureOf(pBranch)->SetName("Sunset");
    m_pDocument->UpdateDirtyObjects();
    // Closes the preparation as a step of its own, so that one undo after the command leads back
    // to the topic with its picture.
    m_pDocument->SaveState("Picture set");
    SelectOnly(pBranch);
    const size_t nUndo = UndoNames().size();

    Command(ID_STATE_DETACH_BRANCH_PICTURE);
    EXPECT_EQ(BranchPictureOf(pBranch), nullptr);
    const std::vector<CFloatingImageView*> floating = FloatingOf(pBranch);
    ASSERT_EQ(floating.size(), 1u);
    CFloatingImageView* pPicture = floating.front();
    EXPECT_EQ(PathOf(pPicture), m_picture);
    EXPECT_EQ(std::string(pPicture->GetName().GetString()), "Sunset");
    // The new picture has taken the topic's place in the selection.
    EXPECT_EQ(m_pDocument->GetAt(1), pPicture);
    // Above its topic, centred on it, clear of its text.
    const Gdiplus::Rect topic = pBranch->GetBoundingRect().GetRect();
    // Off by one is allowed, because half of an odd width is rounded.
    EXPECT_NEAR(Centre(pPicture).X, topic.X + topic.Width / 2, 1);
    // Y grows downwards, so a bottom edge at or above the topic's top means the two do not
    // overlap.
    EXPECT_LE(pPicture->GetBoundingRect().GetRect().GetBottom(), topic.Y);
    ASSERT_EQ(UndoNames().size(), nUndo + 1);
    EXPECT_EQ(UndoNames().front(), "Branch picture detached");

    // On screen the picture's red shows where it floats, and the topic no longer holds it.
    Pump();
    // Saved after the pump has let the view paint, since the pixel read below needs the finished
    // picture too.
    const std::string shot = PicturesOutputFolder() + "/mapview-detached-picture.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pView->GetSafeHwnd(), shot.c_str())) << shot;
    const Gdiplus::Point at = m_pDocument->VDocToPaper(Centre(pPicture));
    const COLORREF middle = PixelAt(at.X, at.Y);
    // Limits and not exact values, because a picture scaled to the zoom need not keep its exact
    // colour.
    EXPECT_GT(GetRValue(middle), 200) << std::hex << middle;
    EXPECT_LT(GetGValue(middle), 100) << std::hex << middle;

    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    // The topic is looked up again after the undo, so the check does not depend on the old pointer
    // still being the node in the tree.
    auto* pRestored = Child(Main(), 1);
    EXPECT_EQ(PathOf(BranchPictureOf(pRestored)), m_picture);
    EXPECT_TRUE(FloatingOf(pRestored).empty());
}

TEST_F(PicturesTest, DetachingAPictureWhoseFileIsGoneKeepsIt)
{
    auto* pBranch = dynamic_cast<CNode*>(Child(Main(), 0));
    const std::string gone = WritePicture("nodara-vanishing-picture.bmp", 12);
    pBranch->UpdateProperty("268", gone.c_str());
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Picture set");
    // The file has to exist while the property is set and be gone when the command runs.
    std::filesystem::remove(gone);
    SelectOnly(pBranch);
    const size_t nUndo = UndoNames().size();

    Command(ID_STATE_DETACH_BRANCH_PICTURE);
    EXPECT_EQ(m_messages, std::vector<std::string>{"File does not exist!"});
    // The command checks the file before it touches the topic: the picture stays, nothing floats
    // and no step is recorded.
    EXPECT_EQ(PathOf(BranchPictureOf(pBranch)), gone);
    EXPECT_TRUE(FloatingOf(pBranch).empty());
    EXPECT_EQ(UndoNames().size(), nUndo);
}

TEST_F(PicturesTest, TheFloatingPictureCommandAsksForABranchFirst)
{
    CBaseNode* pBranch = Child(Main(), 2);
    // The root is no branch, so the command cannot know where the picture belongs and has to ask.
    SelectOnly(Root());
    const size_t nUndo = UndoNames().size();
    AnswerPictureDialog(m_picture);

    Command(ID_STATE_FLOATING_PICTURE);
    EXPECT_TRUE(Target()->IsActive());
    // The dialog waits until the branch is known. It opens once, after the click.
    EXPECT_EQ(m_nBrowsed, 0);
    Click(pBranch);
    EXPECT_FALSE(Target()->IsActive());
    EXPECT_EQ(m_nBrowsed, 1);
    const std::vector<CFloatingImageView*> floating = FloatingOf(pBranch);
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(PathOf(floating.front()), m_picture);
    EXPECT_EQ(m_pDocument->GetAt(1), floating.front());
    EXPECT_LE(floating.front()->GetBoundingRect().GetRect().GetBottom(),
              pBranch->GetBoundingRect().GetRect().Y);
    // Choosing the target leaves no step of its own, so asking and inserting count as one.
    ASSERT_EQ(UndoNames().size(), nUndo + 1);
    EXPECT_EQ(UndoNames().front(), "Floating picture added");

    // With a topic selected the dialog opens at once; cancelled, nothing changes.
    SelectOnly(Child(Main(), 0));
    AnswerPictureDialog("");
    Command(ID_STATE_FLOATING_PICTURE);
    EXPECT_FALSE(Target()->IsActive());
    // The count was set back to 0 by the call above, so this 1 is the cancelled dialog and not the
    // earlier one.
    EXPECT_EQ(m_nBrowsed, 1);
    EXPECT_TRUE(FloatingOf(Child(Main(), 0)).empty());
    EXPECT_EQ(UndoNames().size(), nUndo + 1);
}

TEST_F(PicturesTest, APictureDroppedOnEmptyMapGoesToTheBranchPickedOrStaysFree)
{
    // Empty map near the view's top-left corner.
    const Gdiplus::Point dropAt = m_pDocument->PaperToVDoc(Gdiplus::Point(40, 40));
    CBaseNode* pBranch = Child(Main(), 1);

    // Connected: the drop waits for a click on a branch; the picture stays where it was
    // dropped and belongs to that branch.
    SetOption("DropFloatingImage", 1);
    SelectOnly(Root());
    // DropPicture is given no point and takes the position from the cursor, which must therefore
    // be in place before the call.
    CursorAt(dropAt);
    Insert()->DropPicture(Root(), m_picture.c_str());
    // The path has to outlast the call, because the picture is made later, when the branch is
    // clicked.
    EXPECT_EQ(std::string(Insert()->GetPendingPath().GetString()), m_picture);
    Pump(); // the posted command starts the target selection
    ASSERT_TRUE(Target()->IsActive());
    Click(pBranch);
    ASSERT_EQ(FloatingOf(pBranch).size(), 1u);
    // The point goes to whole screen pixels and back, so a difference of up to 2 is allowed. The
    // click on the branch must not move the picture there.
    EXPECT_NEAR(Centre(FloatingOf(pBranch).front()).X, dropAt.X, 2);
    EXPECT_NEAR(Centre(FloatingOf(pBranch).front()).Y, dropAt.Y, 2);
    // Used up with the picture. Otherwise the next floating picture command would find it and not
    // open its dialog.
    EXPECT_TRUE(Insert()->GetPendingPath().IsEmpty());
    EXPECT_EQ(UndoNames().front(), "Floating picture added");

    // Free: the picture is made at once, on the map itself.
    SetOption("DropFloatingImage", 0);
    SelectOnly(Root());
    CursorAt(dropAt);
    Insert()->DropPicture(Root(), m_picture.c_str());
    // Gives a posted command the chance to run, so that the inactive target selection below means
    // something.
    Pump();
    EXPECT_FALSE(Target()->IsActive());
    // One and not two: the first picture belongs to its branch and is not in the root's list.
    ASSERT_EQ(FloatingOf(Root()).size(), 1u);
    EXPECT_NEAR(Centre(FloatingOf(Root()).front()).X, dropAt.X, 2);
    EXPECT_EQ(m_pDocument->GetAt(1), FloatingOf(Root()).front());
}

TEST_F(PicturesTest, TargetSelectionEndedWithoutABranchForgetsTheDroppedPicture)
{
    SetOption("DropFloatingImage", 1);
    struct Case
    {
        const char* pszHow;
        bool bEscape; // else a click on empty map
    };
    // Both ways out of the target selection have to leave the same clean state, and the second
    // round also shows that the first left nothing behind.
    for (const Case& c : {Case{"Esc", true}, Case{"click on empty map", false}}) {
        SelectOnly(Root());
        Insert()->DropPicture(Root(), m_picture.c_str());
        Pump();
        ASSERT_TRUE(Target()->IsActive()) << c.pszHow;
        // Should a picture dialog open after all, it is cancelled, so no picture can come from
        // there.
        AnswerPictureDialog("");
        if (c.bEscape) {
            Key(VK_ESCAPE);
        } else {
            // Five units inside the map's top left corner, which is away from the topics.
            const Gdiplus::Rect map = Root()->GetBoundingRect().GetRect();
            ClickAt(Gdiplus::Point(map.X + 5, map.Y + 5));
        }
        EXPECT_FALSE(Target()->IsActive()) << c.pszHow;
        EXPECT_TRUE(Insert()->GetPendingPath().IsEmpty()) << c.pszHow;
        // The drop position must be forgotten along with the path, or a later picture would land
        // at the old place.
        EXPECT_EQ(Insert()->GetPendingPoint(), CPoint(0, 0)) << c.pszHow;
        EXPECT_TRUE(FloatingOf(Root()).empty()) << c.pszHow;
        for (CBaseNode* pNode : Main()->GetSubNodes())
            EXPECT_TRUE(FloatingOf(pNode).empty()) << c.pszHow;
    }
}

TEST_F(PicturesTest, APictureDroppedOnATopicBecomesWhatTheOptionSays)
{
    struct Case
    {
        int nState;
        bool bBranchPicture, bFloating;
        const char* pszUndo; // nullptr: no step
    };
    // The first two cases differ in the kind of picture. The third makes neither, which leaves its
    // undo step as the visible sign that something was attached.
    const Case cases[] = {
        {CStateInsertPicture::kDropAsBranchPicture, true, false, "Resource added"},
        {CStateInsertPicture::kDropAsFloatingPicture, false, true, "Floating picture added"},
        // Attached as a picture object by the attach-object state, in the same one step.
        {CStateInsertPicture::kDropAsAttachedFile, false, false, "Resource added"},
    };
    int nBranch = 0;
    for (const Case& c : cases) {
        // Every case gets a topic of its own, so one result cannot hide another. The three cases
        // use up the three branches, and a fourth would need a larger BuildMap.
        CBaseNode* pBranch = Child(Main(), nBranch++);
        SetOption("DropPictureState", c.nState);
        // Main is selected and the drop goes to a branch, so the test can see whether the drop
        // moves the selection.
        SelectOnly(Main());
        const size_t nUndo = UndoNames().size();
        Insert()->DropPicture(pBranch, m_picture.c_str());
        Pump();
        EXPECT_EQ(BranchPictureOf(pBranch) != nullptr, c.bBranchPicture) << c.nState;
        EXPECT_EQ(FloatingOf(pBranch).size(), c.bFloating ? 1u : 0u) << c.nState;
        if (c.bFloating) // not selected: the drop leaves the selection alone
            EXPECT_EQ(m_pDocument->GetAt(1), Main()) << c.nState;
        ASSERT_EQ(UndoNames().size(), nUndo + (c.pszUndo ? 1 : 0)) << c.nState;
        if (c.pszUndo)
            EXPECT_EQ(UndoNames().front(), c.pszUndo) << c.nState;
    }
    // None of the three drops had to ask or report anything. This also keeps the list empty for
    // the exact comparison below.
    EXPECT_TRUE(m_messages.empty());

    // A file that is gone is said so, and nothing is made.
    SetOption("DropPictureState", CStateInsertPicture::kDropAsFloatingPicture);
    const size_t nUndo = UndoNames().size();
    Insert()->DropPicture(Child(Main(), 2), (m_sandbox.Folder() / "no-such.png").c_str());
    // The whole list is compared, so the message must have come exactly once.
    EXPECT_EQ(m_messages, std::vector<std::string>{"File does not exist!"});
    EXPECT_TRUE(FloatingOf(Child(Main(), 2)).empty());
    EXPECT_EQ(UndoNames().size(), nUndo);
}

TEST_F(PicturesTest, ADroppedPictureReplacesTheBranchPictureOnlyAfterYes)
{
    CBaseNode* pBranch = Child(Main(), 0);
    SetOption("DropPictureState", CStateInsertPicture::kDropAsBranchPicture);
    Insert()->DropPicture(pBranch, m_picture.c_str());
    // A topic with a picture is what the question depends on, so the test stops here if the first
    // drop failed.
    ASSERT_EQ(PathOf(BranchPictureOf(pBranch)), m_picture);
    EXPECT_TRUE(m_messages.empty()); // nothing to replace yet

    const std::string second = WritePicture("nodara-floating-picture-2.bmp", 20);
    m_nAnswer = IDNO;
    Insert()->DropPicture(pBranch, second.c_str());
    // One entry after two drops: the first had nothing to replace and did not ask.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Replace current branch picture?"});
    EXPECT_EQ(PathOf(BranchPictureOf(pBranch)), m_picture);
    m_nAnswer = IDYES;
    Insert()->DropPicture(pBranch, second.c_str());
    // After yes the topic holds the second file, so the new picture takes the place of the old
    // one.
    EXPECT_EQ(PathOf(BranchPictureOf(pBranch)), second);
}

TEST_F(PicturesTest, TheDropDialogsChoiceHoldsForThisDropAndBecomesTheDefaultWhenTicked)
{
    // The fixture turned this question off, and the stored choice is set to a value other than the
    // one the dialog will give.
    SetOption("ShowDropPictureDialog", 1);
    SetOption("DropPictureState", CStateInsertPicture::kDropAsBranchPicture);
    CBaseNode* pFirst = Child(Main(), 0);
    {
        // Floating, not as default: this drop floats, the next default stays.
        CAnswerDialog answer({IDC_DROP_AS_FLOATING_PICTURE}, true);
        Insert()->DropPicture(pFirst, m_picture.c_str());
        EXPECT_EQ(answer.m_nShown, 1);
    }
    EXPECT_EQ(FloatingOf(pFirst).size(), 1u);
    EXPECT_EQ(BranchPictureOf(pFirst), nullptr);
    // The picture floats although the stored choice still says branch picture, so the dialog's
    // answer was used without being saved.
    EXPECT_EQ(Option("DropPictureState"), CStateInsertPicture::kDropAsBranchPicture);
    {
        CAnswerDialog answer({IDC_DROP_AS_FLOATING_PICTURE, IDC_PICTURE_DROP_DEFAULT}, true);
        Insert()->DropPicture(Child(Main(), 1), m_picture.c_str());
    }
    EXPECT_EQ(FloatingOf(Child(Main(), 1)).size(), 1u);
    // With the default box ticked as well, the same answer is now stored. The question itself
    // stays on, as the third drop shows.
    EXPECT_EQ(Option("DropPictureState"), CStateInsertPicture::kDropAsFloatingPicture);
    {
        // Cancelled: nothing happens.
        CAnswerDialog answer({}, false);
        Insert()->DropPicture(Child(Main(), 2), m_picture.c_str());
        // Proves that the dialog did open and was cancelled, and that the topic is not empty for
        // some other reason.
        EXPECT_EQ(answer.m_nShown, 1);
    }
    EXPECT_TRUE(FloatingOf(Child(Main(), 2)).empty());
    EXPECT_EQ(BranchPictureOf(Child(Main(), 2)), nullptr);
}

TEST_F(PicturesTest, TheDropDialogStartsFromTheStoredChoice)
{
    SetOption("DropPictureState", CStateInsertPicture::kDropAsAttachedFile);
    CPictureDropDlg dialog(m_pView, "holiday.png");
    // Created without a modal loop, so the test can look at the controls while the dialog is open.
    ASSERT_TRUE(dialog.Create(IDD_PICTURE_DROP, m_pView));
    dialog.ShowWindow(SW_SHOW);
    Pump();
    const std::string path = PicturesOutputFolder() + "/insert-picture-dialog.png";
    EXPECT_TRUE(platform::SaveWindowImage(dialog.GetSafeHwnd(), path.c_str())) << path;
    CString shown;
    dialog.GetDlgItemText(IDC_PICTURE_DROP_FILE, shown);
    EXPECT_EQ(std::string(shown.GetString()), "holiday.png");
    // GetCheckedRadioButton walks through the ids from the first to the last, so the three choices
    // need consecutive ids with these two at the ends.
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_DROP_AS_BRANCH_PICTURE, IDC_DROP_AS_ATTACHED_FILE),
              IDC_DROP_AS_ATTACHED_FILE);
    // The box starts empty whatever is stored, so a choice becomes the default only when it is
    // ticked anew.
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PICTURE_DROP_DEFAULT), BST_UNCHECKED);
    dialog.DestroyWindow();
}

TEST_F(PicturesTest, TheQuestionOnEmptyMapStoresItsAnswerAndUseAsDefaultStopsIt)
{
    SetOption("ShowDropFloatingPictureDlg", 1);
    // Stored as connected at first, so that a "No" has to change the value.
    SetOption("DropFloatingImage", 1);
    SelectOnly(Root());
    {
        // "No" with "Use as default": left free on the map at once, and not asked again.
        CAnswerDialog answer({IDC_FLOATING_PICTURE_DEFAULT}, false);
        Insert()->DropPicture(Root(), m_picture.c_str());
        Pump();
        EXPECT_EQ(answer.m_nShown, 1);
    }
    // "No" is stored as 2. A 0, as set by hand in the test for dropping on empty map, leaves the
    // picture free as well.
    EXPECT_EQ(Option("DropFloatingImage"), 2);
    EXPECT_EQ(Option("ShowDropFloatingPictureDlg"), 0);
    EXPECT_FALSE(Target()->IsActive());
    EXPECT_EQ(FloatingOf(Root()).size(), 1u);
    {
        // Would answer "Yes" if it were asked. The count of 0 and the second free picture show
        // that the stored choice was used without a question.
        CAnswerDialog answer({}, true);
        Insert()->DropPicture(Root(), m_picture.c_str());
        Pump();
        EXPECT_EQ(answer.m_nShown, 0);
    }
    EXPECT_EQ(FloatingOf(Root()).size(), 2u);
    EXPECT_TRUE(m_messages.empty());

    // "Yes" asks for the branch to connect it to, and asks again next time.
    SetOption("ShowDropFloatingPictureDlg", 1);
    {
        CAnswerDialog answer({}, true);
        Insert()->DropPicture(Root(), m_picture.c_str());
        Pump();
        EXPECT_EQ(answer.m_nShown, 1);
    }
    // "Yes" replaces the stored 2 with 1. The default box was not ticked, so the question stays on
    // for the next drop.
    EXPECT_EQ(Option("DropFloatingImage"), 1);
    EXPECT_EQ(Option("ShowDropFloatingPictureDlg"), 1);
    EXPECT_TRUE(Target()->IsActive());
    // Still two: the third picture waits for a branch to be clicked and is not on the map yet.
    EXPECT_EQ(FloatingOf(Root()).size(), 2u);
}

} // namespace
} // namespace mapviewtest
