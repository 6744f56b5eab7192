#pragma once

#include <windows.h>

/// What a control hosted by CPopup answers to its drop-down's events.
class IPopupCtrlEvent
{
public:
    /// What a sink's answer makes the drop-down do with a message.
    enum Action { HandleNormally = 0, Swallow = 1, Accept = 2, Cancel = 3 };

    virtual ~IPopupCtrlEvent() = default;

    /// Before the frame exists: fill and size the control; false cancels the drop-down.
    virtual bool OnInitPopup() = 0;
    /// After the frame is shown.
    virtual void OnShowPopup() = 0;
    /// The drop-down closes; a result is delivered only when not cancelled.
    virtual void OnEndPopup(bool cancelled) = 0;
    virtual int OnPopupKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    virtual int OnPopupLButtonDown(UINT nFlags, int x, int y) = 0;
    virtual int OnPopupLButtonUp(UINT nFlags, int x, int y) = 0;
    /// The sink for a message aimed at another window than the control, or null.
    virtual IPopupCtrlEvent* GetPopupSink(HWND hWnd) = 0;
};
