#pragma once

#include "states/State.h"

class CCmdUI;

/// Detaches the selection: a sub-branch becomes a main topic, a floating picture or text
/// attached to a topic becomes free on the map, and a branch is copied into a new map.
class CStateDetachObject : public CState
{
public:
    CStateDetachObject() = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void DetachAsNewDocument();
    virtual void UpdateDetachAsNewDocument(CCmdUI* pCmdUI);
    virtual void UpdateDetach(CCmdUI* pCmdUI);
    virtual void Detach();
};
