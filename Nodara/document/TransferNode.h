#pragma once

#include <NdBase/BaseNode.h>

#include <afxstr.h>

/// Carries copied nodes through the clipboard with the time type of the map they left.
class CTransferNode : public CBaseNode
{
public:
    CTransferNode() = default;
    ~CTransferNode() override = default;

    /// Never laid out nor drawn.
    void Update(DirtyType) override {}
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CString m_strTransferTimeType;
};
