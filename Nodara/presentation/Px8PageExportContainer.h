#pragma once

#include <NdBase/Container.h>

#include <afxstr.h>
#include <guiddef.h>

/// The presentation page a node stands for, kept on the node.
class CPx8PageExportContainer : public CContainer
{
public:
    /// What the page's mark said: the page was laid out from the template, or not, or it
    /// said neither.
    enum UseTemplate { kNoTemplate = 0, kTemplate = 1, kNotStated = 2 };

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    void Set(const GUID& pageId, const CString& nameAsRead);
    void SetUseTemplate(int value) { m_useTemplate = value; }

    GUID m_page = GUID{};
    int m_useTemplate = kNoTemplate;
    CString m_orgName;
};
