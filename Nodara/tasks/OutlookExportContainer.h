#pragma once

#include <NdBase/Container.h>

/// What a map remembers of its task list: the folder it went to and the synchronisation
/// choices.
class COutlookExportContainer : public CContainer
{
public:
    /// A task only in the task list.
    enum TaskAction { kCopyTask = 0, kDeleteTask = 1, kIgnoreTask = 2 };
    /// A branch only in the map.
    enum BranchAction { kCopyBranch = 0, kDeleteBranch = 1, kIgnoreBranch = 2 };

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    int m_nTaskAction = kCopyTask;
    int m_nBranchAction = kCopyBranch;
    /// Tasks in both places take the map's side.
    int m_bMapWins = 1;
    CString m_exportFolder;
    /// The last export's or synchronisation's choice; not stored.
    bool m_bIncludeWithoutDates = false;
};
