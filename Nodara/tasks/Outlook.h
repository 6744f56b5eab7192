#pragma once

#include <afx.h>
#include <atlcomcli.h>
#include <msoutlook.h>

/// The connection to the task-list application and the folder operations that export, import
/// and synchronisation share. The application stays open when this is released.
class COutlook
{
public:
    COutlook() = default;
    virtual ~COutlook() = default;
    COutlook(const COutlook&) = delete;
    COutlook& operator=(const COutlook&) = delete;

    /// Attaches to the running application or starts one; shows "Could not open Microsoft
    /// Outlook" and returns false when there is none or it gives no namespace.
    virtual bool Connect();

    /// The installed version from the class's CurVer key; -1 when it is missing.
    static int GetInstalledVersion();
    static bool IsOutlookAvailable() { return GetInstalledVersion() > 8; }

    /// The folder the user picks; none when cancelled or (with a message) when it holds no
    /// tasks.
    CComPtr<Outlook::MAPIFolder> PickTaskFolder();
    CComPtr<Outlook::_TaskItem> CreateTaskItem();
    /// The folder names from the top, separated by "\".
    static CString GetFolderPath(Outlook::MAPIFolder* pFolder);
    /// The file that keeps the folder's tasks, where the person finds them; empty for none.
    static CString GetFolderFile(Outlook::MAPIFolder* pFolder);
    /// Searches pFolders, or the namespace's top-level folders when null; none without a match.
    CComPtr<Outlook::MAPIFolder> FindFolderByPath(CString path,
                                                  Outlook::_Folders* pFolders = nullptr);

    bool HasStarted() const { return m_bStarted; }

    /// The braced form of a node's id, as the "NDid" property holds it.
    static CString IdText(const GUID& id);

protected:
    bool m_bStarted = false;
    CComPtr<Outlook::_NameSpace> m_pNameSpace;
    CComPtr<Outlook::_Application> m_pApplication;
};
