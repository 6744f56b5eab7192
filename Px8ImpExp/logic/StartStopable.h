#pragma once

class CPx8View;

/// Something a player can start, stop and pause in a view; each answers 0 when it did nothing.
class CStartStopable
{
public:
    virtual ~CStartStopable() = default;

    virtual int Start(CPx8View* pView) = 0;
    virtual int Stop(CPx8View* pView) = 0;
    virtual int Pause(CPx8View* pView) = 0;
};
