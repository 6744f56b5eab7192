#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Sets the volume and balance of a named sound after a delay; a player does the fading.
class PX8IMPEXP_EXPORT CSoundVolAction : public CAction
{
public:
    CSoundVolAction() = default;

    BEGIN_COM_MAP(CSoundVolAction)
    END_COM_MAP()

    static const char* _GetType() { return "SoundVolAction"; }

    /// Lets go of a player's fade: its timer is killed, and its lock waited for and closed.
    void FinalRelease() override;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CStringEx m_sound;
    LONG m_volume = 0;
    LONG m_balance = 0;
    DWORD m_delay = 0;
    // Set only by a player that fades the sound; left for FinalRelease.
    UINT m_timerId = 0;
    HANDLE m_hLock = nullptr;
};
