// Cool menus: toolbar images by command, accelerator texts, popups turned owner-drawn while
// open and back to strings after, their measuring, drawing and mnemonics.

#include "data/winextTestIds.h"

#include <winext/CoolMenuManager.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kSave = ID_FLAT_A, kOpen = ID_FLAT_B, kErase = ID_FLAT_C, kPlain = 33000;

class CoolMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CRect(0, 0, 300, 200)));
        // Ctrl+S, then F12, for Save; Ctrl+Delete and Ctrl+Home for Erase.
        ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSave)},
                         {FVIRTKEY | FCONTROL, VK_DELETE, static_cast<WORD>(kErase)},
                         {FVIRTKEY, VK_F12, static_cast<WORD>(kSave)},
                         {FVIRTKEY | FCONTROL, VK_HOME, static_cast<WORD>(kErase)},
                         {FALT | FSHIFT, 'o', static_cast<WORD>(kOpen)}};
        m_hAccel = ::CreateAcceleratorTable(table, static_cast<int>(std::size(table)));
        m_pFrame->m_hAccelTable = m_hAccel;
        m_popup.CreatePopupMenu();
        m_popup.AppendMenu(MF_STRING, kSave, "&Save\tStatic");
        m_popup.AppendMenu(MF_STRING, kOpen, "&Open");
        m_popup.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
        m_popup.AppendMenu(MF_STRING, kErase, "&Erase");
        m_popup.AppendMenu(MF_STRING, kPlain, "S&end\tCtrl+Q");
        // An item owned by other code: its data is no record of ours.
        m_popup.AppendMenu(MF_STRING, kPlain + 1, "Foreign");
        MENUITEMINFO info{sizeof info, MIIM_DATA};
        info.dwItemData = reinterpret_cast<ULONG_PTR>(&m_foreign);
        ::SetMenuItemInfo(m_popup.m_hMenu, 5, TRUE, &info);
    }
    void TearDown() override
    {
        m_manager.reset();
        m_popup.DestroyMenu();
        m_pFrame->m_hAccelTable = nullptr;
        m_pFrame->DestroyWindow();
        ::DestroyAcceleratorTable(m_hAccel);
        platform::PumpMessages();
    }
    CCoolMenuManager& Manager()
    {
        if (!m_manager) {
            m_manager = std::make_unique<CCoolMenuManager>();
            m_manager->Install(m_pFrame);
        }
        return *m_manager;
    }
    MENUITEMINFO Info(int pos, char* text = nullptr, UINT cch = 0)
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_DATA | MIIM_ID;
        info.dwTypeData = text;
        info.cch = cch;
        ::GetMenuItemInfo(m_popup.m_hMenu, static_cast<UINT>(pos), TRUE, &info);
        return info;
    }
    std::string Text(int pos)
    {
        char text[256] = "";
        Info(pos, text, sizeof text);
        return text;
    }
    void Open()
    {
        m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_popup.m_hMenu), 0);
    }
    void EndLoop() { m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); }

    CFrameWnd* m_pFrame = nullptr;
    HACCEL m_hAccel = nullptr;
    CMenu m_popup;
    int m_foreign = 7;
    std::unique_ptr<CCoolMenuManager> m_manager;
};

TEST_F(CoolMenuTest, TheFirstToolbarOfACommandGivesItsImageAndSizesMustAgree)
{
    CCoolMenuManager& manager = Manager();
    EXPECT_FALSE(manager.LoadToolbar(999)); // no such resource
    ASSERT_TRUE(manager.LoadToolbar(IDR_FLATBAR));
    EXPECT_EQ(manager.GetCellSize(), CSize(20, 19));
    ASSERT_TRUE(manager.LoadToolbar(IDR_COOLBAR2));
    // Erase is on both: the first image wins, the second still takes its place.
    const int expected[][2] = {
        {ID_FLAT_A, 0}, {ID_FLAT_B, 1}, {ID_FLAT_C, 2}, {ID_FLAT_D, 4}, {kPlain, -1}};
    for (const auto& [id, image] : expected)
        EXPECT_EQ(manager.GetButtonIndex(static_cast<WORD>(id)), image) << id;
    EXPECT_EQ(manager.GetImageList().GetImageCount(), 5);

    EXPECT_FALSE(manager.LoadToolbar(IDR_BIGBAR)); // 24 x 24 after 16 x 15
    EXPECT_EQ(manager.GetImageList().GetImageCount(), 5);
    EXPECT_EQ(manager.GetButtonIndex(ID_FLAT_E), -1);

    // A colour change reloads the recorded toolbars only.
    UINT single[] = {ID_FLAT_E};
    ASSERT_TRUE(manager.AddSingleBitmap(IDB_FONT_GLYPHS, 1, single));
    EXPECT_GE(manager.GetButtonIndex(ID_FLAT_E), 5);
    m_pFrame->SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(manager.GetButtonIndex(ID_FLAT_E), -1);
    EXPECT_EQ(manager.GetButtonIndex(ID_FLAT_D), 4);
}

