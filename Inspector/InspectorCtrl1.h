#pragma once

#include "DefObject.h"
#include "PropertyChangeRequest.h"

#include <afxcmn.h>
#include <inspector_export.h>

#include <memory>

class CFontInfo;
namespace Gdiplus {
class Graphics;
}

/// The two-column property grid: labels on the left, values drawn by kind on the right. Each
/// row owns a row object (DefObject and its kinds); activating a row opens its editor, and each
/// accepted change goes to the notify window as WM_APP+411 with a CPropertyChangeRequest.
class INSPECTOR_EXPORT CInspectorCtrl1 : public CListCtrl
{
public:
    static constexpr UINT WM_PROPERTYCHANGE = WM_APP + 411;

    CInspectorCtrl1();
    ~CInspectorCtrl1() override;

    /// Always true.
    virtual BOOL Create(CWnd* pNotifyWnd, const RECT& rect, CWnd* pParentWnd, UINT nID);
    /// Call before Create; -1 leaves a width unset.
    void SetColumnWidths(int first, int second);
    int GetColumn1Width() const { return m_nColumn1Width; }
    int GetColumn2Width() const { return m_nColumn2Width; }

    /// Takes ownership of pObject. A row whose text equals the label gets the object in place
    /// of its old one (which is freed); otherwise a row is appended.
    void InsetObjectItem(DefObject* pObject);
    /// Case-insensitive whole-text search from the top; -1 when absent.
    int FindItem(const CString& label) const;
    void SetItemSelected(int row);
    bool ItemSelected(int row);
    /// Frees the row's object; the row stays.
    void DeleteItemObject(int row);
    /// Releases the attribute set and frees the object by its kind; null is ignored.
    static void DeleteObject(DefObject* pObject);
    /// Opens the editor of the row and reports an accepted change.
    void ItemActivated(int row, int unused = 0);
    CString GetToolTipText(DefObject* pObject) const;
    /// The first shortened form of path ("..ap.txt", "/home/../map.txt") at least limit pixels
    /// wide, or the whole path.
    CString GetShrinkedText(CDC* pDC, const CString& path, int limit) const;
    /// Row under point (client coordinates) with its cell and column, or -1.
    int CellRectFromPoint(CPoint point, CRect* cellRect, int* column) const;
    BOOL GetCellRect(int row, int column, int code, CRect& rect) const;
    void FillItemBackground(CDC* pDC, int column, int row, const CRect& rect);
    void Draw3DRect(Gdiplus::Graphics* pGraphics, const CRect& rect) const;
    void DrawSizeLine(Gdiplus::Graphics* pGraphics) const;
    int InsertColumn(const CString& heading, int width);
    int GetColumnCount() const;
    void SetRealCount(int count) { m_nRealCount = count; }
    int GetRealCount() const { return m_nRealCount; }
    void UpdateScrollBar() {}
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    /// The text a font row shows: face, size and style words.
    static CString FontText(const CFontInfo& font);
    /// A non-zero decimal number stands for a text of the application's string table.
    static CString DisplayText(const CString& value);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    CFontInfo* GetFontInfo() const { return m_pFontInfo.get(); }

protected:
    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void SplitColumns(int width);
    bool InDividerZone(CPoint point) const;
    void RedrawDividerZone();
    void DrawValue(CDC* pDC, DefObject* pObject, const CRect& cell);
    void Send(CPropertyChangeRequest& request);
    CRect EditorRect(int row) const;
    bool RunEditPopup(int row, const CString& initial, bool numbersOnly, int minimum, int maximum,
                      CString& result);
    void UpdateToolTip(CPoint point);

    CWnd* m_pNotifyWnd = nullptr;
    DWORD m_bgColor = 0xffbababa;
    DWORD m_oddStartColor = 0xffe3e3e3;
    DWORD m_oddEndColor = 0xffbcbcbc;
    DWORD m_evenStartColor = 0xffffffff;
    DWORD m_evenEndColor = 0xffdadada;
    DWORD m_selColor = 0xff878787;
    std::unique_ptr<CFontInfo> m_pFontInfo;
    CToolTipCtrl m_toolTip;
    UINT_PTR m_nToolId = 0;
    CImageList m_rowHeightImages;
    bool m_bDividerHover = false;
    bool m_bDividerDrag = false;
    bool m_bButtonDown = false;
    bool m_bInSize = false;
    int m_nColumn1Width = -1;
    int m_nColumn2Width = -1;
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_nRealCount = 0;
    int m_nSelectedRow = -1;
};
