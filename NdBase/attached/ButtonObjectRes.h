#pragma once

#include "ObjectRes.h"

#include <Tools/FontInfo.h>

#include <ndbase_export.h>

#include <memory>

/// A button attached to a node; it runs its link.
class NDBASE_EXPORT CButtonObjectRes : public CObjectRes
{
public:
    CButtonObjectRes();
    ~CButtonObjectRes() override;

    /// Owned by the button.
    CFontInfo* GetFontInfo() const { return m_pFont.get(); }

    bool GetProperties(CString& properties) override;
    /// "Font" takes a font's text form.
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// The label, or "Button" without one.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    std::unique_ptr<CFontInfo> m_pFont;
};
