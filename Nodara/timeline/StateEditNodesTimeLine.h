#pragma once

#include "states/StateEditNodes.h"

/// Node editing on a time line: a new topic is not typed in place but in the outline panel,
/// where its time is entered too; without a time scale the user is asked for one first.
class CStateEditNodesTimeLine : public CStateEditNodes
{
public:
    CStateEditNodesTimeLine() = default;
    ~CStateEditNodesTimeLine() override = default;

    /// The first move over the view only checks the time scale.
    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDblClk(UINT nFlags, CPoint& point) override;
    /// The time line's own topic menu: no branch insertion, detaching, expanding or collapsing.
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    void AddSubBranch() override;
    void AddBranch() override;
    void AddPreBranch() override;
    void AddNewMap() override;
    /// No main topic is added to a time line from the New Map command.
    void UpdateNewMapCommand(CCmdUI* pCmdUI) override;

    /// Asks for a time scale when the map has none and opens the time-information panel.
    virtual void CheckTimeScale();
    /// Hands a new topic to the outline panel instead of the in-place editor.
    virtual void FinishNodeEntry();

    /// Dispatches what waits for the window up to the first Edit Text command, which is
    /// dropped; true when one was.
    static bool DropPendingEditText(HWND hWnd);

    bool IsTimeScaleCheckPending() const { return m_bCheckTimeScale; }

private:
    bool m_bCheckTimeScale = true;
};
