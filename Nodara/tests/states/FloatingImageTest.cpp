// Floating pictures dragged with the mouse (moved, or dropped onto a topic) and moved with the
// arrow keys.

#include "MapViewFixture.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/StateBranchMove.h"
#include "states/StateFloatingImage.h"
#include "states/StateInsertPicture.h"

#include <NdBase/FloatingImageView.h>

#include <BCGPPopupMenu.h>

#include <platform/WindowTest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

namespace mapviewtest {
namespace {

// Tests floating pictures in a map view: dragging them, dropping them on a topic, moving them with
// the arrow keys and opening their context menu. The fixture writes a picture file, inserts it
// through the picture insertion state and keeps the dragging state, so that tests can ask it about
// its ghost and key step. Mouse helpers turn map points into view points and send the press, the
// moves and the release. A drag left unfinished by DragBy has to be ended by the test, which must
// also let the simulated button go.
class FloatingImageTest : public MapViewTest
{
protected:
    FloatingImageTest()
    {
        BuildMap(2);
        OpenView();
        m_path = WritePicture("nodara-floating-drag.bmp", 40);
        // The view's hooks are found by name, and the cast gives null if the hook is absent or of
        // another type.
        m_pState = dynamic_cast<CStateFloatingImage*>(m_pView->LookupHook("CStateFloatingImage"));
        auto* pInsert =
            dynamic_cast<CStateInsertPicture*>(m_pView->LookupHook("CStateInsertPicture"));
        CPoint at(90, 90);
        // The insertion state is given a screen point, so the client point 90,90 is converted
        // first.
        m_pView->ClientToScreen(&at);
        // ASSERT macros return from the function and cannot be used in a constructor. A failed
        // setup therefore leaves a null here, and the tests that use the picture assert on it
        // first.
        m_pPicture = pInsert ? pInsert->CreateFloatingPicture(m_path.c_str(), Root(), at, "", true)
                             : nullptr;
        Pump();
    }

