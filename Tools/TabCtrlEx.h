#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <gdiplus.h>
#include <tools_export.h>

#include <memory>
#include <vector>

class CFontInfo;

/// An owner-drawn strip of slanted tabs along the top, each with an optional small bitmap and a
/// text, each showing its page window below the tabs while selected. A spin control at the
/// right shifts the row when the tabs are wider than the control.
class TOOLS_EXPORT CTabCtrlEx : public CWnd
{
public:
    CTabCtrlEx();
    ~CTabCtrlEx() override;

    BOOL Create(DWORD style, Gdiplus::Rect rect, CWnd* parent, UINT id);

    /// Index -1 puts the tab first, -2 (or any index past the end) last. The bitmap is copied;
    /// the page window is not owned.
    void InsertTab(CString text, Gdiplus::Bitmap* bitmap, CWnd* page, int index);
    void InsertTab(CString text, CWnd* page, int index);
    void InsertTab(Gdiplus::Bitmap* bitmap, CWnd* page, int index);
    /// Keeps the selection on the same tab: it moves down when an earlier tab goes and is
    /// cleared when the selected tab goes.
    void RemoveTab(int index);
    void RemoveTab(CString text);
    void DeleteAllTabs();
    /// The first tab of exactly that text, or -1.
    int FindTab(CString text);

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    int GetSelectedTab() const { return m_nSelected; }
    CWnd* GetSelectedTabView();
    CWnd* GetTabView(int index);
    CString GetTabText(int index);
    Gdiplus::Bitmap* GetTabBitmap(int index);
    void SetTabView(int index, CWnd* page);
    void SetTabText(int index, CString text);
    /// Takes the bitmap over.
    void SetTabBitmap(int index, Gdiplus::Bitmap* bitmap);
    /// Shows the tab's page and hides the old one's; nothing for the selected or a bad index.
    void SelectTab(int index);
    /// The tab height becomes twice the size.
    void SetFont(CString face, int size);
    void SetBitmapSize(Gdiplus::Size size) { m_bitmapSize = size; }
    void SetTabHeight(int height) { m_nTabHeight = height; }
    void ShowText(bool show) { m_bShowText = show; }
    void SetUpdate(bool update) { m_bUpdate = update; }

    void SetTabBGColor(Gdiplus::Color colour) { m_tabBG = colour; }
    Gdiplus::Color GetTabBGColor() const { return m_tabBG; }
    void SetBGColor(Gdiplus::Color colour) { m_tabBG = colour; }
    Gdiplus::Color GetBGColor() const { return m_tabBG; }
    void SetTabActiveColor(Gdiplus::Color colour) { m_tabActive = colour; }
    Gdiplus::Color GetTabActiveColor() const { return m_tabActive; }
    /// Redraws at once.
    void SetTextColor(Gdiplus::Color colour);
    Gdiplus::Color GetTextColor() const { return m_textColor; }
    void SetNoTabBGColor(Gdiplus::Color colour) { m_noTabBG = colour; }
    Gdiplus::Color GetNoTabBGColor() const { return m_noTabBG; }

    /// The tab under the client point, or -1; where two tabs overlap, the right-hand one.
    int HitTest(CPoint point);
    /// The width the tab was measured at, 0 for a bad index.
    int GetTabWidth(int index) const;
    /// Whether the tabs take more room than the control.
    bool IsScrollable();

    /// The Tab key selects the next tab (after the last the first) and focuses its page.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSpinPressed(NMHDR* pNotify, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    struct Tab
    {
        CString text;
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        CWnd* page = nullptr;
        int width = 0;
        int height = 0;
    };

    /// Called after a click selected a tab.
    virtual void TabSelected(int index);

    void Measure(Tab& tab);
    int TotalLength() const;
    CRect PageRect() const;
    void PlacePage(CWnd* page, BOOL repaint);
    void DrawTab(Gdiplus::Graphics& graphics, const Tab& tab, int x, bool active);
    void Redraw();

    std::vector<std::unique_ptr<Tab>> m_tabs;
    int m_nSelected = -1;
    int m_nFirstVisible = 0;
    Gdiplus::Color m_stripBG{0xFF878787};
    Gdiplus::Color m_tabBG{0xFFC6CACD};
    Gdiplus::Color m_tabActive{0xFF94A6B4};
    Gdiplus::Color m_textColor{0xFF000000};
    Gdiplus::Color m_noTabBG{0xFF878787};
    std::unique_ptr<CFontInfo> m_pFont;
    Gdiplus::Size m_bitmapSize{16, 16};
    int m_nTabHeight = 20;
    int m_nTextPadding = 5;
    int m_nBitmapPadding = 2;
    int m_nSlantOffset = 3;
    int m_nStepOffset = 9;
    CRect m_strip;
    CSpinButtonCtrl m_spin;
    bool m_bUpdate = true;
    bool m_bShowText = true;
    bool m_bMouseDown = false;
    CWnd* m_pParent = nullptr;
};
