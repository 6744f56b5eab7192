#pragma once

#include "DataBlock.h"

#include <afx.h>
#include <vault_export.h>

#include <cstring>
#include <map>
#include <thread>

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
    /// As Load, but a large payload's digests (its own, and the stored bytes' unless
    /// enciphered) may still be taken on other threads when this answers LOADED: its sections
    /// can be read at once, and only Confirm() decides whether they are sound. The caller
    /// keeps the data until then. The payload of a load still unconfirmed is decided first.
    [[nodiscard]] Status LoadUnconfirmed(const void* pData, LONG nLength);
    /// Waits for the digest of the last load; LOADED when that load was sound, DAMAGED (and
    /// its content dropped) when its payload does not match, else what that load answered.
    [[nodiscard]] Status Confirm();
    /// 1 with the section's bytes in `out`, 0 when the last load holds no section of the name.
    virtual int LoadSection(CDataBlock& out, const char* pszName);
    /// The section's bytes where they lie in the loaded content, without a copy: valid until
    /// the next load, a Confirm() that drops the content, or the end of the repository.
    /// False, with nothing set, when the content holds no section of the name.
    bool FindSection(const char* pszName, const BYTE*& pData, LONG& nLength) const;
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
    Status LoadContent(const void* pData, LONG nLength, bool bDeferDigest);

    CString m_strPassword;
    int m_nCompression = 0;
    CDataBlock m_content;              // the unpacked payload of the last good load
    Status m_status = NOT_A_CONTAINER; // of the last load
    // Digests m_content into m_contentDigest; until it is joined nothing changes either.
    std::thread m_digester;
    BYTE m_contentDigest[16] = {};
    BYTE m_expectedDigest[16] = {};
    // Digests the caller's stored bytes of an unconfirmed load into m_storedDigest.
    std::thread m_storedDigester;
    BYTE m_storedDigest[16] = {};
    BYTE m_expectedStoredDigest[16] = {};
    std::map<CString, CDataBlock*, NameLess> m_sections; // owned, waiting for the next save
};
