/*
 * Adds case conversion, GUID conversion and UTF-8 encoding to the MFC string. Null pointers are
 * accepted as empty text, and wide input goes through SetBSTR, which the GUID formatting and the
 * wide assignment share.
 */
#include "StringEx.h"

#include <objbase.h>
#include <stringapiset.h>

CStringEx::CStringEx(const char* text)
    : CString(text ? text : "")
{}

void CStringEx::to_upper()
{
    const int length = GetLength();
    if (!length)
        return;
    CharUpperBuffA(GetBuffer(length), static_cast<DWORD>(length));
    // Passing the length spares a search for the terminator, so text behind an embedded null is
    // kept.
    ReleaseBuffer(length);
}

void CStringEx::to_lower()
{
    const int length = GetLength();
    if (!length)
        return;
    CharLowerBuffA(GetBuffer(length), static_cast<DWORD>(length));
    ReleaseBuffer(length);
}

void CStringEx::DeleteToEnd(int index)
{
    if (index >= 0 && index < GetLength())
        Delete(index, GetLength() - index);
}

void CStringEx::SetBSTR(const OLECHAR* text)
{
    if (!text) {
        Empty();
        return;
    }
    CString::operator=(CString(CStringW(text)));
}

void CStringEx::StringFromGUID(const GUID& id)
{
    // The braced form has 38 characters and a terminator, 39 in all, so 40 are enough.
    OLECHAR text[40] = {};
    StringFromGUID2(id, text, 40);
    SetBSTR(text);
}

GUID CStringEx::ToGUID() const
{
    GUID id{};
    const CStringW wide(GetString());
    if (FAILED(CLSIDFromString(wide.GetString(), &id)))
        id = GUID{};
    return id;
}

CString CStringEx::UTF8Encode() const
{
    CString result;
    for (int i = 0; i < GetLength(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and would pass the
        // single-byte test.
        const auto b = static_cast<unsigned char>(GetAt(i));
        if (b < 0x80) {
            result += static_cast<char>(b);
        } else {
            // The byte 0xE9 becomes 0xC3 0xA9: its top two bits go into the first byte, its low
            // six into the second.
            result += static_cast<char>(0xC0 | (b >> 6));
            result += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return result;
}

CStringEx& CStringEx::operator=(const char* text)
{
    CString::operator=(text ? text : "");
    return *this;
}

CStringEx& CStringEx::operator=(const unsigned char* text)
{
    return operator=(reinterpret_cast<const char*>(text));
}

CStringEx& CStringEx::operator=(const CStringEx& other)
{
    CString::operator=(static_cast<const CString&>(other));
    return *this;
}

CStringEx& CStringEx::operator=(const OLECHAR* text)
{
    SetBSTR(text);
    return *this;
}
