#pragma once

#include <Tools/FontInfo.h>

#include <afxcoll.h>
#include <afxstr.h>
#include <inspector_export.h>
#include <windows.h>

struct IXMLDOMNamedNodeMap;

/// Kind codes of the property rows.
enum DefObjectType : DWORD {
    DEF_EDIT = 0,
    DEF_COMBO = 1,
    DEF_BROWSE = 2,
    DEF_CHECK = 3,
    DEF_COLOR = 4,
    DEF_FONT = 5,
};

/// The head every property row object starts with. The owner creates a row object with new and
/// the property list frees it through CInspectorCtrl1::DeleteObject, which casts by the type.
struct INSPECTOR_EXPORT DefObject
{
    CString name;  // a decimal string-table id of the application, or a literal label
    CString label; // filled by the property list
    DWORD type = DEF_EDIT;
    IXMLDOMNamedNodeMap* attributes = nullptr; // one reference owned; may be null
};

struct INSPECTOR_EXPORT DefEdit : DefObject
{
    DefEdit() { type = DEF_EDIT; }
    bool editable = true;
    CString value;
    int minimum = 0;
    int maximum = 255;
    bool numbersOnly = false;
};

struct INSPECTOR_EXPORT DefCombo : DefObject
{
    DefCombo() { type = DEF_COMBO; }
    CString value;
    CStringArray choices;
    int displayWidth = -1; // measured once when first drawn
};

struct INSPECTOR_EXPORT DefBrowse : DefObject
{
    DefBrowse() { type = DEF_BROWSE; }
    CString path;
    CString filter; // "Description|pattern|...|"
};

struct INSPECTOR_EXPORT DefCheck : DefObject
{
    DefCheck() { type = DEF_CHECK; }
    bool checked = false;
};

struct INSPECTOR_EXPORT DefColor : DefObject
{
    DefColor() { type = DEF_COLOR; }
    DWORD color = 0;        // ARGB
    DWORD defaultColor = 0; // ARGB
    bool allowTransparency = false;
};

struct INSPECTOR_EXPORT DefFont : DefObject
{
    DefFont() { type = DEF_FONT; }
    CFontInfo font;
    CFontInfo defaultFont;
};
