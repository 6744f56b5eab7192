#pragma once

#include "BCGPGlobals.h"

class CBCGPMDIFrameWnd;

/// A document frame of the kit's MDI frame: it keeps its tab in the frame's document tabs.
class DOCKKIT_EXPORT CBCGPMDIChildWnd : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CBCGPMDIChildWnd)
public:
    CBCGPMDIChildWnd() = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    CBCGPMDIFrameWnd* GetBCGMDIFrame() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};
