/*
 * Remembers one folder path and, when that folder is missing, looks for one of the same name under
 * a base folder. UpdatePath gets the name from the static GetFolderName and switches only to a
 * folder that exists.
 */
#include "FolderHandle.h"

#include "internal/FilePaths.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <atomic>

using ndbase::internal::FolderExistsAt;
using ndbase::internal::JoinPath;

namespace {

std::atomic<long> s_nLivingFolders{0};

} // namespace

CFolderHandle::CFolderHandle()
{
    ++s_nLivingFolders;
}

CFolderHandle::~CFolderHandle()
{
    --s_nLivingFolders;
}

bool CFolderHandle::AnyLiving()
{
    return s_nLivingFolders.load() != 0;
}

bool CFolderHandle::SetFolderPath(CString path)
{
    m_strPath = path;
    return true;
}

CString CFolderHandle::GetFolderPath()
{
    return m_strPath;
}

CString CFolderHandle::GetFolderName()
{
    return GetFolderName(m_strPath);
}

CString CFolderHandle::GetFolderName(CString path)
{
    // Maps saved elsewhere mix both separators, so the last of either ends the folder above.
    const int last = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // In C:\maps/img the last backslash is at 2 and the last slash at 7, so last is 7 and the
    // result is img. It is -1 only when neither occurs.
    if (last < 0)
        return CString();
    return path.Mid(last + 1);
}

bool CFolderHandle::UpdatePath(CString baseFolder)
{
    if (FolderExistsAt(m_strPath))
        return true;
    const CString name = GetFolderName(m_strPath);
    // Without a name, as for a path ending in a separator, there is nothing to look for under the
    // base folder.
    if (name.IsEmpty() || baseFolder.IsEmpty())
        return true;
    const CString candidate = JoinPath(baseFolder, name);
    if (FolderExistsAt(candidate)) {
        SetDirty();
        m_strPath = candidate;
    }
    return true;
}

bool CFolderHandle::Save(CStorage* pStorage, bool bDeep)
{
    const bool bOk = pStorage->Save("Path", m_strPath);
    return CChild::Save(pStorage, false) && bOk;
}

bool CFolderHandle::Load(CStorage* pStorage)
{
    pStorage->Load("Path", m_strPath);
    return CChild::Load(pStorage);
}
