#pragma once

#include <afxwin.h>
#include <shelf_export.h>

class CResourceItem;

/// The hover card of the item list: an item's picture and information, gone as soon as the
/// user does anything else.
class SHELF_EXPORT CPreview : public CWnd
{
    DECLARE_DYNAMIC(CPreview)
public:
    /// The item is not owned; null shows nothing.
    void SetResourceItem(CResourceItem* pItem) { m_pItem = pItem; }
    CResourceItem* GetResourceItem() const { return m_pItem; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    CResourceItem* m_pItem = nullptr;
    HWND m_hPreviousFocus = nullptr;
};
