#pragma once

#include <afxole.h>
#include <afxwin.h>
#include <winext_export.h>

/// Added as a base by whatever wants to steer a drag it starts.
class WINEXT_EXPORT EOleDropSourcePlug
{
public:
    virtual ~EOleDropSourcePlug() = default;
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect) = 0;
    virtual BOOL OnBeginDrag(CWnd* pWnd) = 0;
    /// Told of each step; its answer is not used.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) = 0;
};
