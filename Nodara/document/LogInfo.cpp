/*
 * Fills, saves and loads a record of computer, user and two times in seconds. The constructor
 * fills it at once, so it describes the present user until Load replaces the values.
 */
#include "document/LogInfo.h"

#include "document/IDocumentApp.h"

#include <Vault/Storage.h>

#include <windows.h>

#include <ctime>

CLogInfo::CLogInfo()
{
    Fill();
}

CLogInfo::~CLogInfo() = default;

void CLogInfo::Fill(int64_t nDuration)
{
    char name[256] = {};
    DWORD nSize = sizeof name;
    m_strComputerName = ::GetComputerNameA(name, &nSize) ? name : "";
    m_strUserName = GetDocumentApp().GetCurrentUserName().Left(255);
    m_nLockTime = static_cast<int64_t>(std::time(nullptr));
    // A lock time of 1000 with a duration of 600 gives 1600; without a duration both times are
    // equal.
    m_nFreeTime = m_nLockTime + nDuration;
}

bool CLogInfo::Save(CStorage* pStorage, bool)
{
    pStorage->Save("Computername", m_strComputerName.GetString());
    pStorage->Save("Username", m_strUserName.GetString());
    pStorage->Save("LockTime", static_cast<long long>(m_nLockTime));
    pStorage->Save("FreeTime", static_cast<long long>(m_nFreeTime));
    return true;
}

bool CLogInfo::Load(CStorage* pStorage)
{
    pStorage->Load("Computername", m_strComputerName);
    pStorage->Load("Username", m_strUserName);
    long long nTime = 0;
    // A time missing from the storage keeps its earlier value.
    if (pStorage->Load("LockTime", nTime))
        m_nLockTime = nTime;
    if (pStorage->Load("FreeTime", nTime))
        m_nFreeTime = nTime;
    return true;
}
