/*
 * Reaches Outlook through COM and finds its folders by name, path or user choice. Connect has to
 * succeed first, since it fills the application and namespace pointers that the non-static methods
 * work on; without them those methods return an empty pointer. GetFolderPath and FindFolderByPath
 * are counterparts: one builds a path with backslashes, the other walks it down again.
 */
#include "tasks/Outlook.h"

#include "res/TasksRes.h"

#include <afxwin.h>
#include <comutil.h>
#include <ole2.h>
#include <winreg.h>

bool COutlook::Connect()
{
    CLSID clsid{};
    CComPtr<IUnknown> pUnknown;
    // Only when no running instance is registered is a new one created. COM must already be
    // initialised on this thread.
    if (SUCCEEDED(CLSIDFromProgID(_bstr_t("Outlook.application"), &clsid))
        && FAILED(GetActiveObject(clsid, nullptr, &pUnknown))) {
        m_bStarted = true;
        if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                       reinterpret_cast<void**>(&pUnknown.p)))
            && FAILED(OleRun(pUnknown)))
            pUnknown.Release();
    }
    // Each failure above leaves a pointer empty, so the single test of the namespace below covers
    // them all.
    if (pUnknown)
        pUnknown.QueryInterface(&m_pApplication.p);
    if (m_pApplication && FAILED(m_pApplication->GetNamespace(_bstr_t("MAPI"), &m_pNameSpace.p)))
        m_pNameSpace.Release();
    if (!m_pNameSpace) {
        AfxMessageBox(IDS_OUTLOOK_NOT_OPENED, MB_ICONERROR);
        return false;
    }
    return true;
}

int COutlook::GetInstalledVersion()
{
    char value[256] = {};
    LONG size = sizeof value;
    if (RegQueryValue(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer", value, &size)
        != ERROR_SUCCESS)
        return -1;
    // The version is the end of the ProgID: "Outlook.Application.16" gives "16", while a single
    // digit as in "Outlook.Application.9" gives ".9" and needs its dot removed.
    CString version(value);
    version = version.Right(2);
    version.Remove('.');
    if (version.IsEmpty())
        return -1;
    return atoi(version);
}

CComPtr<Outlook::MAPIFolder> COutlook::PickTaskFolder()
{
    CComPtr<Outlook::MAPIFolder> pFolder;
    if (!m_pNameSpace || FAILED(m_pNameSpace->PickFolder(&pFolder.p)) || !pFolder)
        return nullptr;
    // A failed query and a folder of another item type end in the same message; a cancelled pick
    // has already returned silently.
    long type = -1;
    if (FAILED(pFolder->get_DefaultItemType(&type)) || type != Outlook::olTaskItem) {
        AfxMessageBox(IDS_OUTLOOK_NO_TASK_FOLDER, MB_ICONINFORMATION);
        return nullptr;
    }
    return pFolder;
}

CComPtr<Outlook::_TaskItem> COutlook::CreateTaskItem()
{
    CComPtr<IDispatch> pItem;
    CComPtr<Outlook::_TaskItem> pTask;
    if (m_pApplication && SUCCEEDED(m_pApplication->CreateItem(Outlook::olTaskItem, &pItem.p))
        && pItem)
        pItem.QueryInterface(&pTask.p);
    return pTask;
}

CString COutlook::GetFolderPath(Outlook::MAPIFolder* pFolder)
{
    _bstr_t name;
    pFolder->get_Name(name.GetAddress());
    CString path(static_cast<const char*>(name));
    CComPtr<IDispatch> pParent;
    CComPtr<Outlook::MAPIFolder> pParentFolder;
    // The climb ends at the first parent that is not itself a folder, so the topmost folder's name
    // comes first in the path.
    if (SUCCEEDED(pFolder->get_Parent(&pParent.p)) && pParent
        && SUCCEEDED(pParent.QueryInterface(&pParentFolder.p)) && pParentFolder)
        path = GetFolderPath(pParentFolder) + "\\" + path;
    return path;
}

CString COutlook::GetFolderFile(Outlook::MAPIFolder* pFolder)
{
    _bstr_t file;
    if (!pFolder || FAILED(pFolder->get_FilePath(file.GetAddress())) || !file)
        return CString();
    return CString(static_cast<const char*>(file));
}

CComPtr<Outlook::MAPIFolder> COutlook::FindFolderByPath(CString path, Outlook::_Folders* pFolders)
{
    // Holds the top-level collection for as long as the raw pFolders points to it.
    CComPtr<Outlook::_Folders> pTop;
    if (!pFolders) {
        if (!m_pNameSpace || FAILED(m_pNameSpace->get_Folders(&pTop.p)) || !pTop)
            return nullptr;
        pFolders = pTop;
    }
    // For "Mailbox\Tasks" the separator is at 7: "Mailbox" is looked for here and "Tasks" is
    // passed on to its subfolders. Names must match exactly, including case, and only the first
    // match on a level is followed.
    const int nSeparator = path.Find('\\');
    const CString component = nSeparator > 0 ? path.Left(nSeparator) : path;
    CComPtr<Outlook::MAPIFolder> pFolder;
    for (pFolders->GetFirst(&pFolder.p); pFolder;) {
        _bstr_t name;
        pFolder->get_Name(name.GetAddress());
        if (CString(static_cast<const char*>(name)) == component) {
            if (nSeparator <= 0)
                return pFolder;
            CComPtr<Outlook::_Folders> pSub;
            if (FAILED(pFolder->get_Folders(&pSub.p)) || !pSub)
                return nullptr;
            return FindFolderByPath(path.Mid(nSeparator + 1), pSub);
        }
        // GetNext writes straight into the raw pointer, so the previous folder must be released
        // first or its reference would leak.
        pFolder.Release();
        pFolders->GetNext(&pFolder.p);
    }
    return nullptr;
}

CString COutlook::IdText(const GUID& id)
{
    // The braced text takes 38 characters and a terminator, well within the buffer.
    OLECHAR text[64] = {};
    StringFromGUID2(id, text, 64);
    return CString(static_cast<const char*>(_bstr_t(text)));
}
