/*
 * Plays or stops an audio CD by sending MCI command strings, and stores the settings those strings
 * are built from. Start sends either a single stop or a fixed sequence from open to close, while
 * Stop and Pause both send the plain stop. The settings go to a positional stream record or to
 * named storage entries.
 */
#include "CDAudioAction.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>
#include <mciapi.h>

#include <string>

namespace {

// {0BB9B190-8644-11D0-A060-080009AB3411}
const GUID CLSID_CDAudioActionPlug = {
    0x0BB9B190, 0x8644, 0x11D0, {0xA0, 0x60, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

// "tt:mm:ss:ff", the longest time the device reads.
constexpr int kCDAudioActionLongestTime = 11;

void CDAudioActionSend(const std::string& command)
{
    mciSendStringA(command.c_str(), nullptr, 0, nullptr);
}

// Takes every non-zero byte as true, although SaveM7Plug writes just 0 or 1.
bool CDAudioActionReadFlag(CJInStreamWrapper& in)
{
    unsigned char flag = 0;
    in >> flag;
    return flag != 0;
}

} // namespace

GUID CCDAudioAction::GetClassIDM7Plug()
{
    return CLSID_CDAudioActionPlug;
}

int CCDAudioAction::Start(CPx8View*)
{
    // A cleared start flag turns the action into a stop. This comes before the length check, so
    // the times play no part in it.
    if (!m_bStart) {
        CDAudioActionSend("stop cdaudio");
        return 1;
    }
    // The check counts characters: "12:00:00:00" has 11 and passes, "100:00:00:00" has 12 and is
    // refused.
    if (m_from.GetLength() > kCDAudioActionLongestTime
        || m_to.GetLength() > kCDAudioActionLongestTime)
        return 0;
    CDAudioActionSend("open cdaudio");
    CDAudioActionSend(m_bLeftChannel ? "set cdaudio audio left on" : "set cdaudio audio left off");
    CDAudioActionSend(m_bRightChannel ? "set cdaudio audio right on"
                                      : "set cdaudio audio right off");
    // Has to precede the play command, because the device reads both times in its current format.
    // In tmsf the defaults "1:00:00" and "2:00:00" mean the start of track 1 and the start of
    // track 2.
    CDAudioActionSend("set cdaudio time format tmsf");
    CDAudioActionSend(std::string("play cdaudio from ") + m_from.c_str() + " to " + m_to.c_str());
    CDAudioActionSend("close cdaudio");
    return 1;
}

int CCDAudioAction::Stop(CPx8View*)
{
    CDAudioActionSend("stop cdaudio");
    return 1;
}

// No position is kept, so a later Start begins at m_from again.
int CCDAudioAction::Pause(CPx8View*)
{
    CDAudioActionSend("stop cdaudio");
    return 1;
}

int CCDAudioAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // One byte for each flag, in the order LoadM7Plug reads them back.
        for (const bool bFlag : {m_bStart, m_bLeftChannel, m_bRightChannel})
            out << static_cast<unsigned char>(bFlag ? 1 : 0);
        out << m_from << m_to;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CCDAudioAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        m_bStart = CDAudioActionReadFlag(in);
        m_bLeftChannel = CDAudioActionReadFlag(in);
        m_bRightChannel = CDAudioActionReadFlag(in);
        in >> m_from >> m_to;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CCDAudioAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Start", m_bStart);
    pStorage->Save("LeftChannel", m_bLeftChannel);
    pStorage->Save("RightChannel", m_bRightChannel);
    pStorage->Save("From", m_from.c_str());
    pStorage->Save("To", m_to.c_str());
    return true;
}

bool CCDAudioAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    pStorage->Load("Start", m_bStart);
    pStorage->Load("LeftChannel", m_bLeftChannel);
    pStorage->Load("RightChannel", m_bRightChannel);
    // An entry that is not found leaves the time as it was, "1:00:00" or "2:00:00" in a new
    // action.
    CString text;
    if (pStorage->Load("From", text))
        m_from = text.GetString();
    if (pStorage->Load("To", text))
        m_to = text.GetString();
    return true;
}
