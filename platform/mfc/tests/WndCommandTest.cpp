/*
 * Checks how commands, menu-item updates and ATL messages find their handlers. CRouter is a
 * CCmdTarget without a window that notes the commands it runs in m_commands; the tests reach it
 * through OnCmdMsg, through CCmdUI::DoUpdate, or through WM_COMMAND sent to a CCommandWnd that
 * forwards to it, and then read that list. The ATL tests call ProcessWindowMessage on plain
 * objects with a null window handle, wrap an existing window, and follow one CWindowImpl window
 * from WM_CREATE to its final message.
 */
#include <afxwin.h>
#include <atlwin.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both ends belong to the range, so 0x8100 to 0x8104 reach OnZoom and 0x8105 does not.
constexpr UINT ID_ZOOM_FIRST = 0x8100;
constexpr UINT ID_ZOOM_LAST = 0x8104;
// Has a command entry but no update entry, so DoUpdate must look for the command handler to decide
// whether the item is usable.
constexpr UINT ID_ONLY_COMMAND = 0x8200;
constexpr UINT ID_NOTHING = 0x8201;
constexpr UINT ID_PASSES_ON = 0x8202;
constexpr UINT ID_DISABLED = 0x8203;

class CRouter : public CCmdTarget
{
public:
    // Filled in call order. A command stopped before its handler leaves no entry.
    std::vector<UINT> m_commands;
    // Read on each update, so a test can change it between two commands.
    BOOL m_bEnableSaveAs = TRUE;

protected:
    afx_msg void OnSaveAs() { m_commands.push_back(ID_FILE_SAVE_AS); }
    afx_msg void OnZoom(UINT nID) { m_commands.push_back(nID); }
    afx_msg void OnOnlyCommand() { m_commands.push_back(ID_ONLY_COMMAND); }
    // The return value tells OnCmdMsg whether to stop. With FALSE the search goes on and finds
    // nothing further, so OnCmdMsg returns FALSE although the id has been recorded.
    afx_msg BOOL OnPassesOn(UINT nID)
    {
        m_commands.push_back(nID);
        return FALSE;
    }
    afx_msg void OnDisabled() { m_commands.push_back(ID_DISABLED); }
    afx_msg void OnUpdateSaveAs(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(m_bEnableSaveAs);
        pCmdUI->SetCheck(1);
        pCmdUI->SetText("Save As...");
    }
    afx_msg void OnUpdateZoom(CCmdUI* pCmdUI)
    {
        // True for 0x8102 and false for the other four ids, so one item of the range carries the
        // mark.
        pCmdUI->SetRadio(pCmdUI->m_nID == ID_ZOOM_FIRST + 2);
    }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

// Command and update entries for the same id do not collide, because OnCmdMsg also matches the
// code: CN_COMMAND for one, CN_UPDATE_COMMAND_UI for the other.
BEGIN_MESSAGE_MAP(CRouter, CCmdTarget)
ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
ON_COMMAND_RANGE(ID_ZOOM_FIRST, ID_ZOOM_LAST, OnZoom)
ON_COMMAND(ID_ONLY_COMMAND, OnOnlyCommand)
ON_COMMAND_EX(ID_PASSES_ON, OnPassesOn)
ON_COMMAND(ID_DISABLED, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateSaveAs)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_FIRST, ID_ZOOM_LAST, OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

// Records what an update handler asked of the item.
class CRecordingCmdUI : public CCmdUI
{
public:
    // Starts at -1, which is neither TRUE nor FALSE, so an item that was left alone can be told
    // from one that was disabled.
    int m_nEnabled = -1;
    int m_nCheck = -1;
    CString m_strText;

