#pragma once

#include "gantt/GanttState.h"

#include <memory>

class CTextNotePopup;

/// The Comment command edits the selected task's comment in a popup under its bar; the text is
/// stored when the popup finishes editing, as one undo step.
class CGanttStateTextComment : public CGanttState
{
public:
    CGanttStateTextComment();
    ~CGanttStateTextComment() override;

    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    virtual void ShowPopup(bool bShow);

    CTextNotePopup* GetPopup() const { return m_pPopup.get(); }
    CNode* GetNode() const;

private:
    /// Opens the first selected node's comment for editing; false without a selected node.
    bool OpenForSelection();
    /// Takes the popup's text into the node's comment.
    void StoreText();

    std::unique_ptr<CTextNotePopup> m_pPopup;
    // A popup that ended its display, kept until the next one: its end of editing runs on in
    // its own message handler after it told this state.
    std::unique_ptr<CTextNotePopup> m_pClosedPopup;
    GUID m_nodeId = ID_NULL_OBJECT;
};
