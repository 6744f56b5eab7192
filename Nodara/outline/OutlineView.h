#pragma once

// The outline view of a map: a blank page until its drawing lands.

#include "document/IDocumentView.h"

#include <afxwin.h>

class COutlineView : public CView, public IDocumentView
{
    DECLARE_DYNCREATE(COutlineView)
public:
    void OnDraw(CDC* pDC) override;
    ViewKind GetViewKind() const override { return VIEW_OUTLINE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    DECLARE_MESSAGE_MAP()
};
