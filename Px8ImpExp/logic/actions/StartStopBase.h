#pragma once

#include "Action.h"

#include <px8impexp_export.h>

class CReference;

/// Starts, stops or pauses one object of the page.
class PX8IMPEXP_EXPORT CStartStopBase : public CAction
{
public:
    CStartStopBase() = default;

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();

    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// The first form has three bytes before the reference that mean nothing now.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_object);
        CAction::Destroy();
    }

private:
    ObjectSlot m_object;
};
