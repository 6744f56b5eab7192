#pragma once

#include "DisplayableObject.h"
#include "IText.h"

#include <ndbase_export.h>

namespace Gdiplus {
class Image;
}

/// The comment of a topic: a plain text shown in a popup beside it, marked on the map by a
/// note symbol.
class NDBASE_EXPORT CTextNote : public CDisplayableObject, public IText
{
public:
    CTextNote();
    ~CTextNote() override;

    /// The popup's offset from the topic.
    Gdiplus::Point GetOffsetPoint() const { return m_offset; }
    void SetOffsetpoint(Gdiplus::Point offset);
    /// The popup window's size.
    Gdiplus::Size GetSize() const { return m_size; }
    void SetSize(Gdiplus::Size size);

    CString GetText() override;
    void SetText(CString text) override;
    int ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord) override;
    int FindTextA(CString find, int matchCase, int wholeWord) override;

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    void LateUpdate() override;
    void UpdateRegion() override;
    void Draw(const DrawInfo& info) override;
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The note symbol of every note, set once by the application; not owned. Null draws a
    /// pale yellow disc.
    static Gdiplus::Image* m_pImage;

private:
    CString m_strText;
    Gdiplus::Point m_offset{100, -100};
    Gdiplus::Size m_size{200, 150};
};
