#pragma once

#include <afxstr.h>
#include <inspector_export.h>

/// What the property list reports with WM_APP+411; it lives only during the send.
struct INSPECTOR_EXPORT CPropertyChangeRequest
{
    CString name;       // the row's name
    CString propertyId; // the row's "PropertyID" attribute, or empty
    CString value;      // the new value
    CString reserved;   // always empty
};
