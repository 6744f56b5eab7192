#pragma once

#include "states/StateConvertDocument.h"

/// The View Map as commands on the grids of the outline and Gantt windows: they convert the
/// map as in the map, show the window's own kind checked and bring the map back.
class CStateConvertDocumentView : public CStateConvertDocument
{
public:
    CStateConvertDocumentView() = default;
    ~CStateConvertDocumentView() override = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};
