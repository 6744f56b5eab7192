#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

class CReference;

/// Moves a media object to a position; a player does the seeking.
class PX8IMPEXP_EXPORT CMediaSeekAction : public CAction
{
public:
    CMediaSeekAction() = default;

    BEGIN_COM_MAP(CMediaSeekAction)
    END_COM_MAP()

    static const char* _GetType() { return "MediaSeekAction"; }

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();

    /// The first form has no closing word.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    DWORD m_position = 0;
    bool m_bFrame = false;
    bool m_bSeekKeyFrame = false;

protected:
    void Destroy() override
    {
        DeleteSlot(m_object);
        CAction::Destroy();
    }

private:
    ObjectSlot m_object;
};
