#pragma once

#include "states/StateFindReplace.h"

/// Find and replace over the map from its outline: the outline shows no floating comments, and
/// the grid's selection follows what a find selected.
class CStateOutlineFindReplace : public CStateFindReplace
{
public:
    void EnableLookIn(CFindReplaceDlg* pDialog) override;
    void EndOtherEdits() override;
};
