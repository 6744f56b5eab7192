#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

class CBaseNode;
class CMindMapDoc;
class CObjectRes;
class CStateObjectDot;

/// The small list of a node's attached objects that opens beside its object dot: one row per
/// object with its icon and name; a click runs the row's object, the context menu deletes,
/// copies, runs or relinks it. It opens and closes with a short animation when asked to.
class CObjectListPopup : public CWnd
{
public:
    static constexpr UINT TIMER_OPEN_STEP = 33263;
    static constexpr UINT TIMER_CLOSE_STEP = 33264;
    static constexpr UINT TIMER_HIGHLIGHT = 33265;
    static constexpr int kRowPitch = 18;
    static constexpr int kIconColumn = 22;

    CObjectListPopup();
    ~CObjectListPopup() override;

    void SetOwnerState(CStateObjectDot* pState) { m_pOwnerState = pState; }
    void SetDocument(CMindMapDoc* pDocument) { m_pDocument = pDocument; }

    /// Opens at x, y (parent client coordinates) for the node's objects.
    void Show(int x, int y, CBaseNode* pNode, bool bAnimate);
    void Hide();
    /// The node whose objects are listed, looked up again by its id; null once it is gone.
    CBaseNode* GetNode();

    bool IsShown() const { return m_bShown; }
    bool IsAnimating() const { return m_bAnimating; }
    int GetHighlight() const { return m_nHighlight; }
    void SetHighlight(int nRow);
    CSize GetFullSize() const { return m_fullSize; }
    bool WasClosedByOutsideClick() const { return m_bClosedByOutsideClick; }

    /// The icon of an object of that type in the list's icon order.
    static int IconIndex(const CString& typeName);
    /// The popup's size for rows whose names measure these widths.
    static CSize MeasureRows(const std::vector<int>& nameWidths);
    /// The "ObjectList" menu for these objects, with Edit Link removed or greyed as they allow;
    /// `hMenus` gets the loaded menu to destroy after use. Null when it cannot be loaded.
    static HMENU LoadObjectMenu(const std::vector<CObjectRes*>& objects, HMENU& hMenus);
    /// Whether Edit Link applies: buttons, hyperlinks and pictures.
    static bool HasEditableLink(const CString& typeName);
    /// The link dialog for a button, hyperlink or picture; true when it changed the object's
    /// link and name.
    static bool EditObjectLink(CMindMapDoc* pDocument, CObjectRes* pObject, CWnd* pParent);

    BOOL Create(CWnd* pParent);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnExecute();
    afx_msg void OnCopy();
    afx_msg void OnDelete();
    afx_msg void OnEditLink();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CObjectRes*> Objects();
    void Measure();
    void PlaceAt(int nHeight);
    CObjectRes* ObjectAt(int nRow);
    void InvalidateRow(int nRow);

    CObjectRes* m_pCurrent = nullptr;
    CImageList m_icons;
    int m_nRowHeight = 17;
    int m_nHighlight = -1;
    CPoint m_position;
    int m_nSteps = 5;
    int m_nStep = 0;
    CSize m_fullSize{200, 150};
    int m_nStepInterval = 10;
    bool m_bAnimate = false;
    bool m_bAnimating = false;
    CFont m_font;
    COLORREF m_crBackground = RGB(0xE6, 0xE6, 0xE6);
    CStateObjectDot* m_pOwnerState = nullptr;
    CMindMapDoc* m_pDocument = nullptr;
    CPoint m_closingClick;
    bool m_bClosedByOutsideClick = false;
    bool m_bShown = false;
    GUID m_nodeId{};
};
