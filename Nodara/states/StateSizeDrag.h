#pragma once

#include "states/StateScrollBase.h"

#include <afxtracker.h>

class CSelectRect;

/// Resizes the object framed by the selection rectangle with its eight handles; Shift on a
/// corner, or a picture that keeps its proportions, keeps the aspect ratio.
class CStateSizeDrag : public CStateScrollBase
{
public:
    /// The rectangle tracker of the drag; its view coordinates are the map view's client ones.
    class CSizeTracker : public CRectTracker
    {
    public:
        CSizeTracker()
            : CRectTracker(nullptr, resizeInside)
        {}

        void AdjustRect(int nHandle, LPRECT lpRect) override;
        /// Repaints where the rectangle was and is, so the view shows it as it changes.
        void OnChangedRect(const CRect& rectOld) override;
        /// The handle's square in the view's client coordinates.
        CRect HandleRect(int nHandle) const { return GetHandleRect(nHandle); }
        /// The rectangle with its handles, as much of the view as it covers.
        CRect DrawnRect(const CRect& rect) const;

        HWND m_hWnd = nullptr;
        bool m_bTracking = false;
        CRect m_rcStart{0, 0, 0, 0};
        bool m_bKeepAspect = false;
    };

    CStateSizeDrag() = default;

    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;

    CSizeTracker& GetTracker() { return m_tracker; }

private:
    /// The tracker's rectangle round the frame, in view pixels, one pixel wider on each side.
    CRect TrackerRect(CSelectRect* pFrame) const;

    CSizeTracker m_tracker;
};
