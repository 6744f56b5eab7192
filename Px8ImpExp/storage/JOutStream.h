#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CJPersist;
class CSOSEntry;

/// Collects records in memory; deleting a stream bound to an entry stores them as its content.
class PX8IMPEXP_EXPORT CJOutStream
{
public:
    /// pEntry may be null: the content then stays with the stream (GetBuffer).
    explicit CJOutStream(CSOSEntry* pEntry = nullptr);
    CJOutStream(const CJOutStream&) = delete;
    CJOutStream& operator=(const CJOutStream&) = delete;
    virtual ~CJOutStream();

    /// 1, or 0 with nothing appended when the buffer cannot grow.
    virtual int Write(const void* pBytes, DWORD count);
    /// Writes the object's record: length, class id, version, data. 0 on failure.
    virtual int SaveObject(CJPersist* pObject);
    virtual int SaveObjectPlug(CJPersist* pObject);
    virtual int SetUserValue(DWORD value);
    virtual DWORD GetUserValue() const { return m_userValue; }

    /// The data block written so far: the form byte 0, then the content. Null before a write.
    const BYTE* GetBuffer() const { return m_pBuffer; }
    DWORD GetSize() const { return m_size; }

private:
    int SaveRecord(CJPersist* pObject, bool bPlug);

    CSOSEntry* m_pEntry;
    BYTE* m_pBuffer = nullptr;
    DWORD m_capacity = 0;
    DWORD m_size = 1;
    DWORD m_userValue = 0;
};