    // Takes the fixed position of the offset 0,0 as the centre. It works for topics as well as
    // pictures, which the drop test relies on.
    static Gdiplus::Point Centre(CDisplayableObject* pObject)
    {
        return pObject->GetFixedPosition(Gdiplus::Point(0, 0));
    }
    // The result is in the view's client coordinates, as mouse messages need. Callers that want
    // real screen coordinates still have to pass it through ClientToScreen.
    CPoint OnScreen(Gdiplus::Point mapPoint) const
    {
        const Gdiplus::Point at = m_pDocument->VDocToPaper(mapPoint);
        return CPoint(at.X, at.Y);
    }
    // Moves the real cursor as well as sending the message, so that code asking for the cursor
    // position and code reading the message see the same place.
    void MouseTo(CPoint at, UINT nFlags)
    {
        CPoint screen = at;
        m_pView->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        Send(WM_MOUSEMOVE, nFlags, MAKELPARAM(at.x, at.y));
    }
    /// Presses on the picture and carries it by the map distance; lets go unless told not to.
    void DragBy(int dx, int dy, bool bRelease = true)
    {
        const Gdiplus::Point from = Centre(m_pPicture);
        const CPoint press = OnScreen(from);
        const CPoint to = OnScreen(Gdiplus::Point(from.X + dx, from.Y + dy));
        MouseTo(press, 0);
        platform::SetTestKeyState(VK_LBUTTON, true);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        // Whole-pixel steps never pass the target on the way: a distance of 3 gives 0, 1, 2 and 3,
        // so a short case cannot cross a threshold early.
        for (int step = 1; step <= 4; ++step)
            MouseTo(CPoint(press.x + (to.x - press.x) * step / 4,
                           press.y + (to.y - press.y) * step / 4),
                    MK_LBUTTON);
        // Without the release the simulated button stays down and the drag stays open, so that the
        // caller can look at it halfway.
        if (!bRelease)
            return;
        platform::SetTestKeyState(VK_LBUTTON, false);
        Send(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        Pump();
    }

    std::string m_path;
    CStateFloatingImage* m_pState = nullptr;
    CFloatingImageView* m_pPicture = nullptr;
};

TEST_F(FloatingImageTest, ADragStartsBeyondThreeUnitsAndMovesBeyondFive)
{
    ASSERT_NE(m_pState, nullptr);
    ASSERT_NE(m_pPicture, nullptr);
    // At 100 per cent a map unit is a pixel, so the thresholds show exactly.
    m_pDocument->SetZoomFactor(100);
    m_pView->UpdateScrollSizes();
    struct Case
    {
        int dx, dy;
        bool bDrags; // more than 3 units
        bool bMoves; // more than 5 units
    };
    // Both limits are straight-line distances and must be exceeded, not just reached. The move 3,0
    // is exactly 3 long and starts nothing; 3,4 is exactly 5 long, so it starts a drag but moves
    // nothing; -20,15 is 25 long and does both.
    const Case cases[] = {
        {3, 0, false, false}, {0, -2, false, false}, {4, 0, true, false},
        {3, 4, true, false},  {6, 0, true, true},    {-20, 15, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const Gdiplus::Point before = Centre(m_pPicture);
        const size_t nSteps = UndoNames().size();
        DragBy(c.dx, c.dy, false);
        EXPECT_EQ(m_pView->GetActiveState() == m_pState, c.bDrags);
        EXPECT_EQ(m_pState->HasGhost(), c.bDrags) << "the ghost of an existing file";
        // Worked out from the position before the drag, so the button goes up where the last move
        // ended.
        const CPoint to = OnScreen(Gdiplus::Point(before.X + c.dx, before.Y + c.dy));
        platform::SetTestKeyState(VK_LBUTTON, false);
        Send(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        Pump();
        EXPECT_EQ(m_pView->GetActiveState(), nullptr);
        const Gdiplus::Point after = Centre(m_pPicture);
        if (c.bMoves) {
            EXPECT_EQ(after.X - before.X, c.dx);
            EXPECT_EQ(after.Y - before.Y, c.dy);
            ASSERT_EQ(UndoNames().size(), nSteps + 1);
            EXPECT_EQ(UndoNames().front(), "Move");
        } else {
            EXPECT_EQ(after.X, before.X);
            EXPECT_EQ(after.Y, before.Y);
            EXPECT_EQ(UndoNames().size(), nSteps);
        }
    }
}

TEST_F(FloatingImageTest, APictureWhoseFileIsGoneIsDraggedWithoutAGhost)
{
    ASSERT_NE(m_pPicture, nullptr);
    // The file goes after the picture was inserted but before the drag, which is when the ghost is
    // needed.
    std::filesystem::remove(m_path);
    DragBy(30, 0, false);
    EXPECT_EQ(m_pView->GetActiveState(), m_pState);
    EXPECT_FALSE(m_pState->HasGhost());
    Send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    // Escape ended the drag, but the simulated button is still down and has to be let go
    // separately.
    platform::SetTestKeyState(VK_LBUTTON, false);
}

TEST_F(FloatingImageTest, ReleasedOutsideTheViewNothingMoves)
{
    ASSERT_NE(m_pPicture, nullptr);
    const Gdiplus::Point before = Centre(m_pPicture);
    DragBy(40, 0, false);
    platform::SetTestKeyState(VK_LBUTTON, false);
    // MAKELPARAM keeps the low 16 bits of -20, which read as a signed number are -20 again: a
    // point left of the client area.
    Send(WM_LBUTTONUP, 0, MAKELPARAM(-20, 30));
    Pump();
    // The moves had carried the picture 40 units inside the view, yet the place of the release
    // decides.
    EXPECT_EQ(Centre(m_pPicture).X, before.X);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
}

TEST_F(FloatingImageTest, DroppedOnATopicThePictureBelongsToIt)
{
    ASSERT_NE(m_pPicture, nullptr);
    CBaseNode* pBranch = Child(Main(), 1);
    const Gdiplus::Point from = Centre(m_pPicture);
    const Gdiplus::Point to = Centre(pBranch);
    DragBy(to.X - from.X, to.Y - from.Y);
    // The topic is cast to COwner so that the two pointers can be compared as the same type.
    EXPECT_EQ(m_pPicture->GetOwner(), dynamic_cast<COwner*>(pBranch));
    EXPECT_EQ(UndoNames().front(), "Move");
}

TEST_F(FloatingImageTest, HeldArrowKeysSpeedUpAndOneRunIsOneStep)
{
    ASSERT_NE(m_pPicture, nullptr);
    // The arrow keys act on the selection, and the insertion has left the picture selected.
    ASSERT_EQ(m_pDocument->GetAt(1), m_pPicture);
    DragBy(30, 0); // dragged first, as a person does before fine-tuning
    ASSERT_EQ(m_pDocument->GetCount(), 1);
    ASSERT_EQ(m_pDocument->GetAt(1), m_pPicture);
    const size_t nSteps = UndoNames().size();
    const Gdiplus::Point start = Centre(m_pPicture);
    // A held key repeats its press; each press steps one unit further, up to five.
    const int expected[] = {1, 2, 3, 4, 5, 5, 5};
    int nTotal = 0;
    for (int nStep : expected) {
        Send(WM_KEYDOWN, VK_RIGHT, 1);
        nTotal += nStep;
        EXPECT_EQ(m_pState->GetKeyStep(), nStep);
        EXPECT_EQ(Centre(m_pPicture).X - start.X, nTotal);
    }
    // Letting the key go ends the run. Only then is the undo list compared, with one step for all
    // seven presses.
    Send(WM_KEYUP, VK_RIGHT, 0xC0000001);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Move");
    EXPECT_EQ(m_pDocument->GetAt(1), m_pPicture);

    // A repeat count multiplies the step; a new run starts slow again.
    Send(WM_KEYDOWN, VK_UP, 3);
    // Three repeats at the starting step of 1 make 3 units upwards. With the step of 5 from the
    // earlier run it would have been 15.
    EXPECT_EQ(Centre(m_pPicture).Y - start.Y, -3);
    Send(WM_KEYUP, VK_UP, 0xC0000001);
    EXPECT_EQ(UndoNames().size(), nSteps + 2);
}

TEST_F(FloatingImageTest, EscapeCancelsTheDragWhichThenLeavesEverythingInPlace)
{
    ASSERT_NE(m_pPicture, nullptr);
    const Gdiplus::Point before = Centre(m_pPicture);
    const size_t nSteps = UndoNames().size();
    DragBy(40, 20, false);
    ASSERT_EQ(m_pView->GetActiveState(), m_pState);
    EXPECT_NE(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              0)
        << "the drag cursor is the state's";
    Send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr);
    EXPECT_FALSE(m_pState->HasGhost());
    const CPoint to = OnScreen(Gdiplus::Point(before.X + 40, before.Y + 20));
    platform::SetTestKeyState(VK_LBUTTON, false);
    // The button goes up after the cancel, at the point where the drop would have been, and must
    // not complete it.
    Send(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump();
    EXPECT_EQ(Centre(m_pPicture).X, before.X);
    EXPECT_EQ(Centre(m_pPicture).Y, before.Y);
    EXPECT_EQ(UndoNames().size(), nSteps);
    // Escape with nothing dragged is not the picture's.
    EXPECT_EQ(m_pState->DoOnKeyDown(VK_ESCAPE, 1, 0), 0);
}

TEST_F(FloatingImageTest, AMoveIsUndoneAndRedoneAsOneStep)
{
    ASSERT_NE(m_pPicture, nullptr);
    const Gdiplus::Point before = Centre(m_pPicture);
    DragBy(-30, 25);
    ASSERT_EQ(Centre(m_pPicture).X - before.X, -30);
    ASSERT_EQ(UndoNames().front(), "Move");
    // The same picture pointer is read after the undo and the redo, so the test depends on the
    // object surviving both.
    KeyWith(VK_CONTROL, 'Z');
    EXPECT_EQ(Centre(m_pPicture).X, before.X);
    EXPECT_EQ(Centre(m_pPicture).Y, before.Y);
    KeyWith(VK_CONTROL, 'Y');
    EXPECT_EQ(Centre(m_pPicture).X - before.X, -30);
    EXPECT_EQ(Centre(m_pPicture).Y - before.Y, 25);
}

TEST_F(FloatingImageTest, ADraggedPictureLeavesTheProgramsCommandsAlone)
{
    ASSERT_NE(m_pPicture, nullptr);
    DragBy(30, 0, false);
    ASSERT_EQ(m_pView->GetActiveState(), m_pState);
    CCmdUI probe;
    probe.m_nID = ID_VIEW_AS_MINDMAP;
    // Unlike the state that drags a floating comment, this one lets the update query pass while
    // its drag runs.
    EXPECT_FALSE(m_pState->OnCmdMsg(ID_VIEW_AS_MINDMAP, static_cast<int>(CN_UPDATE_COMMAND_UI),
                                    &probe, nullptr));
    Send(WM_KEYDOWN, VK_ESCAPE, 1);
    platform::SetTestKeyState(VK_LBUTTON, false);
}

TEST_F(FloatingImageTest, ARightClickOnThePictureOpensItsOwnMenu)
{
    ASSERT_NE(m_pPicture, nullptr);
    // With the selection emptied, only the right click itself can account for the picture being
    // selected afterwards.
    m_pDocument->CSelectSet::Clear(false);
    const CPoint at = OnScreen(Centre(m_pPicture));
    MouseTo(at, 0);
    CPoint screen = at;
    m_pView->ClientToScreen(&screen);
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages, hence the conversion
    // above.
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
         MAKELPARAM(screen.x, screen.y));
    Pump();
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(m_pDocument->GetAt(1), m_pPicture);
    CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pMenu, nullptr);
    std::set<UINT> ids;
    HMENU hMenu = pMenu->GetHMenu();
    // Separators have the ID 0 and submenus give -1, so both are left out. The set makes the
    // comparison independent of the order in the menu.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        if (const UINT nID = ::GetMenuItemID(hMenu, i); nID != 0 && nID != UINT(-1))
            ids.insert(nID);
    EXPECT_EQ(ids, (std::set<UINT>{ID_STATE_CUT, ID_STATE_COPY, ID_STATE_DELETE_BRANCH}));
    // An open menu would otherwise remain the active one after the test.
    pMenu->CloseMenu();
    Pump();
}

TEST_F(FloatingImageTest, TheDragCursorsAreThePrograms)
{
    // Each of them, when missing, falls back silently to a system cursor. The program's resources
    // are those of its executable, where the test's application object does not live.
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    // Its destructor puts the former handle back on every way out, including the early return of a
    // failed ASSERT in the loop.
    struct Restore
    {
        HINSTANCE h;
        ~Restore() { AfxSetResourceHandle(h); }
    } restore{hPrevious};
    for (UINT nID : {CStateBranchMove::kAllowedCursor, CStateBranchMove::kRefusedCursor}) {
        HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
        EXPECT_NE(hCursor, nullptr) << nID;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(hCursor, &info)) << nID;
        // False marks a cursor and not an icon. The hot spot of both must be the top left corner.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 0u);
        EXPECT_EQ(info.yHotspot, 0u);
        // GetIconInfo creates these bitmaps for the caller, who has to delete them. The colour one
        // is null for a monochrome cursor.
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
    }
}

} // namespace
} // namespace mapviewtest
