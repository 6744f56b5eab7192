#pragma once

#include <Vault/Child.h>

#include <afx.h>
#include <ndbase_export.h>

/// A folder a map refers to; found again beside a moved map by its name.
class NDBASE_EXPORT CFolderHandle : public CChild
{
public:
    CFolderHandle();
    ~CFolderHandle() override;

    /// Whether any folder handle lives in this process, as CFileHandle::AnyLiving.
    static bool AnyLiving();

    /// Stores the path as given; leaves the handle clean.
    virtual bool SetFolderPath(CString path);
    virtual CString GetFolderPath();
    virtual CString GetFolderName();
    /// When the folder is gone, takes the folder of the same name in `baseFolder` if there is
    /// one. Always true.
    virtual bool UpdatePath(CString baseFolder);

    /// The last component of the path, after the last '/' or '\'; empty when there is no
    /// separator or the path ends in one.
    static CString GetFolderName(CString path);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CString m_strPath;
};
