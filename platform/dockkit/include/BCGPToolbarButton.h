#pragma once

#include "BCGPGlobals.h"

class CBCGPToolBar;

/// One item of a kit toolbar or menu bar: its command, image and text. Kinds of buttons derive
/// from it and are made by run-time class when a bar copies them.
class DOCKKIT_EXPORT CBCGPToolbarButton : public CObject
{
    DECLARE_SERIAL(CBCGPToolbarButton)
public:
    CBCGPToolbarButton();
    CBCGPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr, BOOL bUserButton = FALSE,
                       BOOL bLocked = FALSE);
    ~CBCGPToolbarButton() override;

    /// Takes the other button's command, style, image and text (kinds add their own data).
    virtual void CopyFrom(const CBCGPToolbarButton& src);
    /// The size the button takes on its bar.
    virtual SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz);
    virtual void OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz = TRUE, BOOL bHighlight = FALSE);
    /// A click on the button; TRUE when the button handled it (no command is sent).
    virtual BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE);
    /// The button went onto another window (a bar was built, reset or customised).
    virtual void OnChangeParentWnd(CWnd* pWndParent);
    /// The button's own windows follow its rectangle.
    virtual void OnMove() {}
    virtual void OnShow(BOOL bShow) {}
    virtual BOOL IsDroppedDown() const { return FALSE; }
    virtual BOOL HaveHotBorder() const { return TRUE; }
    virtual BOOL IsOwnerOf(HWND hwnd) const { return FALSE; }
    /// Text of the button's own control, for combo and edit buttons.
    virtual CString GetContentText() const { return CString(); }

    void SetRect(const CRect& rect);
    const CRect& Rect() const { return m_rect; }
    int GetImage() const { return m_iImage; }
    void SetImage(int iImage) { m_iImage = iImage; }
    BOOL IsHidden() const { return (m_nStyle & TBBS_HIDDEN) != 0; }
    BOOL IsVisible() const { return !IsHidden(); }
    void SetVisible(BOOL bShow = TRUE);
    CWnd* GetParentWnd() const { return m_pWndParent; }

    UINT m_nID = 0;
    UINT m_nStyle = 0;
    CString m_strText;
    BOOL m_bText = FALSE; // the text is drawn beside or instead of the image
    BOOL m_bImage = TRUE; // the image is drawn
    BOOL m_bUserButton = FALSE;
    BOOL m_bLocked = FALSE;
    BOOL m_bDragFromCollection = FALSE;

protected:
    int m_iImage = -1;
    CRect m_rect;
    CWnd* m_pWndParent = nullptr;
};
