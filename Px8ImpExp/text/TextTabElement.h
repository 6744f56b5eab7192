#pragma once

#include "TextBaseElement.h"

/// A tab: its width reaches the next tab stop, as layout works it out.
class PX8IMPEXP_EXPORT CTextTabElement : public CTextBaseElement
{
public:
    static const char* _GetType() { return "CTextTabElement"; }

    void SaveM7(CJOutStreamWrapper& out) override;
    void LoadM7(CJInStreamWrapper& in, WORD version) override;
    BYTE GetKind() const override { return kKindTab; }
    int GetLength() const override { return 1; }
    /// Up to the text's next tab stop; the width is kept for drawing.
    int Measure(HDC hdc, int x) override;
    void Draw(HDC hdc) override;
    void Render(CAdvSurface* pSurface, CTextRender& render) override;
    void WriteToRichEdit(CRichEditCtrl& edit) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    short GetWidth() const { return m_width; }
    void SetWidth(short width) { m_width = width; }

private:
    short m_width = 0;
};
