#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CPx8View;

/// An animation of one layout object, handed to the view, which calls it in this order: Attach
/// when put into a channel, Animate and Draw each frame, then Detach when removed by itself or
/// Cancel when replaced or removed with its channel.
class PX8IMPEXP_EXPORT CPx8AnimationPlug
{
public:
    virtual void Attach(CPx8View* pView) = 0;
    virtual void Detach(CPx8View* pView) = 0;
    /// Advances and reports the area to refresh.
    virtual void Animate(RECT& changed, CPx8View* pView) = 0;
    virtual void Draw(CAdvSurface& target, RECT& area, CPx8View* pView) = 0;
    virtual void Cancel(CPx8View* pView) = 0;

protected:
    ~CPx8AnimationPlug() = default;
};
