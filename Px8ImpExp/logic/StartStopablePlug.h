#pragma once

class CPx8View;

/// What an action that really runs in a player supplies; actions without it do nothing there.
class CStartStopablePlug
{
public:
    virtual ~CStartStopablePlug() = default;

    virtual int Start(CPx8View* pView) = 0;
    virtual int Stop(CPx8View* pView) = 0;
    virtual int Pause(CPx8View* pView) = 0;
};
