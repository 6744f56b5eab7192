#pragma once

#include "ObjectRes.h"

#include <ndbase_export.h>

/// A Flash movie attached to a node; opened in the web browser.
class NDBASE_EXPORT CFlashObjectRes : public CObjectRes
{
public:
    CFlashObjectRes();
    ~CFlashObjectRes() override;

    void Execute() override;
    bool GetProperties(CString& properties) override;
    /// The file's name with extension.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    int GetMovieWidth() const { return m_nWidth; }
    int GetMovieHeight() const { return m_nHeight; }

    /// "Width" and "Height" give the movie size as decimal text.
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    int m_nWidth = 300;
    int m_nHeight = 150;
};