TEST_F(CoolMenuTest, AcceleratorTextsListEveryKeyOfACommandLatestFirst)
{
    CCoolMenuManager& manager = Manager();
    manager.LoadAccel(m_hAccel);
    struct Case
    {
        UINT id;
        const char* before;
        bool found;
        const char* after;
    };
    const Case cases[] = {
        {kSave, "&Save", true, "&Save\tF12, Ctrl+S"},
        // The extended keys keep their own names, not the numeric pad's.
        {kErase, "&Erase", true, "&Erase\tCtrl+Home, Ctrl+Delete"},
        {kOpen, "&Open", true, "&Open\tAlt+Shift+o"},
        // A static text after the tab goes, even without an accelerator.
        {kPlain, "S&end\tCtrl+Q", false, "S&end"},
        {kPlain, "\tLeading tab", false, "\tLeading tab"},
    };
    for (const Case& c : cases) {
        CString text(c.before);
        EXPECT_EQ(manager.AppendAccelName(text, c.id), c.found) << c.before;
        EXPECT_STREQ(text, c.after);
    }
}

TEST_F(CoolMenuTest, PopupsAreOwnerDrawnWhileOpenAndKeepTheirAcceleratorTextsAfter)
{
    CCoolMenuManager& manager = Manager();
    ASSERT_TRUE(manager.LoadToolbar(IDR_FLATBAR));
    Open();
    for (int pos : {0, 1, 2, 3, 4}) {
        const MENUITEMINFO info = Info(pos);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << pos;
        auto* pmd = reinterpret_cast<CCoolMenuItemData*>(info.dwItemData);
        ASSERT_NE(pmd, nullptr) << pos;
        EXPECT_TRUE(pmd->IsMyData());
    }
    auto* save = reinterpret_cast<CCoolMenuItemData*>(Info(0).dwItemData);
    EXPECT_STREQ(save->text, "&Save\tF12, Ctrl+S");
    EXPECT_EQ(save->iButton, 0);
    EXPECT_TRUE(reinterpret_cast<CCoolMenuItemData*>(Info(2).dwItemData)->fType & MFT_SEPARATOR);
    EXPECT_EQ(reinterpret_cast<CCoolMenuItemData*>(Info(4).dwItemData)->iButton, -1);
    // Other code's item is left as it is.
    EXPECT_FALSE(Info(5).fType & MFT_OWNERDRAW);
    EXPECT_EQ(Info(5).dwItemData, reinterpret_cast<ULONG_PTR>(&m_foreign));

    // Opening again converts nothing twice.
    Open();
    EXPECT_EQ(reinterpret_cast<CCoolMenuItemData*>(Info(0).dwItemData), save);

    EndLoop();
    EXPECT_FALSE(Info(0).fType & MFT_OWNERDRAW);
    EXPECT_EQ(Info(0).dwItemData, 0u);
    EXPECT_EQ(Text(0), "&Save\tF12, Ctrl+S");
    EXPECT_EQ(Text(4), "S&end");
    EXPECT_EQ(Info(5).dwItemData, reinterpret_cast<ULONG_PTR>(&m_foreign));

    // With images off, a popup is turned back to strings at once.
    manager.m_bShowImages = FALSE;
    Open();
    EXPECT_FALSE(Info(0).fType & MFT_OWNERDRAW);
}

