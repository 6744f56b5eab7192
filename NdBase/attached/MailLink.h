#pragma once

#include "ObjectLink.h"

#include <ndbase_export.h>

/// Writes a mail to an address with the user's mail program.
class NDBASE_EXPORT CMailLink : public CObjectLink
{
public:
    CMailLink();
    ~CMailLink() override;

    virtual CString GetLinkTarget();

    void Execute() override;
    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CString m_strAddress;
};
