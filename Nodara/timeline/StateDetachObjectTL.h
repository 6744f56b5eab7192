#pragma once

#include "states/StateDetachObject.h"

/// Detach on a time line: floating pictures and comments only. A topic cannot become a main
/// topic, nor a branch a map of its own.
class CStateDetachObjectTL : public CStateDetachObject
{
public:
    CStateDetachObjectTL() = default;
    ~CStateDetachObjectTL() override = default;

    void UpdateDetachAsNewDocument(CCmdUI* pCmdUI) override;
    void UpdateDetach(CCmdUI* pCmdUI) override;
};
