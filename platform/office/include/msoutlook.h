#pragma once

#include <office_export.h>

// The task-list application's object model ("Outlook.application"), early-bound: a namespace
// holding one top-level folder with one task folder per task list of the user's task store.
// Items are read from the list when a folder's Items is taken; Save, Move and Delete write the
// list at once.

#include <objbase.h>
#include <oleauto.h>

#include <platform/ComObject.h>

DEFINE_GUID(IID__OutlookApplication, 0x00063001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x46);
DEFINE_GUID(IID__TaskItem, 0x00063035, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID__NameSpace, 0x6E0C52A1, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4, 0x7E, 0x19,
            0xD3);
DEFINE_GUID(IID_MAPIFolder, 0x6E0C52A2, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4, 0x7E, 0x19,
            0xD3);
DEFINE_GUID(IID__Folders, 0x6E0C52A3, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4, 0x7E, 0x19,
            0xD3);
DEFINE_GUID(IID__Items, 0x6E0C52A4, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4, 0x7E, 0x19, 0xD3);
DEFINE_GUID(IID_UserProperties, 0x6E0C52A5, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4, 0x7E,
            0x19, 0xD3);
DEFINE_GUID(IID_UserProperty, 0x6E0C52A6, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4, 0x7E, 0x19,
            0xD3);
DEFINE_GUID(CLSID_OutlookApplication, 0x6E0C52A0, 0x93B4, 0x4D7F, 0x8B, 0x21, 0x5A, 0x02, 0xC4,
            0x7E, 0x19, 0xD3);

namespace Outlook {

enum OlItemType { olMailItem = 0, olTaskItem = 3 };
enum OlImportance { olImportanceLow = 0, olImportanceNormal = 1, olImportanceHigh = 2 };
enum OlSensitivity { olNormal = 0, olPersonal = 1, olPrivate = 2, olConfidential = 3 };
enum OlUserPropertyType { olText = 1 };

struct MAPIFolder;
struct _Folders;
struct _Items;
struct _TaskItem;
struct UserProperties;
struct UserProperty;
struct _NameSpace;

struct _Application : IDispatch
{
    /// "MAPI" is the only namespace.
    virtual HRESULT STDMETHODCALLTYPE GetNamespace(BSTR Type, _NameSpace** ppResult) = 0;
    /// A new, unsaved item of the type (olTaskItem only); it is saved into the first task list.
    virtual HRESULT STDMETHODCALLTYPE CreateItem(long ItemType, IDispatch** ppItem) = 0;
};

struct _NameSpace : IDispatch
{
    /// Asks the user for a folder; S_OK with none when the user cancels.
    virtual HRESULT STDMETHODCALLTYPE PickFolder(MAPIFolder** ppFolder) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Folders(_Folders** ppFolders) = 0;
};

struct MAPIFolder : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) = 0;
    /// The folder above, or the namespace for a top-level folder.
    virtual HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** ppParent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Folders(_Folders** ppFolders) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Items(_Items** ppItems) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultItemType(long* pType) = 0;
    /// The file that keeps the folder's tasks, for the person to find them; empty for the
    /// top-level folder.
    virtual HRESULT STDMETHODCALLTYPE get_FilePath(BSTR* pPath) = 0;
};

/// Walked with GetFirst and GetNext; each answers S_OK with none past the end.
struct _Folders : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE GetFirst(MAPIFolder** ppFolder) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNext(MAPIFolder** ppFolder) = 0;
};

/// The folder's items as they were when the collection was taken; S_OK with none past either end.
struct _Items : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirst(IDispatch** ppItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNext(IDispatch** ppItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLast(IDispatch** ppItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrevious(IDispatch** ppItem) = 0;
};

/// Dates are local OLE dates; a task without one reads 1 January 4501.
struct _TaskItem : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Body(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Body(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StartDate(DATE* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StartDate(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DueDate(DATE* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DueDate(DATE value) = 0;
    /// Minutes.
    virtual HRESULT STDMETHODCALLTYPE get_TotalWork(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TotalWork(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PercentComplete(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PercentComplete(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Importance(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Importance(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Sensitivity(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UserProperties(UserProperties** ppProperties) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    /// Moves the item with its unsaved changes into the folder; the item there.
    virtual HRESULT STDMETHODCALLTYPE Move(MAPIFolder* pDestination, IDispatch** ppItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
};

/// An item's own properties, counted from 1; they are written with the item's next Save.
struct UserProperties : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR Name, long Type, VARIANT AddToFolderFields,
                                          VARIANT DisplayFormat, UserProperty** ppProperty) = 0;
    /// By 1-based position or by name.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT Index, UserProperty** ppProperty) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pCount) = 0;
};

struct UserProperty : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(VARIANT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) = 0;
};

} // namespace Outlook

PLATFORM_DECLARE_IID(Outlook::_Application, IID__OutlookApplication);
PLATFORM_DECLARE_IID(Outlook::_NameSpace, IID__NameSpace);
PLATFORM_DECLARE_IID(Outlook::MAPIFolder, IID_MAPIFolder);
PLATFORM_DECLARE_IID(Outlook::_Folders, IID__Folders);
PLATFORM_DECLARE_IID(Outlook::_Items, IID__Items);
PLATFORM_DECLARE_IID(Outlook::_TaskItem, IID__TaskItem);
PLATFORM_DECLARE_IID(Outlook::UserProperties, IID_UserProperties);
PLATFORM_DECLARE_IID(Outlook::UserProperty, IID_UserProperty);

#pragma GCC visibility push(default)

namespace platform {

/// The list box of the folder picker, for tests that answer it.
constexpr int kOutlookPickFolderList = 1001;

/// Makes the application class known to CoCreateInstance; runs once, whoever calls.
OFFICE_EXPORT int RegisterOutlookClasses();
inline const int g_outlookClassesRegistered = RegisterOutlookClasses();

/// The class factory of the application: a new application over the user's task store.
OFFICE_EXPORT HRESULT CreateOutlookApplication(REFIID riid, void** ppv);

} // namespace platform

#pragma GCC visibility pop
