#pragma once

#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

class CJOutStream;
class CJPersist;
class CStringEx;

/// Typed writing of record values; every failed write throws CHResultExcept(E_FAIL).
class PX8IMPEXP_EXPORT CJOutStreamWrapper
{
public:
    explicit CJOutStreamWrapper(CJOutStream* pStream)
        : m_pStream(pStream)
    {}

    void Write(const void* pBytes, DWORD count);
    void Save(CJPersist* pObject);
    /// Marks the stream as one whose references are written as plain ids.
    void DontUseHashIds();
    bool UseHashIds() const;
    CJOutStream* GetStream() const { return m_pStream; }

    CJOutStreamWrapper& operator<<(bool value);
    CJOutStreamWrapper& operator<<(unsigned char value);
    CJOutStreamWrapper& operator<<(short value);
    CJOutStreamWrapper& operator<<(unsigned short value);
    CJOutStreamWrapper& operator<<(int value);
    CJOutStreamWrapper& operator<<(unsigned int value);
    /// 4 bytes, as on the system the format comes from.
    CJOutStreamWrapper& operator<<(long value);
    CJOutStreamWrapper& operator<<(unsigned long value);
    CJOutStreamWrapper& operator<<(double value);
    CJOutStreamWrapper& operator<<(const GUID& value);
    /// A count of at most 65,535 bytes, then the bytes; longer texts are cut. Null is "".
    CJOutStreamWrapper& operator<<(const char* value);
    CJOutStreamWrapper& operator<<(const CStringEx& value);
    /// VT_EMPTY, VT_I2, VT_I4, VT_R4, VT_R8, VT_BSTR, VT_BOOL and VT_UI4; others throw.
    CJOutStreamWrapper& operator<<(const VARIANT& value);

private:
    CJOutStream* m_pStream;
};
