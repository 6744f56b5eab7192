#pragma once

// The Gantt view of a map: a blank page until its drawing lands.

#include "document/IDocumentView.h"

#include <afxwin.h>

class CGantView : public CView, public IDocumentView
{
    DECLARE_DYNCREATE(CGantView)
public:
    void OnDraw(CDC* pDC) override;
    ViewKind GetViewKind() const override { return VIEW_GANTT; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    DECLARE_MESSAGE_MAP()
};
