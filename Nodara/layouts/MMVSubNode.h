#pragma once

#include "layouts/SubNode.h"

/// The underlined sub topic of a mind map. It widens its right gap while the node shows an
/// object dot or a comment dot, so that the text leaves room for them.
class CMMVSubNode : public CSubNode
{
public:
    CMMVSubNode();
    ~CMMVSubNode() override = default;

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    int GetLineWidth() const { return m_nLineWidth; }
    int GetRightGap() const { return m_nRightGap; }

protected:
    int m_nLineWidth = 1;
    int m_nNormalRightGap = 6;
    int m_nDotRightGap = 21;
};
