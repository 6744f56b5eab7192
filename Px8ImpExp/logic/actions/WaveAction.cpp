/*
 * Holds the settings for playing a sound file and converts them between COM properties, the
 * versioned M7 stream and named storage. Paths that come from a stream or storage pass through
 * AdjustPath on loading, and Prepare adjusts the current path again, which also covers one set
 * through put_SoundPath. Prepare keeps the view for the player and UnPrepare drops it.
 */
#include "WaveAction.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {6D0CD7E4-7905-11D0-89C5-444553540000}
const GUID CLSID_WaveActionPlug = {
    0x6D0CD7E4, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Flags take one byte in the stream, and any value but 0 counts as true.
bool WaveActionReadFlag(CJInStreamWrapper& in)
{
    unsigned char flag = 0;
    in >> flag;
    return flag != 0;
}

} // namespace

GUID CWaveAction::GetClassIDM7Plug()
{
    return CLSID_WaveActionPlug;
}

// The string is newly allocated, and by COM convention the caller frees it with SysFreeString.
HRESULT CWaveAction::get_SoundPath(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = SysAllocString(CA2W(m_path.c_str()));
    return S_OK;
}

// The path is stored as given; it is not adjusted until Prepare runs.
HRESULT CWaveAction::put_SoundPath(BSTR value)
{
    SetDirty();
    CStringEx text;
    text.SetBSTR(value);
    m_path = CFileWrapper(text.c_str());
    return S_OK;
}

HRESULT CWaveAction::get_Repeat(short* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_bRepeat ? 1 : 0;
    return S_OK;
}

HRESULT CWaveAction::put_Repeat(short value)
{
    SetDirty();
    m_bRepeat = value != 0;
    return S_OK;
}

// The adjusted path replaces the stored one, so a later save writes the adjusted form.
int CWaveAction::Prepare(CPage* pPage, CPx8View* pView)
{
    CAction::Prepare(pPage, pView);
    m_path = CFileWrapper(AdjustPath(m_path.c_str()).c_str());
    m_pView = pView;
    return 1;
}

int CWaveAction::UnPrepare(CPage*, CPx8View*)
{
    m_pView = nullptr;
    return 1;
}

// Writes the layout of version 5, the number GetVersionPlug reports. A change to the fields or
// their order needs a new version and a matching branch in LoadM7Plug.
int CWaveAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << static_cast<const CStringEx&>(m_path);
        for (const bool bFlag : {m_bRepeat, m_bCancelWave, m_bCancelMidi, m_bUseDirectMusic})
            out << static_cast<unsigned char>(bFlag ? 1 : 0);
        out << static_cast<unsigned short>(m_bufferSeconds);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CWaveAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_path;
        m_path = CFileWrapper(AdjustPath(m_path.c_str()).c_str());
        unsigned char unused = 0;
        // After the path, version 1 holds an unused byte, repeat and cancel wave; version 2 adds
        // another unused byte at the end. Version 3 drops the unused bytes and adds cancel MIDI,
        // version 4 adds the DirectMusic flag, and version 5 the buffer seconds. Settings a
        // version lacks keep their present values, except cancel MIDI, which is copied.
        if (version < 3)
            in >> unused;
        m_bRepeat = WaveActionReadFlag(in);
        m_bCancelWave = WaveActionReadFlag(in);
        // Before the third form one setting cancelled both kinds of sound.
        m_bCancelMidi = version > 2 ? WaveActionReadFlag(in) : m_bCancelWave;
        if (version == 2) {
            in >> unused;
        } else {
            if (version > 3)
                m_bUseDirectMusic = WaveActionReadFlag(in);
            if (version > 4) {
                unsigned short seconds = 0;
                in >> seconds;
                m_bufferSeconds = static_cast<short>(seconds);
            }
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CWaveAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.c_str());
    pStorage->Save("Repeat", m_bRepeat);
    pStorage->Save("CancelWave", m_bCancelWave);
    pStorage->Save("CancelMidi", m_bCancelMidi);
    pStorage->Save("UseDirectMusic", m_bUseDirectMusic);
    pStorage->Save("BufferSec", static_cast<SHORT>(m_bufferSeconds));
    pStorage->Save("UseStreaming", m_bUseStreaming);
    return true;
}

bool CWaveAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("Path", text))
        m_path = CFileWrapper(AdjustPath(text.GetString()).c_str());
    pStorage->Load("Repeat", m_bRepeat);
    pStorage->Load("CancelWave", m_bCancelWave);
    pStorage->Load("CancelMidi", m_bCancelMidi);
    pStorage->Load("UseDirectMusic", m_bUseDirectMusic);
    // Read through a local, so that the buffer length keeps its earlier value, 4 in a new action,
    // when none is found.
    SHORT seconds = 0;
    if (pStorage->Load("BufferSec", seconds))
        m_bufferSeconds = seconds;
    pStorage->Load("UseStreaming", m_bUseStreaming);
    return true;
}