    void Enable(BOOL bOn) override
    {
        m_nEnabled = bOn;
        // DoUpdate reads this flag to see whether the handler made a choice. Without it a disabled
        // Save As would be enabled again, since that id also has a command handler.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    void SetText(LPCTSTR lpszText) override { m_strText = lpszText; }
};

TEST(CmdTargetTest, CommandsRouteToTheirHandler)
{
    CRouter router;
    EXPECT_TRUE(router.OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr));
    // The handler of a range gets the actual id, here 0x8103, and that is what it records.
    EXPECT_TRUE(router.OnCmdMsg(ID_ZOOM_FIRST + 3, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(router.OnCmdMsg(ID_ZOOM_LAST + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(router.OnCmdMsg(ID_NOTHING, CN_COMMAND, nullptr, nullptr));
    // An _EX handler decides whether the command counts as handled.
    EXPECT_FALSE(router.OnCmdMsg(ID_PASSES_ON, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(router.m_commands,
              (std::vector<UINT>{ID_FILE_SAVE_AS, ID_ZOOM_FIRST + 3, ID_PASSES_ON}));
}

TEST(CmdTargetTest, HandlerInfoFindsWithoutCalling)
{
    CRouter router;
    // When OnCmdMsg is given such a struct it fills in the target and the member function and does
    // not run the handler.
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    EXPECT_TRUE(router.OnCmdMsg(ID_ONLY_COMMAND, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &router);
    EXPECT_NE(info.pmf, nullptr);
    EXPECT_TRUE(router.m_commands.empty());
}

TEST(CmdTargetTest, UpdateHandlersSetTheItemsState)
{
    CRouter router;
    CRecordingCmdUI item;
    item.m_nID = ID_FILE_SAVE_AS;
    router.m_bEnableSaveAs = FALSE;
    // TRUE means that an update handler was found, not that the item ended up enabled.
    EXPECT_TRUE(item.DoUpdate(&router, TRUE));
    EXPECT_EQ(item.m_nEnabled, FALSE);
    EXPECT_EQ(item.m_nCheck, 1);
    EXPECT_EQ(item.m_strText, "Save As...");

    CRecordingCmdUI zoom;
    zoom.m_nID = ID_ZOOM_FIRST + 2;
    zoom.DoUpdate(&router, TRUE);
    EXPECT_EQ(zoom.m_nCheck, 1); // SetRadio checks through SetCheck
    // The same item is used again, so its check must go from 1 back to 0 and cannot pass on its
    // initial -1.
    zoom.m_nID = ID_ZOOM_FIRST;
    zoom.DoUpdate(&router, TRUE);
    EXPECT_EQ(zoom.m_nCheck, 0);
}

TEST(CmdTargetTest, ItemsAreEnabledByTheirHandlerAndDisabledWithoutOneOnRequest)
{
    CRouter router;
    struct Case
    {
        UINT nID;
        BOOL bDisableIfNoHandler;
        int nExpectedEnabled; // -1: left alone
    };
    const Case cases[] = {
        {ID_ONLY_COMMAND, TRUE, TRUE}, // a command handler makes it usable, greyed before or not
        {ID_NOTHING, TRUE, FALSE},
        {ID_NOTHING, FALSE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        CRecordingCmdUI item;
        item.m_nID = c.nID;
        // FALSE in each case because none of these ids has an update entry, even where the command
        // handler makes the item usable.
        EXPECT_FALSE(item.DoUpdate(&router, c.bDisableIfNoHandler));
        EXPECT_EQ(item.m_nEnabled, c.nExpectedEnabled);
    }
}

// Asks its own message map first and the router second. Without a router, what the map does not
// take counts as unhandled.
class CCommandWnd : public CWnd
{
public:
    CRouter* m_pRouter = nullptr;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        // The code and the handler info are passed on unchanged, so update requests reach the
        // router as well as commands. That is what lets the window ask whether a command is
        // enabled before running it.
        return m_pRouter && m_pRouter->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

TEST(CmdTargetTest, MenuCommandsAreCheckedForBeingEnabledFirst)
{
    CRouter router;
    CCommandWnd wnd;
    wnd.m_pRouter = &router;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // A zero lParam marks a menu or accelerator command. CWnd first runs the update handler for
    // the id, and OnUpdateDisabled refuses, so OnDisabled is not called.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DISABLED, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 0), 0);
    router.m_bEnableSaveAs = FALSE;
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 1), 0); // an accelerator
    // Of the three commands only the second was enabled when it arrived, so the list holds one
    // entry.
    EXPECT_EQ(router.m_commands, std::vector<UINT>{ID_FILE_SAVE_AS});
    wnd.DestroyWindow();
}

TEST(CmdTargetTest, UpdateDialogControlsEnablesChildWindows)
{
    CRouter router;
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    // The child's control id doubles as the command id that UpdateDialogControls looks up in the
    // router.
    CWnd saveAs;
    ASSERT_TRUE(saveAs.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 10, 10), &parent,
                              ID_FILE_SAVE_AS));
    CWnd nothing;
    ASSERT_TRUE(nothing.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 10, 10), &parent,
                               ID_NOTHING));
    router.m_bEnableSaveAs = FALSE;
    parent.UpdateDialogControls(&router, TRUE);
    EXPECT_FALSE(saveAs.IsWindowEnabled());
    // Only buttons are disabled for want of a handler.
    EXPECT_TRUE(nothing.IsWindowEnabled());
    router.m_bEnableSaveAs = TRUE;
    parent.UpdateDialogControls(&router, TRUE);
    EXPECT_TRUE(saveAs.IsWindowEnabled());
    // Takes both child windows with it while their CWnd objects are still alive.
    parent.DestroyWindow();
}

// ATL message maps of plain objects.
class CAtlHandler : public CMessageMap
{
public:
    std::vector<UINT> m_seen;
    BOOL m_bTakeKeys = TRUE;

    // Entries after ALT_MSG_MAP(1) are tried only when the caller passes map number 1; those
    // before it belong to map 0.
    BEGIN_MSG_MAP(CAtlHandler)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    COMMAND_ID_HANDLER(IDOK, OnOk)
    NOTIFY_HANDLER(5, 0x99, OnNotify)
    ALT_MSG_MAP(1)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
    END_MSG_MAP()

    LRESULT OnKeyDown(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_seen.push_back(uMsg);
        // The macro sets bHandled to TRUE before the call. When it comes back FALSE the search
        // continues, though the 11 has already been stored in lResult.
        bHandled = m_bTakeKeys;
        return 11;
    }
    LRESULT OnOk(WORD, WORD wID, HWND, BOOL&)
    {
        m_seen.push_back(wID);
        return 12;
    }
    LRESULT OnNotify(int, LPNMHDR, BOOL&) { return 13; }
    LRESULT OnChar(UINT uMsg, WPARAM, LPARAM, BOOL&)
    {
        m_seen.push_back(uMsg);
        return 14;
    }
};

class CAtlChained : public CAtlHandler
{
public:
    // Tries its own entry first and then map 0 of the base. The base's alternate map cannot be
    // reached through this chain.
    BEGIN_MSG_MAP(CAtlChained)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    CHAIN_MSG_MAP(CAtlHandler)
    END_MSG_MAP()

    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) { return 15; }
};

TEST(AtlMessageMapTest, HandlersTakeTheirMessagesOnly)
{
    CAtlChained handler;
    CMessageMap& map = handler;
    LRESULT lResult = -1;
    EXPECT_TRUE(map.ProcessWindowMessage(nullptr, WM_KEYDOWN, 0, 0, lResult, 0));
    EXPECT_EQ(lResult, 11);
    EXPECT_TRUE(map.ProcessWindowMessage(nullptr, WM_TIMER, 0, 0, lResult, 0));
    EXPECT_EQ(lResult, 15);
    EXPECT_TRUE(map.ProcessWindowMessage(nullptr, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0, lResult, 0));
    EXPECT_EQ(lResult, 12);
    // NOTIFY_HANDLER compares the id and the code inside this header, so lParam has to point to a
    // real NMHDR.
    NMHDR nmhdr{nullptr, 5, 0x99};
    EXPECT_TRUE(map.ProcessWindowMessage(nullptr, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&nmhdr),
                                         lResult, 0));
    EXPECT_EQ(lResult, 13);

    // Unknown messages, and WM_CHAR outside its alternate map, are left alone.
    lResult = -1;
    EXPECT_FALSE(map.ProcessWindowMessage(nullptr, WM_MOUSEWHEEL, 0, 0, lResult, 0));
    EXPECT_FALSE(map.ProcessWindowMessage(nullptr, WM_CHAR, 0, 0, lResult, 0));
    EXPECT_EQ(lResult, -1);
    // The qualified call skips the derived map, which has no map 1.
    EXPECT_TRUE(handler.CAtlHandler::ProcessWindowMessage(nullptr, WM_CHAR, 0, 0, lResult, 1));
    EXPECT_EQ(lResult, 14);

    // A handler clearing bHandled passes the message on.
    handler.m_bTakeKeys = FALSE;
    EXPECT_FALSE(map.ProcessWindowMessage(nullptr, WM_KEYDOWN, 0, 0, lResult, 0));
}

TEST(AtlWindowTest, WrapsAHandle)
{
    CWindow none;
    EXPECT_FALSE(none.IsWindow());
    CWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), "atl", WS_POPUP, 0, 0, 30, 20, nullptr, nullptr));
    // CWindow only borrows the handle, so wnd stays responsible for destroying the window.
    CWindow window(wnd.m_hWnd);
    EXPECT_TRUE(window.IsWindow());
    CString text;
    EXPECT_EQ(window.GetWindowText(text), 3);
    EXPECT_EQ(text, "atl");
    RECT rc{};
    window.GetClientRect(&rc);
    EXPECT_EQ(rc.right, 30);
    EXPECT_EQ(window.Detach(), wnd.m_hWnd);
    wnd.DestroyWindow();
}

