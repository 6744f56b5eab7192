#pragma once

#include <afxctrls.h>
#include <afxwin.h>
#include <winext_export.h>

/// A push button with an icon drawn at its left, centre or right, over the normal face unless
/// the face is turned off. It repaints on every change of state, focus, enabling and showing.
class WINEXT_EXPORT CNewIconButton : public CButton
{
    DECLARE_DYNAMIC(CNewIconButton)

public:
    enum ICONPOSTION { ICONPOS_LEFT = 0, ICONPOS_CENTER = 1, ICONPOS_RIGHT = 2 };
    /// winext's own 16 x 16 icons.
    enum eIconType { ICON_HELP = 1, ICON_FOLDER = 2, ICON_DOCUMENT = 3, ICON_FORMULA = 4 };

    CNewIconButton() = default;
    /// The icon is not owned.
    CNewIconButton(HICON icon, int width, int height, ICONPOSTION position);
    /// From the resource chain; bFace FALSE draws nothing but the icon.
    CNewIconButton(UINT iconId, int width, int height, ICONPOSTION position, bool bFace = true);
    /// A stock icon; all but the help icon are centred whatever the position.
    CNewIconButton(eIconType kind, int width, int height, ICONPOSTION position);

    /// Also turns the face on.
    void SetIcon(HICON icon, int width, int height, ICONPOSTION position);
    void SetIcon(UINT iconId, int width, int height, ICONPOSTION position);

    /// Where the icon goes in a client area of the size; one pixel further while pressed.
    CPoint IconOrigin(CSize client, bool pressed) const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetState(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnNcPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Repaint();

    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    ICONPOSTION m_position = ICONPOS_LEFT;
    HICON m_hIcon = nullptr;
    int m_nLastState = -1;
    bool m_bFace = true;
};
