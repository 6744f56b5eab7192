#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <vector>

namespace {

constexpr UINT ID_DISABLED = 0x8300;
constexpr UINT ID_CHECKED = 0x8301;
constexpr UINT ID_RETITLED = 0x8302;
constexpr UINT ID_UNHANDLED = 0x8303;
constexpr UINT ID_COMMAND_ONLY = 0x8304;
constexpr UINT ID_RADIO_FIRST = 0x8310;
constexpr UINT ID_RADIO_LAST = 0x8312;
constexpr UINT ID_SUB_FIRST = 0x8320;
constexpr UINT ID_DRAWN = 0x8330;

class CUpdatingWnd : public CWnd
{
protected:
    afx_msg void OnCommandOnly() {}
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateRetitled(CCmdUI* pCmdUI) { pCmdUI->SetText("&Renamed"); }
    afx_msg void OnUpdateRadio(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(pCmdUI->m_nID == ID_RADIO_FIRST + 1);
    }
    afx_msg void OnUpdateSub(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdatingWnd, CWnd)
ON_COMMAND(ID_COMMAND_ONLY, OnCommandOnly)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_RETITLED, OnUpdateRetitled)
ON_UPDATE_COMMAND_UI_RANGE(ID_RADIO_FIRST, ID_RADIO_LAST, OnUpdateRadio)
ON_UPDATE_COMMAND_UI(ID_SUB_FIRST, OnUpdateSub)
END_MESSAGE_MAP()

class CRecordingMenu : public CMenu
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        m_drawn.push_back(lpDrawItemStruct->itemID);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override
    {
        m_measured.push_back(lpMeasureItemStruct->itemID);
        lpMeasureItemStruct->itemWidth = 40;
        lpMeasureItemStruct->itemHeight = 12;
    }

    std::vector<UINT> m_drawn;
    std::vector<UINT> m_measured;
};

class MenuWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "menus",
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                   nullptr));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_wnd.DestroyWindow();
        platform::PumpMessages();
        CMenu::DeleteTempMap();
    }

    CUpdatingWnd m_wnd;
};

TEST(MenuObjectTest, AttachedMenusArePermanentAndOthersTemporary)
{
    HMENU hMenu = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        EXPECT_FALSE(menu.CreateMenu()); // holds one already
        hMenu = menu.GetSafeHmenu();
        EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), &menu);
        EXPECT_EQ(CMenu::FromHandle(hMenu), &menu);

        CMenu sub;
        ASSERT_TRUE(sub.CreatePopupMenu());
        ASSERT_TRUE(sub.AppendMenu(MF_STRING, 7, "&Seven"));
        HMENU hSub = sub.Detach();
        EXPECT_EQ(CMenu::FromHandlePermanent(hSub), nullptr);
        ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), "&Sub"));
        CMenu* pSub = menu.GetSubMenu(0);
        ASSERT_NE(pSub, nullptr);
        EXPECT_EQ(pSub->m_hMenu, hSub);
        EXPECT_EQ(menu.GetSubMenu(0), pSub); // one temporary per handle until idle time
        EXPECT_EQ(CMenu::FromHandlePermanent(hSub), nullptr);
        EXPECT_EQ(menu.GetSubMenu(1), nullptr);
        CString text;
        EXPECT_EQ(pSub->GetMenuString(7, text, MF_BYCOMMAND), 6);
        EXPECT_EQ(text, "&Seven");
        CMenu::DeleteTempMap();
        EXPECT_TRUE(::IsMenu(hSub)); // a temporary never destroys its menu
        EXPECT_EQ(menu.GetMenuItemCount(), 1u);
        EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1));
        EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_POPUP, static_cast<UINT>(MF_POPUP));
    }
    EXPECT_FALSE(::IsMenu(hMenu)); // the owning object destroyed it with its submenu
    EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), nullptr);
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
    CMenu noMenu;
    EXPECT_EQ(noMenu.GetSafeHmenu(), nullptr);
}

