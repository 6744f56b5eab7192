#pragma once

#include <Px8ImpExp/StartStopablePlug.h>

#include <windows.h>

/// What a layout object the display starts, stops and pauses implements. The plug's own names
/// keep the layout object's Start, Stop and Pause (which lock the page and come here) apart
/// from the object's work.
class CStartStopPlug : public CStartStopablePlug
{
public:
    int Start(CPx8View* pView) final { return StartPlug(pView); }
    int Stop(CPx8View* pView) final { return StopPlug(pView); }
    int Pause(CPx8View* pView) final { return PausePlug(pView); }

    virtual BOOL StartPlug(CPx8View* pView) = 0;
    virtual BOOL StopPlug(CPx8View* pView) = 0;
    virtual BOOL PausePlug(CPx8View* pView) = 0;
};
