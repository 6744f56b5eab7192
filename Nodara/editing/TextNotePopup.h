#pragma once

#include "editing/TextNoteEdit.h"

#include <Tools/FontInfo.h>

#include <afxwin.h>

class CMsgHook;

/// The popup that shows a node's comment beside the node: a title strip with the node's name
/// and a close box over the comment's text. It grows out of its anchor, can be dragged by its
/// title, and turns into an edit field on a click. It tells the state that opened it what
/// happens by simulated mouse messages.
class CTextNotePopup : public CWnd
{
public:
    /// Ends the edit: the text is kept and the owning state is told.
    static constexpr UINT WM_END_EDIT = 0x8000 + 435;
    static constexpr UINT ID_POPUP = 33202;
    static constexpr UINT TIMER_OPEN = 33263;
    static constexpr UINT TIMER_CLOSE = 33264;
    static constexpr int kTitleHeight = 20;
    /// Display options of Show.
    static constexpr int kOptionEdit = 2;
    static constexpr int kOptionReadOnly = 4;
    static constexpr int kOptionCapture = 16;

    CTextNotePopup();
    ~CTextNotePopup() override;

    /// A hidden child of the view; the state is told the popup's clicks. Not owned.
    BOOL Create(CWnd* pParentView, CMsgHook* pOwner);

    /// Shows the popup at (x, y) + offset, growing out of (x, y) when animated; an offset of
    /// (0, 0) never animates. Points are the parent's client coordinates.
    void Show(int x, int y, const CString& title, const CString& text, int dx, int dy,
              bool bAnimate, int nOptions);
    void Hide();
    /// Nothing while the popup grows.
    void BeginEdit(bool bEdit, bool bCapture);
    void SetEditing(bool bEditing) { m_bEditing = bEditing && m_bEditingAllowed; }
    void MarkDeactivated() { m_bDeactivated = true; }
    afx_msg LRESULT OnEndEdit(WPARAM wParam, LPARAM lParam);

    /// The size when fully open, set before Show.
    void SetSize(int nWidth, int nHeight)
    {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
    void SetEditingAllowed(bool bAllowed) { m_bEditingAllowed = bAllowed; }
    void SetAnimationInterval(UINT nMilliseconds) { m_nAnimationInterval = nMilliseconds; }

    /// The popup's rectangle at an animation step, in the parent's client coordinates.
    static CRect StepRect(CPoint anchor, CPoint offset, int nWidth, int nHeight, int nStep,
                          int nSteps);

    bool IsVisible() const { return m_bVisible; }
    bool IsAnimating() const { return m_bAnimating; }
    bool IsEditing() const { return m_bEditing; }
    bool IsDragging() const { return m_bDragging; }
    bool IsCloseHover() const { return m_bCloseHover; }
    bool IsClosedByOutsideClick() const { return m_bClosedByOutsideClick; }
    CPoint GetOutsideClickPoint() const { return m_outsideClick; }
    CPoint GetAnchor() const { return m_anchor; }
    CPoint GetOffset() const { return m_offset; }
    /// The text as last shown or edited, with the comment's line ends.
    const CString& GetText() const { return m_strText; }
    const CString& GetTitle() const { return m_strTitle; }
    CRect GetCloseBox() const { return m_closeBox; }
    CTextNoteEdit& GetEdit() { return m_edit; }
    CMsgHook* GetOwner() const { return m_pOwner; }
    /// True while the popup's close click reaches the owning state: the click means "close",
    /// wherever the mouse last was.
    bool IsClosing() const { return m_bClosing; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    DECLARE_MESSAGE_MAP()

private:
    /// The close box grown by 2 pixels on every side, where a click counts.
    CRect CloseHitBox() const;
    void MoveToStep();
    void LayOutEdit();
    /// A click at (0, 0) for the owning state, which closes the popup its own way.
    void ClickOwner();
    CPoint ToParent(CPoint point) const;

    CWnd* m_pParentView = nullptr;
    bool m_bDragging = false;
    CPoint m_dragPoint;
    CPoint m_anchor{0, 0};
    CPoint m_offset{100, -100};
    int m_nAnimationSteps = 10;
    int m_nStep = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    UINT m_nAnimationInterval = 10;
    bool m_bVisible = false;
    bool m_bAnimate = false;
    bool m_bAnimating = false;
    CFontInfo m_titleFont;
    CFontInfo m_textFont;
    DWORD m_bodyColor = 0xFFFFF58F;
    DWORD m_titleColor = 0xFFFFD772;
    CString m_strText;
    CString m_strTitle;
    bool m_bCloseHover = false;
    CRect m_closeBox{0, 0, 0, 0};
    CPoint m_outsideClick{0, 0};
    bool m_bClosedByOutsideClick = false;
    CTextNoteEdit m_edit;
    bool m_bEditing = false;
    bool m_bEditingAllowed = true;
    bool m_bDeactivated = false;
    bool m_bClosing = false;
    CMsgHook* m_pOwner = nullptr;
    CFont m_editFont;
};
