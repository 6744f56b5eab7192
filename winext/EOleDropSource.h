#pragma once

#include "EOleDropSourcePlug.h"

#include <winext_export.h>

/// A drop source that asks a plug for the cursor and whether a drag begins.
class WINEXT_EXPORT EOleDropSource : public COleDropSource
{
public:
    EOleDropSource() = default;

    /// Not owned.
    void AddPlug(EOleDropSourcePlug* pPlug) { m_pPlug = pPlug; }

    SCODE GiveFeedback(DROPEFFECT dropEffect) override;
    /// The framework's wait for the drag to begin comes first.
    BOOL OnBeginDrag(CWnd* pWnd) override;
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;

protected:
    EOleDropSourcePlug* GetPlug() const { return m_pPlug; }

private:
    EOleDropSourcePlug* m_pPlug = nullptr;
};
