#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CJPersist;

/// Reads records and values from a data block; a loader can never read past its record.
class PX8IMPEXP_EXPORT CJInStream
{
public:
    /// pBlock is a data block (form byte first); a compressed one is inflated here. With bOwns
    /// the stream frees pBlock (a new[] block).
    CJInStream(BYTE* pBlock, DWORD length, bool bOwns);
    CJInStream(const CJInStream&) = delete;
    CJInStream& operator=(const CJInStream&) = delete;
    virtual ~CJInStream();

    /// 0 with nothing read when count bytes are not left in the record being loaded.
    virtual int Read(void* pDestination, DWORD count);
    /// Loads the object from the record at the read position and leaves the position after it.
    /// 0 when the record is damaged or the object's loader fails.
    virtual int LoadObject(CJPersist* pObject);
    /// The class id of the nested record at the read position, without moving.
    virtual int PeekClassID(GUID* pId);
    virtual DWORD GetRemaining() const;
    virtual GUID GetCurrentClassID() const { return m_currentClassId; }
    virtual int LoadObjectPlug(CJPersist* pObject);
    /// The class id of the concrete kind's record inside the action record at the position.
    virtual int PeekActionClassID(GUID* pId);
    /// The same inside a layout object's record.
    virtual int PeekObjectClassID(GUID* pId);
    virtual void SetUserValue(DWORD value) { m_userValue = value; }
    virtual DWORD GetUserValue() const { return m_userValue; }
    /// Reads without regard to records; 0 when the block holds fewer bytes.
    virtual int ReadRaw(void* pDestination, DWORD count);
    virtual int Skip(DWORD count);

    /// False when a compressed block could not be inflated to its stated length.
    bool IsValid() const { return m_pBuffer != nullptr; }

private:
    int LoadRecord(CJPersist* pObject, bool bPlug);
    bool SkipString();

    BYTE* m_pBuffer = nullptr;
    DWORD m_length = 0;
    bool m_bOwns = false;
    DWORD* m_pRemaining = nullptr;
    DWORD m_position = 0;
    DWORD m_userValue = 0;
    GUID m_currentClassId{};
};
