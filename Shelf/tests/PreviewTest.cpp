/*
 * Checks the preview card and the rename dialog with real windows. The card is created hidden,
 * given an item and shown, and then judged by its visibility, its item, the focus and its painted
 * pixels. The rename dialog blocks in its own modal loop, so a timer started beforehand waits for
 * it and runs a script inside it, which reads the fields, enters a name and closes the dialog.
 */
#include "ShelfFixture.h"

#include <Shelf/Preview.h>
#include <Shelf/RenameFileDlg.h>
#include <Shelf/ShelfApp.h>

#include <string.h>
#include <strings.h>

#include <platform/WindowTest.h>

#include <functional>

namespace {

using shelftest::ShelfFixture;

class PreviewTest : public ShelfFixture
{
protected:
    // Modal loops run through the application object, which the program always has.
    void SetUp() override
    {
        ShelfFixture::SetUp();
        CShelfApp::GetThis();
    }
    void TearDown() override
    {
        // The card is owned by m_owner and goes first, since destroying an owner destroys its
        // owned windows too.
        if (m_preview.GetSafeHwnd())
            m_preview.DestroyWindow();
        if (m_owner.GetSafeHwnd())
            m_owner.DestroyWindow();
        ShelfFixture::TearDown();
    }

    CWnd m_owner;
    CPreview m_preview;
};

TEST_F(PreviewTest, TheCardGivesTheFocusBackAndHidesWhenLeft)
{
    ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "list", WS_POPUP | WS_VISIBLE, 0, 0,
                                 300, 200, nullptr, nullptr));
    HWND hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20,
                                 m_owner.GetSafeHwnd(), nullptr, nullptr, nullptr);
    HWND hOther = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 50, 100, 20,
                                  m_owner.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_preview.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_OWNDC), "", WS_POPUP, 0, 0,
                                   130, 180, m_owner.GetSafeHwnd(), nullptr));
    ::SetFocus(hEdit);
    CUnknownResourceItem item;
    m_preview.SetResourceItem(&item);
    m_preview.ShowWindow(SW_SHOW);
    m_preview.SetFocus();
    platform::PumpMessages();
    EXPECT_TRUE(m_preview.IsWindowVisible());

    ::SetFocus(hOther); // a click elsewhere
    // Lets messages caused by the change of focus run before the checks.
    platform::PumpMessages();
    EXPECT_FALSE(m_preview.IsWindowVisible());
    // Once hidden, the card no longer points at the item it showed.
    EXPECT_EQ(m_preview.GetResourceItem(), nullptr);
    EXPECT_NE(::GetFocus(), m_preview.GetSafeHwnd());
}

// Also leaves the card as a picture for a person to look at.
TEST_F(PreviewTest, TheCardShowsThePictureAboveItsInformation)
{
    ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "list", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr));
    ASSERT_TRUE(m_preview.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_OWNDC), "", WS_POPUP, 0, 0,
                                   130, 180, m_owner.GetSafeHwnd(), nullptr));
    CImageResourceItem item;
    item.SetResource(SHELF_TEST_CATALOGUE "/Shapes/Star.png");
    // No description was set, so the file name without folder and extension is expected.
    EXPECT_EQ(item.GetDescription(), "Star");
    m_preview.SetResourceItem(&item);
    m_preview.ShowWindow(SW_SHOWNOACTIVATE);
    m_preview.Invalidate();
    m_preview.UpdateWindow();
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(m_preview.GetSafeHwnd(), "ShelfPreviewCard.png"));
    // Three spots on the 130 x 180 card are checked: inside the picture, on the left edge, and
    // near the lower right corner, below the picture.
    EXPECT_EQ(platform::GetBackBufferPixel(m_preview.GetSafeHwnd(), 65, 50), RGB(240, 200, 60));
    EXPECT_EQ(platform::GetBackBufferPixel(m_preview.GetSafeHwnd(), 0, 100), RGB(0, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(m_preview.GetSafeHwnd(), 125, 175),
              RGB(0xED, 0xF0, 0xF2));
}

// Answers the next modal dialog once it is up.
std::function<void(HWND)> g_previewTestScript;

void CALLBACK PreviewTestRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer can fire before the dialog is up. It then returns and keeps running, to try again
    // some 10 milliseconds later; "#32770" is the window class of Windows dialogs.
    HWND hDialog = GetActiveWindow();
    char name[16] = {};
    if (!hDialog || !GetClassNameA(hDialog, name, sizeof name) || strcmp(name, "#32770") != 0)
        return;
    // Stopped before the script runs: the script pumps messages, and a further tick would start it
    // a second time.
    KillTimer(nullptr, id);
    g_previewTestScript(hDialog);
}

int RunRenameDialog(CRenameFileDlg& dialog, std::function<void(HWND)> script)
{
    g_previewTestScript = std::move(script);
    // A timer without a window gets its number from the system, which passes it to the callback.
    // The message loop inside DoModal delivers the ticks.
    SetTimer(nullptr, 0, 10, PreviewTestRunScript);
    return static_cast<int>(dialog.DoModal());
}

TEST_F(PreviewTest, TheRenameDialogOffersTheNameAndKeepsWhatWasTyped)
{
    // OK keeps the typed name even when it is empty; Cancel leaves the name that was set before.
    const struct
    {
        const char* typed; // null: Cancel
        const char* kept;
    } cases[] = {{"Beach.jpg", "Beach.jpg"}, {"", ""}, {nullptr, "Sea.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancel");
        CRenameFileDlg dialog;
        dialog.SetFileName("Sea.jpg");
        CString offered;
        HWND focused = nullptr;
        HWND editWindow = nullptr;
        const int result = RunRenameDialog(dialog, [&](HWND hDialog) {
            char text[64] = {};
            GetDlgItemTextA(hDialog, 30069, text, sizeof text);
            offered = text;
            // Lets pending messages settle the dialog's focus before it is read.
            platform::PumpMessages();
            focused = GetFocus();
            editWindow = GetDlgItem(hDialog, 30069);
            if (c.typed) {
                SetDlgItemTextA(hDialog, 30069, c.typed);
                SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
            } else {
                SendMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        EXPECT_EQ(result, c.typed ? IDOK : IDCANCEL);
        EXPECT_EQ(offered, "Sea.jpg");
        // The name field must hold the focus when the dialog opens, so that typing can start at
        // once.
        EXPECT_EQ(focused, editWindow);
        EXPECT_EQ(dialog.GetFileName(), c.kept);
    }
}

} // namespace
