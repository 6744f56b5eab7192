#pragma once

#include "states/State.h"

class CBaseNode;

/// Indent (under the previous sibling) and Outdent (after the parent) of the selected
/// branches, one undo step per command. Passive: never the active state.
class CStateOutdentIndent : public CState
{
public:
    CStateOutdentIndent() = default;
    ~CStateOutdentIndent() override = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    /// The node goes after its parent and takes the siblings that followed it as children.
    virtual bool OutdentNode(CBaseNode* pNode);
    /// The node becomes the last child of its previous sibling.
    virtual bool IndentNode(CBaseNode* pNode);
    virtual void OutdentSelection();
    virtual void IndentSelection();
};