class CAtlWnd : public CWindowImpl<CAtlWnd, CWindow, CWinTraits<WS_POPUP>>
{
public:
    std::vector<UINT> m_seen;
    // Must be set before the window is destroyed, because OnFinalMessage writes through it.
    bool* m_pFinal = nullptr;

    BEGIN_MSG_MAP(CAtlWnd)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_APP, OnApp)
    END_MSG_MAP()

    LRESULT OnCreate(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_seen.push_back(uMsg);
        bHandled = FALSE; // the class procedure still runs
        return 0;
    }
    LRESULT OnApp(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        // Taken from the current message instead of the parameter, which shows that it is set
        // while a handler runs.
        m_seen.push_back(GetCurrentMessage()->message);
        return static_cast<LRESULT>(wParam) + 1;
    }
    void OnFinalMessage(HWND) override { *m_pFinal = true; }
};

TEST(AtlWindowTest, WindowImplRunsItsMessageMapFromCreationToTheEnd)
{
    bool bFinal = false;
    CAtlWnd wnd;
    wnd.m_pFinal = &bFinal;
    RECT rc{0, 0, 40, 30};
    HWND hWnd = wnd.Create(nullptr, rc, "impl");
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(wnd.m_hWnd, hWnd);
    // Other creation messages have no entry in the map and leave no trace here.
    EXPECT_EQ(wnd.m_seen, std::vector<UINT>{WM_CREATE});
    // The handler returns wParam + 1, so 4 gives 5.
    EXPECT_EQ(wnd.SendMessage(WM_APP, 4), 5);
    EXPECT_EQ(wnd.m_seen.back(), static_cast<UINT>(WM_APP));
    CString text;
    wnd.GetWindowText(text); // unmapped: the class procedure answers
    EXPECT_EQ(text, "impl");
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(bFinal);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

} // namespace
