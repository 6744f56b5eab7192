#pragma once

#include <office_export.h>

// The directory object picker: a dialog that picks users of the computer's account database and
// hands them back in a data object, in the clipboard format CFSTR_DSOP_DS_SELECTION_LIST.

#include <objbase.h>
#include <objidl.h>
#include <oleauto.h>
#include <oleidl.h>

#include <platform/ComObject.h>

DEFINE_GUID(CLSID_DsObjectPicker, 0x17D6CCD8, 0x3B7B, 0x11D2, 0xB9, 0xE0, 0x00, 0xC0, 0x4F, 0xD8,
            0xDB, 0xF7);
DEFINE_GUID(IID_IDsObjectPicker, 0x0C87E64E, 0x3B7A, 0x11D2, 0xB9, 0xE0, 0x00, 0xC0, 0x4F, 0xD8,
            0xDB, 0xF7);

#define CFSTR_DSOP_DS_SELECTION_LIST TEXT("CFSTR_DSOP_DS_SELECTION_LIST")

// Scope types.
#define DSOP_SCOPE_TYPE_TARGET_COMPUTER 0x00000001u
#define DSOP_SCOPE_TYPE_UPLEVEL_JOINED_DOMAIN 0x00000002u
#define DSOP_SCOPE_TYPE_DOWNLEVEL_JOINED_DOMAIN 0x00000004u
#define DSOP_SCOPE_TYPE_ENTERPRISE_DOMAIN 0x00000008u
#define DSOP_SCOPE_TYPE_GLOBAL_CATALOG 0x00000010u
#define DSOP_SCOPE_TYPE_EXTERNAL_UPLEVEL_DOMAIN 0x00000020u
#define DSOP_SCOPE_TYPE_EXTERNAL_DOWNLEVEL_DOMAIN 0x00000040u
#define DSOP_SCOPE_TYPE_WORKGROUP 0x00000080u
#define DSOP_SCOPE_TYPE_USER_ENTERED_UPLEVEL_SCOPE 0x00000100u
#define DSOP_SCOPE_TYPE_USER_ENTERED_DOWNLEVEL_SCOPE 0x00000200u

// Scope flags.
#define DSOP_SCOPE_FLAG_STARTING_SCOPE 0x00000001u
#define DSOP_SCOPE_FLAG_WANT_PROVIDER_WINNT 0x00000002u
#define DSOP_SCOPE_FLAG_WANT_PROVIDER_LDAP 0x00000004u
#define DSOP_SCOPE_FLAG_DEFAULT_FILTER_USERS 0x00000040u

// Filters.
#define DSOP_FILTER_USERS 0x00000002u
#define DSOP_DOWNLEVEL_FILTER_USERS 0x80000001u

// Options.
#define DSOP_FLAG_MULTISELECT 0x00000001u
#define DSOP_FLAG_SKIP_TARGET_COMPUTER_DC_CHECK 0x00000002u

typedef struct _DSOP_UPLEVEL_FILTER_FLAGS
{
    ULONG flBothModes;
    ULONG flMixedModeOnly;
    ULONG flNativeModeOnly;
} DSOP_UPLEVEL_FILTER_FLAGS;

typedef struct _DSOP_FILTER_FLAGS
{
    DSOP_UPLEVEL_FILTER_FLAGS Uplevel;
    ULONG flDownlevel;
} DSOP_FILTER_FLAGS;

typedef struct _DSOP_SCOPE_INIT_INFO
{
    ULONG cbSize;
    ULONG flType;
    ULONG flScope;
    DSOP_FILTER_FLAGS FilterFlags;
    PCWSTR pwzDcName;
    PCWSTR pwzADsPath;
    HRESULT hr;
} DSOP_SCOPE_INIT_INFO, *PDSOP_SCOPE_INIT_INFO;

typedef struct _DSOP_INIT_INFO
{
    ULONG cbSize;
    PCWSTR pwzTargetComputer;
    ULONG cDsScopeInfos;
    PDSOP_SCOPE_INIT_INFO aDsScopeInfos;
    ULONG flOptions;
    ULONG cAttributesToFetch;
    PCWSTR* apwzAttributeNames;
} DSOP_INIT_INFO, *PDSOP_INIT_INFO;

/// One chosen object. The texts lie in the same block as the list.
typedef struct _DS_SELECTION
{
    PWSTR pwzName;
    PWSTR pwzADsPath;
    PWSTR pwzClass;
    PWSTR pwzUPN;
    VARIANT* pvarFetchedAttributes;
    ULONG flScopeType;
} DS_SELECTION, *PDS_SELECTION;

typedef struct _DS_SELECTION_LIST
{
    ULONG cItems;
    ULONG cFetchedAttributes;
    DS_SELECTION aDsSelection[1];
} DS_SELECTION_LIST, *PDS_SELECTION_LIST;

struct IDsObjectPicker : IUnknown
{
    /// E_INVALIDARG for a structure of the wrong size or without scopes; each scope's hr tells
    /// how it was taken.
    virtual HRESULT STDMETHODCALLTYPE Initialize(PDSOP_INIT_INFO pInitInfo) = 0;
    /// S_OK with the chosen objects, S_FALSE with no data object when the user cancelled or
    /// chose nobody, E_UNEXPECTED before Initialize.
    virtual HRESULT STDMETHODCALLTYPE InvokeDialog(HWND hwndParent,
                                                   IDataObject** ppdoSelections) = 0;
};

PLATFORM_DECLARE_IID(IDsObjectPicker, IID_IDsObjectPicker);

#pragma GCC visibility push(default)

namespace platform {

/// Makes the picker known to CoCreateInstance; runs once, whoever calls.
OFFICE_EXPORT int RegisterObjectPickerClasses();
inline const int g_objectPickerClassesRegistered = RegisterObjectPickerClasses();

} // namespace platform

#pragma GCC visibility pop

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace platform {

/// The list of the picker's dialog, for tests that answer it.
constexpr int kObjectPickerList = 1001;

/// An entry of the computer's password database.
struct PasswdEntry
{
    std::string login;
    std::uint32_t uid = 0;
    std::string gecos;
};

/// Where the picker reads the password database; an empty function restores the system's.
OFFICE_EXPORT void SetObjectPickerAccounts(std::function<std::vector<PasswdEntry>()> source);

} // namespace platform

#pragma GCC visibility pop
