/*
 * Stores and loads a sound's name, volume, balance and delay, and tidies up after a fade. The
 * settings travel two ways: as an unnamed sequence in the M7 stream, where the order of the fields
 * is the format, and as named values in a CStorage. The sound is not played here; the timer and
 * lock are just released.
 */
#include "SoundVolAction.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>
#include <timeapi.h>

namespace {

// {1C0B1FD1-787A-11D2-A9DE-080009AB3411}
const GUID CLSID_SoundVolActionPlug = {
    0x1C0B1FD1, 0x787A, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CSoundVolAction::GetClassIDM7Plug()
{
    return CLSID_SoundVolActionPlug;
}

// The timer is killed before the wait, so that it starts no further callbacks while the lock is
// being taken. Both handles are reset, which makes a second call do nothing.
void CSoundVolAction::FinalRelease()
{
    if (m_timerId) {
        timeKillEvent(m_timerId);
        m_timerId = 0;
    }
    if (m_hLock) {
        // A fade still running holds the lock until it lets go.
        WaitForSingleObject(m_hLock, INFINITE);
        // A successful wait makes this thread the owner, so the mutex is released before its
        // handle is closed.
        ReleaseMutex(m_hLock);
        CloseHandle(m_hLock);
        m_hLock = nullptr;
    }
}

int CSoundVolAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_sound << static_cast<int>(m_volume) << static_cast<int>(m_balance)
            << static_cast<unsigned int>(m_delay);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// The numbers are read into locals first, so a read that throws leaves volume, balance and delay
// as they were. Returns 1, or the exception's code.
int CSoundVolAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        int volume = 0;
        int balance = 0;
        unsigned int delay = 0;
        in >> m_sound >> volume >> balance >> delay;
        m_volume = volume;
        m_balance = balance;
        m_delay = delay;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CSoundVolAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Sound", m_sound.c_str());
    pStorage->Save("Volume", m_volume);
    pStorage->Save("Balance", m_balance);
    pStorage->Save("Delay", m_delay);
    return true;
}

bool CSoundVolAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("Sound", text))
        m_sound = text.GetString();
    pStorage->Load("Volume", m_volume);
    pStorage->Load("Balance", m_balance);
    pStorage->Load("Delay", m_delay);
    return true;
}
