#pragma once

#include "Animation.h"

#include <px8impexp_export.h>

class CPx8View;

/// The view's running animations, in page order of their objects.
class PX8IMPEXP_EXPORT CAnimateList : public pravex::JList<CAnimation>
{
public:
    /// Cancels every plug and deletes the animations.
    virtual void Clear(CPx8View* pView);
    /// Whether a synchronizing animation paces the frames.
    virtual bool AutoSync() const;
};
