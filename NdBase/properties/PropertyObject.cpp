#include "PropertyObject.h"

#include <Tools/FontInfo.h>

namespace {

CString Attribute(const char* name, const CString& value)
{
    CString text;
    text.Format(" %s=\"%s\"", name, value.GetString());
    return text;
}

CString Signed(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

CString Unsigned(DWORD value)
{
    CString text;
    text.Format("%u", static_cast<unsigned>(value));
    return text;
}

CString Begin(const char* element, const CString& tab, const CString& name)
{
    return CString("<") + element + Attribute("Tab", tab) + Attribute("Name", name);
}

CString FontText(CFontInfo* font)
{
    return font ? font->ConvertDataToString() : CString();
}

} // namespace

CString CPropertyObject::GetProperty(const CString&)
{
    return CString();
}

CString CPropertyObject::ConvertToEditTag(CString tab, CString name, CString value, int minLength,
                                          int maxLength, int validInputs)
{
    ReplaceInvalidCaracters(value);
    // A free text cannot be shorter than nothing; a numeric lower bound may be negative.
    if (validInputs == 0 && minLength < 0)
        minLength = 0;
    return Begin("Edit", tab, name) + Attribute("Value", value)
           + Attribute("MinLength", Signed(minLength)) + Attribute("MaxLength", Signed(maxLength))
           + Attribute("ValidInputs", Signed(validInputs)) + "/>";
}

CString CPropertyObject::ConvertToComboBoxTag(CString tab, CString name, CString value,
                                              CString choseList)
{
    ReplaceInvalidCaracters(value);
    ReplaceInvalidCaracters(choseList);
    return Begin("ComboBox", tab, name) + Attribute("Value", value)
           + Attribute("ChoseList", choseList) + "/>";
}

CString CPropertyObject::ConvertToCheckBoxTag(CString tab, CString name, bool value)
{
    return Begin("CheckBox", tab, name) + Attribute("Value", Signed(value ? 1 : 0)) + "/>";
}

CString CPropertyObject::ConvertToColorTag(CString tab, CString name, DWORD value,
                                           DWORD defaultValue, bool allowTrans)
{
    return Begin("Color", tab, name) + Attribute("Value", Unsigned(value))
           + Attribute("DefaultValue", Unsigned(defaultValue))
           + Attribute("AllowTrans", allowTrans ? "1" : "0") + "/>";
}

CString CPropertyObject::ConvertToFontTag(CString tab, CString name, CFontInfo* value,
                                          CFontInfo* defaultValue)
{
    return Begin("Font", tab, name) + Attribute("Value", FontText(value))
           + Attribute("DefaultValue", FontText(defaultValue)) + "/>";
}

CString CPropertyObject::ConvertToBrowseTag(CString tab, CString name, CString value,
                                            CString extensions)
{
    ReplaceInvalidCaracters(value);
    return Begin("Browse", tab, name) + Attribute("Value", value)
           + Attribute("Extensions", extensions) + "/>";
}

CString CPropertyObject::ConvertToFontFaceTag(CString tab, CString name, CString value,
                                              CString defaultValue)
{
    ReplaceInvalidCaracters(value);
    return Begin("FontFace", tab, name) + Attribute("Value", value)
           + Attribute("DefaultValue", defaultValue) + "/>";
}

CString CPropertyObject::ConvertToFontSizeTag(CString tab, CString name, int value,
                                              int defaultValue)
{
    return Begin("FontSize", tab, name) + Attribute("Value", Signed(value))
           + Attribute("DefaultValue", Signed(defaultValue)) + "/>";
}

CString CPropertyObject::ConvertToFontTypeTag(CString tab, CString name, int value,
                                              int defaultValue)
{
    return Begin("FontType", tab, name) + Attribute("Value", Signed(value))
           + Attribute("DefaultValue", Signed(defaultValue)) + "/>";
}

void CPropertyObject::ReplaceInvalidCaracters(CString& text)
{
    // "&" first, so the entities made by the later steps are not escaped again.
    text.Replace("&", "&amp;");
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    text.Replace("\"", "&quot;");
}
