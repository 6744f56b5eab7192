#pragma once

#include "states/StateTextSelector.h"

#include <guiddef.h>

class CNode;

/// Moves the selected branches: dragged onto a topic (they become its sub topics), beside the
/// closest topic (inserted there), or, where the map places freely, by the drag distance. The
/// variants differ in the Ctrl+arrow keys they take.
class CStateBranchMove : public CStateTextSelector
{
public:
    // Posted to the map view; the answer marks the message consumed.
    /// lParam: dx in the low word, dy in the high word, both unsigned.
    static constexpr UINT WM_MOVE_SELECTION = 0x8000 + 618;
    /// wParam: the candidate node, lParam: the location bits.
    static constexpr UINT WM_INSERT_SELECTION = 0x8000 + 619;
    /// wParam: the target node.
    static constexpr UINT WM_ATTACH_SELECTION = 0x8000 + 620;
    // Directions of MoveByKey.
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kUp = 4;
    static constexpr int kDown = 8;
    /// How far (map units) the mouse must move from the press before the drag starts.
    static constexpr double kStartDistance = 2.0;
    static constexpr UINT kAllowedCursor = 716;
    static constexpr UINT kRefusedCursor = 878;

    CStateBranchMove();
    ~CStateBranchMove() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// Moves the selected node among its siblings; false when nothing moved.
    virtual bool MoveByKey(int nDirection);
    virtual bool MoveSelectionBy(int dx, int dy);
    virtual bool AttachSelectionTo(CNode* pTarget);
    virtual bool InsertSelectionBeside(CNode* pCandidate, int nLocation);

    CNode* GetDraggedNode() const { return m_pDragNode; }
    CNode* GetCandidate() const { return m_pCandidate; }
    int GetLocation() const { return m_nLocation; }

private:
    /// The first node under the cursor, or null.
    CNode* NodeUnderCursor() const;
    /// The cursor in map units.
    Gdiplus::Point CursorInMap() const;
    /// Updates, notifies and records the step when something changed while recording.
    void FinishMove(UINT nDescription);

    CNode* m_pDragNode = nullptr;
    CNode* m_pCandidate = nullptr;
    int m_nPressed = 0;
    CPoint m_ptPress{0, 0};
    CSize m_szDrag{0, 0};
    int m_nLocation = 0;
    GUID m_previewId{};
};
