#pragma once

#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

class CJInStream;
class CJPersist;
class CStringEx;

/// Typed reading of record values; every short read throws CHResultExcept(E_FAIL).
class PX8IMPEXP_EXPORT CJInStreamWrapper
{
public:
    explicit CJInStreamWrapper(CJInStream* pStream)
        : m_pStream(pStream)
    {}

    void Read(void* pDestination, DWORD count);
    void Load(CJPersist* pObject);
    int PeekClassID(GUID* pId);
    DWORD GetRemainder() const;
    int IsEos() const { return GetRemainder() == 0; }
    CJInStream* GetStream() const { return m_pStream; }
    /// Reads a string into a buffer of bufferSize bytes, terminated; a string that does not fit
    /// is skipped and the buffer gets "".
    void ReadString(char* pBuffer, DWORD bufferSize);
    void SkipString();
    void DontUseHashIds();
    bool UseHashIds() const;

    CJInStreamWrapper& operator>>(bool& value);
    CJInStreamWrapper& operator>>(unsigned char& value);
    CJInStreamWrapper& operator>>(short& value);
    CJInStreamWrapper& operator>>(unsigned short& value);
    CJInStreamWrapper& operator>>(int& value);
    CJInStreamWrapper& operator>>(unsigned int& value);
    CJInStreamWrapper& operator>>(long& value);
    CJInStreamWrapper& operator>>(unsigned long& value);
    CJInStreamWrapper& operator>>(double& value);
    CJInStreamWrapper& operator>>(GUID& value);
    /// Frees the previous buffer (new[]) and gives a new[] buffer the caller deletes.
    CJInStreamWrapper& operator>>(char*& value);
    /// The text ends at the first zero byte among those read.
    CJInStreamWrapper& operator>>(CStringEx& value);
    /// Clears value first; types other than those written throw.
    CJInStreamWrapper& operator>>(VARIANT& value);

private:
    CJInStream* m_pStream;
};
