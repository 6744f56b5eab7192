#pragma once

// The Gantt view of a map: a blank page until its drawing lands.

#include <afxwin.h>

class CGantView : public CView
{
    DECLARE_DYNCREATE(CGantView)
public:
    void OnDraw(CDC* pDC) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    DECLARE_MESSAGE_MAP()
};
