#pragma once

#include <afxstr.h>
#include <afxwin.h>

#include <map>
#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

/// The "Icons" panel: the program's icon library as a grid of small pictures. Clicking one
/// while the panel is active tells the notify window (the focused map view) to put the icon on
/// the selected topics or take it off; icons that all of them carry show pressed.
class CIconPageDlg : public CWnd
{
public:
    /// Sent to the notify window on a click: wParam the icon's name (valid while the panel
    /// lives), lParam its new pressed flag.
    static constexpr UINT WM_ICON_CLICKED = WM_APP + 413;
    static constexpr UINT_PTR kEnableTimer = 5001;
    static constexpr UINT_PTR kHoverTimer = 5002;

    struct Icon
    {
        std::unique_ptr<Gdiplus::Bitmap> pPicture; // 18 x 18, the picture at (1, 1)
        std::unique_ptr<Gdiplus::Bitmap> pGreyed;
        bool bPressed = false;
        bool bEnabled = false;
        CRect cell;
        CString name;
    };

    CIconPageDlg();
    ~CIconPageDlg() override;

    /// Reads the folder's "icons.ini", one picture file name a line; the number of icons
    /// loaded, or -1 when the list cannot be opened. Each icon also goes into the picture cache
    /// under its lower-cased name, where the topics' icon rows find it.
    int LoadIcons(const CString& folder);
    void SetActive(bool bActive);
    bool IsActive() const { return m_bActive; }
    void ClearPressed();
    void SetPressed(const CString& name);
    /// The window the clicks go to; a window that has gone away gets nothing.
    void SetNotifyWindow(CWnd* pWnd);
    HWND GetNotifyWindow() const { return m_hNotify; }

    /// Places the cells in rows that fit the width.
    void LayoutIcons(int nClientWidth);
    /// The icon whose cell holds the point in content coordinates, or null.
    Icon* IconAt(CPoint point);
    const Icon* FindIcon(const CString& name) const;
    const std::vector<Icon*>& GetIconOrder() const { return m_order; }

    /// The picture in grey, keeping its alpha; the caller owns it.
    static Gdiplus::Bitmap* MakeDisabledBitmap(Gdiplus::Bitmap* pBitmap);

    static constexpr int kIconSize = 16;
    static constexpr int kPadding = 3;
    static constexpr int kCell = kIconSize + 2 * kPadding;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    /// What a click at the client point does; also the mouse handler's whole work.
    void ClickAt(CPoint point);
    void UpdateScrollBar(int nClientHeight);

private:
    std::map<CString, std::unique_ptr<Icon>> m_icons;
    std::vector<Icon*> m_order;
    HWND m_hNotify = nullptr;
    bool m_bActive = false;
    bool m_bHovering = false;
    Icon* m_pHot = nullptr;
    int m_nScroll = 0;
};