TEST(MenuObjectTest, ItemWrappersChangeTheMenu)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "One");
    menu.AppendMenu(MF_SEPARATOR);
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 2, "Two");
    EXPECT_EQ(menu.GetMenuItemID(0), 2u);
    EXPECT_EQ(menu.CheckMenuItem(1, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(menu.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.EnableMenuItem(2, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_EQ(menu.EnableMenuItem(99, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    EXPECT_TRUE(menu.ModifyMenu(2, MF_BYCOMMAND | MF_STRING, 3, "Three"));
    EXPECT_EQ(menu.GetMenuItemID(0), 3u);
    EXPECT_TRUE(menu.SetDefaultItem(3));
    EXPECT_EQ(menu.GetDefaultItem(0), 3u);
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = 0x55;
    EXPECT_TRUE(menu.SetMenuItemInfo(1, &info));
    info.dwItemData = 0;
    EXPECT_TRUE(menu.GetMenuItemInfo(1, &info));
    EXPECT_EQ(info.dwItemData, 0x55u);
    EXPECT_TRUE(menu.CheckMenuRadioItem(0, 2, 0, MF_BYPOSITION));
    EXPECT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION));
    EXPECT_TRUE(menu.DeleteMenu(3, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_FALSE(menu.DeleteMenu(3, MF_BYCOMMAND));
}

TEST_F(MenuWndTest, PopupItemsAreUpdatedThroughTheirHandlersBeforeTheyOpen)
{
    struct Case
    {
        const char* name;
        BOOL autoEnable;
        UINT unhandledState; // MF_GRAYED when commands without any handler are disabled
    };
    const Case cases[] = {{"auto enable", TRUE, MF_GRAYED}, {"no auto enable", FALSE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, ID_DISABLED, "Disabled");
        popup.AppendMenu(MF_STRING, ID_CHECKED, "Checked");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING | MF_GRAYED, ID_RETITLED, "Old title");
        popup.AppendMenu(MF_STRING, ID_UNHANDLED, "Unhandled");
        popup.AppendMenu(MF_STRING, ID_COMMAND_ONLY, "Command only");
        for (UINT id = ID_RADIO_FIRST; id <= ID_RADIO_LAST; ++id)
            popup.AppendMenu(MF_STRING, id, "Radio");
        CMenu sub;
        sub.CreatePopupMenu();
        sub.AppendMenu(MF_STRING, ID_SUB_FIRST, "In a submenu");
        popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Submenu");

        m_wnd.m_bAutoMenuEnable = c.autoEnable;
        m_wnd.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);

        auto state = [&](UINT id) { return popup.GetMenuState(id, MF_BYCOMMAND); };
        EXPECT_EQ(state(ID_DISABLED) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
        EXPECT_EQ(state(ID_CHECKED) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        // A handler that only retitles keeps the item's state and id.
        EXPECT_EQ(state(ID_RETITLED) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
        CString title;
        popup.GetMenuString(ID_RETITLED, title, MF_BYCOMMAND);
        EXPECT_EQ(title, "&Renamed");
        EXPECT_EQ(popup.GetMenuItemID(3), ID_RETITLED);
        EXPECT_EQ(state(ID_UNHANDLED) & MF_GRAYED, c.unhandledState);
        EXPECT_EQ(state(ID_COMMAND_ONLY) & MF_GRAYED, 0u);
        for (UINT id = ID_RADIO_FIRST; id <= ID_RADIO_LAST; ++id) {
            SCOPED_TRACE(id);
            const bool on = id == ID_RADIO_FIRST + 1;
            EXPECT_EQ((state(id) & MF_CHECKED) != 0, on);
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_CHECKMARKS;
            popup.GetMenuItemInfo(id, &info);
            EXPECT_NE(info.hbmpChecked, nullptr); // the radio dot
        }
        // The submenu's item holder follows its first command, without being changed by it.
        const UINT subIndex = popup.GetMenuItemCount() - 1;
        EXPECT_EQ(popup.GetMenuState(subIndex, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_EQ(
            popup.GetSubMenu(static_cast<int>(subIndex))->GetMenuState(ID_SUB_FIRST, MF_BYCOMMAND)
                & MF_GRAYED,
            0u);
    }
}

TEST_F(MenuWndTest, ItemsOfASystemMenuAreLeftAlone)
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_DISABLED, "Disabled");
    m_wnd.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu),
                      MAKELPARAM(0, TRUE));
    EXPECT_EQ(popup.GetMenuState(ID_DISABLED, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(MenuWndTest, BarMenuAndOwnerDrawnItemsReachTheirMenuObject)
{
    CRecordingMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.AppendMenu(MF_OWNERDRAW, ID_DRAWN, reinterpret_cast<LPCTSTR>(0x42));
    ASSERT_TRUE(m_wnd.SetMenu(&bar));
    EXPECT_EQ(m_wnd.GetMenu(), &bar);
    platform::PumpMessages();
    EXPECT_FALSE(bar.m_measured.empty());
    ASSERT_FALSE(bar.m_drawn.empty());
    EXPECT_EQ(bar.m_drawn.front(), ID_DRAWN);
    EXPECT_EQ(bar.m_measured.front(), ID_DRAWN);

    CMenu* pSystem = m_wnd.GetSystemMenu(FALSE);
    ASSERT_NE(pSystem, nullptr);
    EXPECT_EQ(pSystem->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(m_wnd.GetSystemMenu(TRUE), nullptr);

    ASSERT_TRUE(m_wnd.SetMenu(nullptr));
    EXPECT_EQ(m_wnd.GetMenu(), nullptr);
}

} // namespace
