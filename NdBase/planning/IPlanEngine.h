#pragma once

#include <ndbase_export.h>

class CProjectBase;

/// What the objects of a map's table ask of its planning engine, found by casting the table:
/// calendars, week days and layouts mark the plan out of date and find the project without
/// knowing the engine, the document it belongs to or the tasks it plans.
class NDBASE_EXPORT IPlanEngine
{
public:
    virtual ~IPlanEngine() = default;
    /// The plan is out of date; the next UpdateTaskDependencies plans again.
    virtual void SetNeedUpdate() = 0;
    /// The project of the engine's document; null without a document or a project.
    virtual CProjectBase* GetPlannedProject() = 0;
};
