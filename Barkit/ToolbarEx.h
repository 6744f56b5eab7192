#pragma once

#include <afxcmn.h>
#include <afxext.h>
#include <barkit_export.h>
#include <gdiplus.h>

#include <map>
#include <memory>

/// A flat toolbar that paints its buttons itself: hover and pressed frames, split drop-down
/// buttons and greyed translucent images for disabled ones. It can host controls between its
/// buttons, animate a button's image from a list of frames, and let the user drag a button
/// out as the text "DRAGBUTTON = <command>".
class BARKIT_EXPORT CToolbarEx : public CToolBar
{
public:
    CToolbarEx();
    ~CToolbarEx() override;

    /// Creates the bar with the id (the resource id when 0) and loads the toolbar resource. A
    /// bar titled "test" does not dock.
    bool Create(CWnd* pParent, CString title, UINT resourceId, UINT id);
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR) override;
    bool LoadToolBar(UINT resource);

    /// Puts the control (a child of the bar) in a separator as wide as itself, before the
    /// button at index, or at the end for an index out of range.
    bool InsertControl(int index, CWnd& control, UINT flags = 0);
    void InsertSeperator(int index);
    bool DeleteButton(int index);
    /// Puts icon in place of the image of the button with that command.
    void ReplaceIcon(UINT command, HICON& icon);
    /// The bar takes frames over; an earlier list of the command is freed.
    void SetAnimationImageList(UINT command, CImageList* frames, UINT period);
    /// Starts or stops the command's animation; false when it has none.
    bool AnimateButton(UINT command, bool start);
    void SetDragEnable(bool enable) { m_bDragEnabled = enable; }
    void EnableDrawBorders(bool enable) { m_bDrawBorders = enable; }
    /// Drags the command's text out; true when the drop target took a copy.
    bool DragButton(UINT command);
    /// The clipboard format a dragged button travels in. A private registered one: a standard
    /// number would let any program's drag of that format pass for a toolbar button.
    static CLIPFORMAT GetButtonDragFormat();
    void DrawArrow(Gdiplus::Graphics* graphics, Gdiplus::Point at, Gdiplus::Color color);
    void InsertBitmap() {}
    void InsertIcon() {}

    UINT GetResourceId() const { return m_nResourceId; }
    bool IsDragEnabled() const { return m_bDragEnabled; }
    /// The animation frame last shown, -1 when the command has no animation.
    int GetAnimationFrame(UINT command) const;

protected:
    struct Animation
    {
        std::unique_ptr<CImageList> frames;
        UINT period = 0;
        int frame = 0;
        bool running = false;
        HICON savedIcon = nullptr; // owned
        int button = -1;
    };

    void LayoutControls();
    HIMAGELIST Images() const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDragOut(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    std::map<UINT, Animation> m_animations;
    Gdiplus::ImageAttributes m_disabledLook;
    UINT m_nResourceId = 0;
    bool m_bDrawBorders = true;
    bool m_bDragEnabled = false;
    bool m_bDelayedLayout = false;
};
