#pragma once

#include <afxstr.h>
#include <ndbase_export.h>
#include <windows.h>

class CFontInfo;

/// What the property list of the main program sees of a model object: a text of descriptors
/// (self-closing XML elements, one per editable property) and edits handed back as pairs of
/// property identifier and value text.
class NDBASE_EXPORT CPropertyObject
{
public:
    CPropertyObject() = default;
    virtual ~CPropertyObject() = default;

    /// Appends this object's descriptors to `properties` (never clears it); true.
    virtual bool GetProperties(CString& properties) = 0;
    /// The value in its descriptor's Value form; empty for an identifier the object does not
    /// answer.
    virtual CString GetProperty(const CString& id);
    /// Applies an edit; true when the identifier was taken.
    virtual bool UpdateProperty(const CString& id, const CString& value) = 0;

protected:
    /// With `validInputs` 1 the limits bound a whole number, with 0 the length of a free text.
    virtual CString ConvertToEditTag(CString tab, CString name, CString value, int minLength,
                                     int maxLength, int validInputs);
    /// `choseList` holds the choices separated by tab characters.
    virtual CString ConvertToComboBoxTag(CString tab, CString name, CString value,
                                         CString choseList);
    virtual CString ConvertToCheckBoxTag(CString tab, CString name, bool value);
    /// Colours are ARGB, alpha in the top byte.
    virtual CString ConvertToColorTag(CString tab, CString name, DWORD value, DWORD defaultValue,
                                      bool allowTrans);
    /// A null font writes an empty text.
    virtual CString ConvertToFontTag(CString tab, CString name, CFontInfo* value,
                                     CFontInfo* defaultValue);
    virtual CString ConvertToBrowseTag(CString tab, CString name, CString value,
                                       CString extensions);
    virtual CString ConvertToFontFaceTag(CString tab, CString name, CString value,
                                         CString defaultValue);
    virtual CString ConvertToFontSizeTag(CString tab, CString name, int value, int defaultValue);
    virtual CString ConvertToFontTypeTag(CString tab, CString name, int value, int defaultValue);
    /// Escapes &, <, > and the double quote as XML entities, in place.
    virtual void ReplaceInvalidCaracters(CString& text);
};
