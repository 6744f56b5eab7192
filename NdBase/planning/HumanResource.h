#pragma once

#include "ResourceBase.h"

#include <ndbase_export.h>

/// A person working on tasks.
class NDBASE_EXPORT CHumanResource : public CResourceBase
{
public:
    CHumanResource();
    ~CHumanResource() override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const CString& GetEmail() const { return m_strEmail; }
    /// Does not mark the resource changed.
    void SetEmail(const CString& email) { m_strEmail = email; }

private:
    CString m_strEmail;
};
