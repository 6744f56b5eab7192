#pragma once

#include "document/IItemState.h"
#include "states/StateSpellCheck.h"

class CNode;

/// The state of node comments: it opens a node's comment beside the node for reading or
/// editing, stores what was typed, and checks the spelling of comments.
class CStateTextNote : public CStateSpellCheck, public IItemState
{
public:
    CStateTextNote() = default;
    ~CStateTextNote() override = default;

    /// Off: an open comment is stored and closed first.
    void Activate(bool bActivate) override;
    /// Checks the comment of the first selected node with the Spelling dialog; false when the
    /// user stopped the check.
    bool CheckSpelling(CMindMapDoc* pDocument) override;

    /// Stores and closes the open comment; nothing when none is open.
    virtual void CommitNotePopup();
    /// Opens the comment of the first selected node for editing and activates the state;
    /// false when that node has no comment.
    virtual bool OpenCommentForSpelling();

    bool IsErrorText(CString& text) override { return CStateSpellCheck::IsErrorText(text); }
    bool OpenSelectedItem() override { return OpenCommentForSpelling(); }
    void SetSelection(int start, int end) override { CStateSpellCheck::SetSelection(start, end); }
    void CommitOpenItem() override { CommitNotePopup(); }

    /// The node whose comment is open, or null.
    CNode* GetNode() const { return m_pNode; }
    bool IsEditing() const { return m_bEditing; }

private:
    CNode* m_pNode = nullptr;
    bool m_bEditing = false;
};