TEST_F(CoolMenuTest, ItemsMeasureAndDrawWithTheirImageCellAndTexts)
{
    CCoolMenuManager& manager = Manager();
    ASSERT_TRUE(manager.LoadToolbar(IDR_FLATBAR));
    Open();
    MEASUREITEMSTRUCT sep{ODT_MENU, 0, 0, 0, 0, Info(2).dwItemData};
    EXPECT_TRUE(m_pFrame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&sep)));
    EXPECT_EQ(sep.itemHeight, UINT(::GetSystemMetrics(SM_CYMENU) / 2));
    MEASUREITEMSTRUCT item{ODT_MENU, 0, kSave, 0, 0, Info(0).dwItemData};
    EXPECT_TRUE(m_pFrame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_GE(item.itemHeight, UINT(::GetSystemMetrics(SM_CYMENU)));
    EXPECT_GT(item.itemWidth, 2u * 20u);
    // Not ours: left to the frame.
    MEASUREITEMSTRUCT foreign{ODT_MENU, 0, kPlain + 1, 0, 0, Info(5).dwItemData};
    EXPECT_FALSE(manager.OnMeasureItem(&foreign));

    // Draw Save plain, Open selected, Erase grayed, one below the other, in a window.
    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, AfxRegisterWndClass(0), "menu", WS_POPUP | WS_VISIBLE, 400, 0,
                                300, 4 * 20, nullptr, nullptr));
    CClientDC dc(&canvas);
    dc.FillSolidRect(0, 0, 300, 80, ::GetSysColor(COLOR_MENU));
    const struct
    {
        int pos;
        UINT state;
    } rows[] = {{0, 0}, {1, ODS_SELECTED}, {2, 0}, {3, ODS_GRAYED}};
    int y = 0;
    for (const auto& row : rows) {
        const int h = row.pos == 2 ? 8 : 20;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = Info(row.pos).wID;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = row.state;
        dis.hwndItem = reinterpret_cast<HWND>(m_popup.m_hMenu);
        dis.hDC = dc.m_hDC;
        dis.rcItem = CRect(0, y, 300, y + h);
        dis.itemData = Info(row.pos).dwItemData;
        EXPECT_TRUE(m_pFrame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)));
        y += h;
    }
    const std::string png = ::testing::TempDir() + "nodara-cool-menu.png";
    EXPECT_TRUE(platform::SaveWindowImage(canvas.m_hWnd, png.c_str()));

    auto at = [&](int px, int py) { return platform::GetBackBufferPixel(canvas.m_hWnd, px, py); };
    EXPECT_EQ(at(10, 10), RGB(200, 0, 0));                  // Save's image, centred
    EXPECT_EQ(at(100, 30), ::GetSysColor(COLOR_HIGHLIGHT)); // Open selected
    EXPECT_EQ(at(19, 38), ::GetSysColor(COLOR_BTNSHADOW));  // its raised cell
    bool shadow = false, blue = false;                      // Erase grayed: embossed
    for (int py = 48; py < 68; ++py)
        for (int px = 0; px < 20; ++px) {
            shadow = shadow || at(px, py) == ::GetSysColor(COLOR_BTNSHADOW);
            blue = blue || at(px, py) == RGB(0, 0, 200);
        }
    EXPECT_TRUE(shadow);
    EXPECT_FALSE(blue);
    canvas.DestroyWindow();
}

TEST_F(CoolMenuTest, AMnemonicOfOneItemRunsItAndOfSeveralSelectsTheNext)
{
    m_popup.DestroyMenu();
    m_popup.CreatePopupMenu();
    for (const char* text : {"&Save", "&Open", "&Send", "&Close"})
        m_popup.AppendMenu(MF_STRING, kPlain, text);
    CCoolMenuManager& manager = Manager();
    Open();
    auto typed = [this](char c) {
        return m_pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM(c, MF_POPUP),
                                     reinterpret_cast<LPARAM>(m_popup.m_hMenu));
    };
    EXPECT_EQ(typed('o'), MAKELONG(1, MNC_EXECUTE));
    auto hilite = [this](UINT pos, bool on) {
        MENUITEMINFO info{sizeof info, MIIM_STATE};
        info.fState = on ? MFS_HILITE : 0;
        ::SetMenuItemInfo(m_popup.m_hMenu, pos, TRUE, &info);
    };
    EXPECT_EQ(typed('s'), MAKELONG(0, MNC_SELECT)); // nothing highlighted yet
    hilite(0, true);
    EXPECT_EQ(typed('S'), MAKELONG(2, MNC_SELECT));
    hilite(0, false);
    hilite(2, true);
    EXPECT_EQ(typed('s'), MAKELONG(0, MNC_SELECT)); // round again
    EXPECT_EQ(typed('z'), 0);
    (void)manager;
}

TEST_F(CoolMenuTest, AManagerGoneBeforeItsFrameLeavesTheFrameWorking)
{
    Manager();
    m_manager.reset();
    Open(); // reaches the frame's own procedure only
    EXPECT_FALSE(Info(0).fType & MFT_OWNERDRAW);
}

} // namespace
