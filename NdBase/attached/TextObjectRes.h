#pragma once

#include "ObjectRes.h"

#include <Tools/FontInfo.h>

#include <ndbase_export.h>

#include <memory>

/// A hyperlink text attached to a node; it runs its link.
class NDBASE_EXPORT CTextObjectRes : public CObjectRes
{
public:
    CTextObjectRes();
    ~CTextObjectRes() override;

    /// Owned by the text.
    CFontInfo* GetFontInfo() const { return m_pFont.get(); }

    bool GetProperties(CString& properties) override;
    /// The label, or "Hyperlink" without one.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    std::unique_ptr<CFontInfo> m_pFont;
};
