#pragma once

#include "states/State.h"

#include <afxstr.h>
#include <afxwin.h>

#include <vector>

class CDC;
class CIconPageDlg;
class CIconView;

/// Puts the icon panel's icons on the selected topics, shows which icons they all carry, and
/// deletes icons from the topic's menu.
class CStateIcons : public CState
{
public:
    /// wParam the icon's name (text), lParam nonzero adds, zero removes.
    static constexpr UINT WM_ICON_REQUEST = 0x8000 + 413;

    CStateIcons() = default;
    /// The panel goes inactive with the view's state.
    ~CStateIcons() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    /// The focused view gets the panel's clicks.
    int DoSetFocus(CWnd* pOldWnd) override;

    void AddOrRemoveIcon(const CString& name, bool bAdd);
    void RefreshIconPanel();
    void DeleteIcon(int nIndex);
    void DeleteAllIcons();
    /// Draws the icon item `nID` of the topic menu's icon list (the first selected topic's
    /// icon) centred in `rect`; false for another item or a topic without that icon.
    bool DrawIconItem(CDC* pDC, UINT nID, const CRect& rect) const;

    /// What the panel shows for the selection: whether it takes icons at all, and the icons
    /// that every selected topic with an icon view carries.
    struct PanelMarks
    {
        bool bActive = false;
        std::vector<CString> marked;
    };
    PanelMarks ComputeMarks() const;

    /// The panel the state drives: the main frame's by default.
    static CIconPageDlg* IconPanel();
    /// Tests put a panel of their own here; null goes back to the frame's.
    static inline CIconPageDlg* s_pPanelOverride = nullptr;

private:
    /// The icon view of the first selected topic, or null.
    CIconView* FirstIconView() const;
    void SaveStep(unsigned int nName, bool bRefreshPanels);
};
