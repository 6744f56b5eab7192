#pragma once

// The frame of a map or outline window: always maximised, and it tells the main frame when it
// moves or becomes the active one.

#include <BCGCBProInc.h>
#include <afxwin.h>

class CChildFrame : public CBCGPMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pPos);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};
