#pragma once

#include "ObjectLink.h"

#include <ndbase_export.h>

/// Opens a web address with the user's browser.
class NDBASE_EXPORT CUrlLink : public CObjectLink
{
public:
    CUrlLink();
    ~CUrlLink() override;

    virtual CString GetLinkTarget();
    virtual bool OpenInNewWindow();
    virtual void SetOpenInNewWindow(bool bNewWindow);

    void Execute() override;
    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CString m_strUrl;
    bool m_bNewWindow = true;
};
