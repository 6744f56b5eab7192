/*
 * Declares a straight branch view whose line width can be edited, is stored with the branch, and
 * sets both the painted line and the slightly wider region around it.
 */
#pragma once

#include <NdBase/BranchView.h>

/// A straight branch of adjustable width from the parent to the node.
class CMMVLineBranch : public CBranchView
{
public:
    CMMVLineBranch();
    ~CMMVLineBranch() override = default;

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    int GetLineWidth() const { return m_nLineWidth; }

protected:
    // Load also begins from 1 before it reads the stored value.
    int m_nLineWidth = 1;
};
