#pragma once

#include <afxstr.h>

/// What the document does with its project after a load, so that it need not include the
/// project's class, which reads calendars through the exchange room.
class IMapProject
{
public:
    virtual void ResetGanttOutlineSplitterWidth() = 0;
    /// Tier ids chosen in another language name units of that language: they are dropped.
    virtual void UpdateAppLanguage(const CString& language) = 0;

protected:
    ~IMapProject() = default;
};
