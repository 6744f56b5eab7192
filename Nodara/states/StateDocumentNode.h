#pragma once

#include "states/State.h"

/// The context menu of the map's background: with nothing under the mouse (or with the menu
/// key while the map itself is selected) the map is selected and its own menu opens.
class CStateDocumentNode : public CState
{
public:
    CStateDocumentNode() = default;

    int ContextMenu(CWnd* pWnd, CPoint point) override;
};
