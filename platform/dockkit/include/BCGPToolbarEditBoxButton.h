/*
 * Declares a toolbar button that hosts an edit control. The text is kept in m_strContents apart
 * from the window in m_pWndEdit, and the overrides cover copying, sizing, drawing and changes of
 * parent, position and visibility.
 */
#pragma once

#include "BCGPToolbarButton.h"

/// A toolbar button that is an edit field; its text lives in the button.
class DOCKKIT_EXPORT CBCGPToolbarEditBoxButton : public CBCGPToolbarButton
{
    DECLARE_SERIAL(CBCGPToolbarEditBoxButton)
public:
    CBCGPToolbarEditBoxButton();
    CBCGPToolbarEditBoxButton(UINT uiID, int iImage, DWORD dwStyle = ES_AUTOHSCROLL,
                              int iWidth = 0);
    ~CBCGPToolbarEditBoxButton() override;

    void CopyFrom(const CBCGPToolbarButton& src) override;
    SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz = TRUE, BOOL bHighlight = FALSE) override;
    // TRUE tells the bar that the click is handled, so no command is sent for it.
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override { return TRUE; }
    void OnChangeParentWnd(CWnd* pWndParent) override;
    void OnMove() override;
    void OnShow(BOOL bShow) override;
    BOOL IsOwnerOf(HWND hwnd) const override;
    CString GetContentText() const override;

    // Null as long as m_pWndEdit has not been set, so check it before use.
    CEdit* GetEditBox() const { return m_pWndEdit; }
    void SetContents(const CString& strContents);

protected:
    CString m_strContents;
    DWORD m_dwStyle = ES_AUTOHSCROLL;
    int m_iWidth = 150;
    CEdit* m_pWndEdit = nullptr;
};
