#pragma once

#include <afxpriv.h>
#include <winext_export.h>

/// The dock bar of one side of an EMDIFrameWnd: the dialog bars docked on it share the side in a
/// tree of rectangles split in two by draggable gaps; the side's depth is dragged at its edge
/// towards the client; the layout is saved to and read from the profile as a line of text.
class WINEXT_EXPORT CDockBarExt : public CDockBar
{
    DECLARE_DYNAMIC(CDockBarExt)

public:
    class CDockPane;
    class CDockSplitter;

    /// A node of the tree: a rectangle in the dock bar's client coordinates.
    class WINEXT_EXPORT CDockRect : public CRect
    {
    public:
        explicit CDockRect(CDockBarExt* pDockBar)
            : m_pDockBar(pDockBar)
        {}
        virtual ~CDockRect() = default;
        virtual void Draw(CDC* pDC) = 0;
        /// The node that takes this node's place once the pane is in.
        virtual CDockRect* InsertPane(CDockPane* pNew) = 0;
        virtual CDockPane* FindPane(CControlBar* pBar) = 0;
        /// The node that takes this node's place, or null when nothing is left.
        virtual CDockRect* Validate() = 0;
        virtual CDockRect* RemoveBar(CControlBar* pBar) = 0;
        virtual void SetBounds(const CRect& rect) = 0;
        virtual BOOL SetCursorAt(int x, int y) { return FALSE; }
        virtual CDockSplitter* HitSplitter(int x, int y) { return nullptr; }
        virtual void DragTo(int x, int y) {}
        virtual void EndDrag() {}
        virtual void SaveToText(CString& text) = 0;
        virtual BOOL IsShown() = 0;

        CDockBarExt* m_pDockBar;
    };

    /// One docked bar.
    class WINEXT_EXPORT CDockPane : public CDockRect
    {
    public:
        CDockPane(CDockBarExt* pDockBar, CControlBar* pBar);
        void Draw(CDC*) override {}
        CDockRect* InsertPane(CDockPane* pNew) override;
        CDockPane* FindPane(CControlBar* pBar) override;
        CDockRect* Validate() override;
        CDockRect* RemoveBar(CControlBar* pBar) override;
        void SetBounds(const CRect& rect) override;
        void SaveToText(CString& text) override;
        BOOL IsShown() override;
        virtual BOOL HasMoved();

        CControlBar* m_pBar;
        BOOL m_bLayoutPending = FALSE;
    };

    /// Two nodes side by side (or one above the other) with a 6-pixel gap between them.
    class WINEXT_EXPORT CDockSplitter : public CDockRect
    {
    public:
        CDockSplitter(CDockBarExt* pDockBar, CDockRect* pFirst, CDockRect* pSecond,
                      BOOL bSideBySide, const CRect& rect);
        ~CDockSplitter() override;
        void Draw(CDC* pDC) override;
        CDockRect* InsertPane(CDockPane* pNew) override;
        CDockPane* FindPane(CControlBar* pBar) override;
        CDockRect* Validate() override;
        CDockRect* RemoveBar(CControlBar* pBar) override;
        void SetBounds(const CRect& rect) override;
        BOOL SetCursorAt(int x, int y) override;
        CDockSplitter* HitSplitter(int x, int y) override;
        void DragTo(int x, int y) override;
        void EndDrag() override;
        void SaveToText(CString& text) override;
        BOOL IsShown() override;

        BOOL m_bSideBySide;
        CDockRect* m_pFirst;
        CDockRect* m_pSecond;
        int m_xDrag = 0;
        int m_yDrag = 0;

    private:
        void DrawDragLine();
        /// One child gone: the other takes the whole rectangle and this node's place.
        CDockRect* Collapse();
    };

    CDockBarExt();
    ~CDockBarExt() override;

    virtual void DrawXorResize();
    virtual BOOL HasBar(CControlBar* pBar);
    /// At least one docked bar is a dialog bar.
    virtual BOOL IsSizeable();
    /// The tree (or the plain list of bars) under the value name of section "Bars".
    virtual void SaveRegistry(LPCTSTR lpszName);
    virtual void LoadRegistry(LPCTSTR lpszName);
    /// A node read from the front of the text (which is consumed); null for none.
    virtual CDockRect* LoadDockRect(CString& text);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void DoPaint(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    /// The side this bar lies on, CBRS_ALIGN_ bits.
    DWORD GetAlignment() const { return m_dwStyle & CBRS_ALIGN_ANY; }
    /// Where the tree starts in the client area.
    CPoint GetTreeOrigin() const;
    /// The sizing strip along the side facing the client area.
    CRect GetSizingEdge() const;
    CDockRect* GetRoot() const { return m_pRoot; }

    int m_xPress = 0;
    int m_yPress = 0;
    BOOL m_bEdgeResizing = FALSE;
    CDockRect* m_pRoot = nullptr;
    CDockSplitter* m_pDragSplitter = nullptr;

protected:
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CDockPane* ParsePane(CString& text);
    CDockSplitter* ParseSplitter(CString& text);
    void DeleteTree();
    void RecalcFrame();
    int m_xResize = 0; // where the resize line is drawn
    int m_yResize = 0;
};
