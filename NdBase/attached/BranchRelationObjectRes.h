#pragma once

#include "ObjectRes.h"

#include <Tools/FontInfo.h>

#include <ndbase_export.h>

/// The attached object that carries a relation between two nodes; it never outlives its
/// relation link.
class NDBASE_EXPORT CBranchRelationObjectRes : public CObjectRes
{
public:
    CBranchRelationObjectRes();
    ~CBranchRelationObjectRes() override;

    CFontInfo& GetFontInfo() { return m_font; }

    bool GetProperties(CString& properties) override;
    /// "Font" takes a font's text form.
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// The label.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    /// Losing its relation link deletes the object.
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CFontInfo m_font{"Arial", 12, 0};
};
