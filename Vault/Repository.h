#pragma once

#include "DataBlock.h"

#include <afx.h>
#include <vault_export.h>

#include <cstring>
#include <map>

/// The sectioned file container of maps: named byte sections behind a 57-byte header with two
/// MD5 digests, optionally compressed with zlib and enciphered with the document password.
class VAULT_EXPORT CRepository
{
public:
    /// What the loads report.
    enum Status {
        LOADED = 0,
        NOT_A_CONTAINER = 1, // too short, or the first word or the magic is wrong
        WRONG_PASSWORD = 2,  // enciphered without a password set, or the password is wrong
        DAMAGED = 3,         // a digest or the length does not match
        UNREADABLE = 4       // the file could not be read
    };

    static constexpr LONG HEADER_SIZE = 57;

    CRepository();
    virtual ~CRepository();
    CRepository(const CRepository&) = delete;
    CRepository& operator=(const CRepository&) = delete;

    /// Null or empty: no password.
    virtual void SetPassword(const char* pszPassword);
    /// 0 stores the payload as is; a load takes the file's setting.
    virtual void SetCompression(int nCompression);
    /// 1 while a password is set (the setting, not the last file).
    virtual int IsEncrypted();
    virtual int IsCompressed();
    [[nodiscard]] virtual Status Load(CDataBlock& block);
    /// The caller keeps the data; a failed load keeps the content of the last good one only
    /// until its payload digest matched.
    [[nodiscard]] virtual Status Load(const void* pData, LONG nLength);
    [[nodiscard]] virtual Status Load(const char* pszPath);
    /// 1 with the section's bytes in `out`, 0 when the last load holds no section of the name.
    virtual int LoadSection(CDataBlock& out, const char* pszName);
    /// 1 when the file was written; a failed write keeps the previous file and the sections.
    [[nodiscard]] virtual int SaveToFile(const char* pszPath);
    /// 1 with the container in `out`; 0 (sections kept, `out` untouched) when it cannot be made.
    [[nodiscard]] virtual int SaveToDataBlock(CDataBlock& out);
    /// Takes over the block's buffer (the block is left empty) until the next successful
    /// save; a name already waiting keeps its first data and the new data is freed. Returns 1.
    virtual int SaveSection(CDataBlock& data, const char* pszName);

private:
    struct NameLess
    {
        bool operator()(const CString& a, const CString& b) const
        {
            return std::strcmp(a.GetString(), b.GetString()) < 0;
        }
    };

    /// The container of the waiting sections, which stay waiting; false without memory or
    /// for what the format cannot hold.
    bool MakeContainer(CDataBlock& out) const;
    void DeleteSections();

    CString m_strPassword;
    int m_nCompression = 0;
    CDataBlock m_content; // the unpacked payload of the last good load
    std::map<CString, CDataBlock*, NameLess> m_sections; // owned, waiting for the next save
};
