#pragma once

#include <afx.h>
#include <px8impexp_export.h>

/// The presentation library's 8-bit text, with conversions to and from GUIDs and wide strings.
class PX8IMPEXP_EXPORT CStringEx : public CString
{
public:
    CStringEx() = default;
    CStringEx(const char* text);
    CStringEx(const CStringEx& other) = default;
    virtual ~CStringEx() = default;

    /// In place, with the system's case conversion.
    virtual void to_upper();
    virtual void to_lower();
    /// Deletes from index to the end; an index outside the text changes nothing.
    virtual void DeleteToEnd(int index);
    /// A null string gives the empty text.
    virtual void SetBSTR(const OLECHAR* text);
    /// The braced, upper-case registry form of id.
    virtual void StringFromGUID(const GUID& id);
    /// The braced form or a registered ProgID; anything else gives the all-zero id.
    virtual GUID ToGUID() const;
    /// The text read as ISO 8859-1, encoded as UTF-8.
    virtual CString UTF8Encode() const;

    CStringEx& operator=(const char* text);
    CStringEx& operator=(const unsigned char* text);
    CStringEx& operator=(const CStringEx& other);
    CStringEx& operator=(const OLECHAR* text);

    const char* c_str() const { return GetString(); }
};
