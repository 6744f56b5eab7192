#pragma once

#pragma GCC visibility push(default)

#include "afx.h"
#include "afxoledate.h"
#include "afxolevar.h"

/// Nothing to set up: controls are hosted by the layer's own windows.
void AFXAPI AfxEnableControlContainer();

/// The switches of the dialogs a caller sees while another process keeps it waiting. No call
/// between processes waits here, so the switches are only kept.
class COleMessageFilter
{
public:
    void EnableBusyDialog(BOOL bEnableBusy = TRUE) { m_bEnableBusy = bEnableBusy; }
    void EnableNotRespondingDialog(BOOL bEnableNotResponding = TRUE)
    {
        m_bEnableNotResponding = bEnableNotResponding;
    }
    BOOL IsBusyDialogEnabled() const { return m_bEnableBusy; }
    BOOL IsNotRespondingDialogEnabled() const { return m_bEnableNotResponding; }

private:
    BOOL m_bEnableBusy = TRUE;
    BOOL m_bEnableNotResponding = TRUE;
};

/// The filter of the calling thread, which AfxOleInit gives it; null before that.
COleMessageFilter* AFXAPI AfxOleGetMessageFilter();

#pragma GCC visibility pop
