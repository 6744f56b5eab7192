#pragma once

// The Gantt task-grid view of a map: a blank page until its drawing lands.

#include "document/IDocumentView.h"

#include <afxwin.h>

class CGanttOutlineView : public CView, public IDocumentView
{
    DECLARE_DYNCREATE(CGanttOutlineView)
public:
    void OnDraw(CDC* pDC) override;
    ViewKind GetViewKind() const override { return VIEW_GANTT_OUTLINE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    DECLARE_MESSAGE_MAP()
};
