#pragma once

#include "document/IItemState.h"
#include "states/StateSpellCheck.h"

class CBaseNode;
class CObjectRes;

/// The state that shows the objects attached to a node in a list beside its object dot, and
/// checks the spelling of their names.
class CStateObjectDot : public CStateSpellCheck, public IItemState
{
public:
    CStateObjectDot() = default;
    ~CStateObjectDot() override = default;

    /// Off: forgets the node whose list was shown.
    void Activate(bool bActivate) override;
    /// Checks the name of the first selected attached object with the Spelling dialog, shown
    /// beside the object's list; false when the user stopped the check.
    bool CheckSpelling(CMindMapDoc* pDocument) override;

    /// Opens the list of the node that holds the first selected attached object, with that
    /// object marked, and activates the state; false when no attached object is selected.
    virtual bool ShowObjectList(bool bAnimate);

    bool IsErrorText(CString& text) override { return CStateSpellCheck::IsErrorText(text); }
    bool OpenSelectedItem() override { return ShowObjectList(true); }
    void SetSelection(int start, int end) override { CStateSpellCheck::SetSelection(start, end); }
    /// The list holds nothing typed.
    void CommitOpenItem() override {}

    /// The node whose list is open, or null.
    CBaseNode* GetNode() const { return m_pNode; }
    /// The marked row: the object's place among its node's attached objects, -1 for none.
    int GetMarkedRow() const { return m_nMarkedRow; }

private:
    /// Set when the list was opened for a selected object rather than by the mouse.
    bool m_bOpenedForObject = false;
    CBaseNode* m_pNode = nullptr;
    int m_nMarkedRow = -1;
};
