#pragma once

#include "BCGPToolbarButton.h"

#include <vector>

/// A toolbar button that is a combo box: the items live in the button, the combo window is made
/// when the button lands on a bar. A changed selection reaches the bar's owner as a posted
/// WM_COMMAND (the button's id, CBN_SELCHANGE, the combo's window), so the frame sees it in
/// PreTranslateMessage.
class DOCKKIT_EXPORT CBCGPToolbarComboBoxButton : public CBCGPToolbarButton
{
    DECLARE_SERIAL(CBCGPToolbarComboBoxButton)
public:
    CBCGPToolbarComboBoxButton();
    CBCGPToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle = CBS_DROPDOWNLIST,
                               int iWidth = 0);
    ~CBCGPToolbarComboBoxButton() override;

    void CopyFrom(const CBCGPToolbarButton& src) override;
    SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz = TRUE, BOOL bHighlight = FALSE) override;
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override { return TRUE; }
    void OnChangeParentWnd(CWnd* pWndParent) override;
    void OnMove() override;
    void OnShow(BOOL bShow) override;
    BOOL IsOwnerOf(HWND hwnd) const override;
    BOOL IsDroppedDown() const override;
    CString GetContentText() const override { return GetText(); }

    INT_PTR AddItem(LPCTSTR lpszItem, DWORD_PTR dwData = 0);
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
    LPCTSTR GetItem(int iIndex = -1) const;
    DWORD_PTR GetItemData(int iIndex = -1) const;
    int GetCurSel() const;
    BOOL SelectItem(int iIndex, BOOL bNotify = TRUE);
    BOOL SelectItem(LPCTSTR lpszText);
    void RemoveAllItems();
    /// The text of the edit field (drop-down style) or of the selected item.
    CString GetText() const;
    /// Puts the text into the edit field (or selects the item of that text in a list).
    void SetText(LPCTSTR lpszText);
    CComboBox* GetComboBox() const { return m_pWndCombo; }
    int GetWidth() const { return m_iWidth; }
    /// The selection changed in the combo window (called by the bar).
    virtual void OnSelChange();

    /// The combo box window this button makes; kinds with their own combo override it.
    virtual CComboBox* CreateCombo(CWnd* pWndParent, const CRect& rect);

protected:
    struct Item
    {
        CString strText;
        DWORD_PTR dwData = 0;
    };
    void FillCombo();

    std::vector<Item> m_items;
    int m_iSelIndex = -1;
    CString m_strEdit;
    DWORD m_dwStyle = CBS_DROPDOWNLIST;
    int m_iWidth = 150;
    CComboBox* m_pWndCombo = nullptr;
};
