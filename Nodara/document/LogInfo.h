#pragma once

#include <Vault/PersistentObject.h>

#include <afxstr.h>

#include <cstdint>

/// Who holds a map and since when: the record kept in a map's lock file.
class CLogInfo : public virtual CPersistentObject
{
public:
    CLogInfo();
    ~CLogInfo() override;

    /// Takes this computer, this user and the present time; the free time is the lock time
    /// plus `nDuration` seconds.
    void Fill(int64_t nDuration = 0);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CString m_strComputerName;
    CString m_strUserName;
    int64_t m_nLockTime = 0;
    int64_t m_nFreeTime = 0;
};
