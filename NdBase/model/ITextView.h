#pragma once

#include <afxstr.h>
#include <gdiplus.h>
#include <ndbase_export.h>

class CFontInfo;

/// What the map root asks of a node's text view when it applies a style; the views implement
/// it.
class NDBASE_EXPORT ITextView
{
public:
    virtual ~ITextView() = default;

    /// Copies the font and centres the view on the point; a background id of 0 makes the
    /// background transparent. Always true.
    virtual bool Create(CString text, Gdiplus::Point centre, CFontInfo* pFont,
                        unsigned int nTextColorID, unsigned int nBGColorID) = 0;
    /// Owned by the view; null before the view has a font.
    virtual CFontInfo* GetFontInfo() const = 0;
    virtual void SetFontInfo(CFontInfo* pFont) = 0;
    virtual Gdiplus::Color* GetTextColor() = 0;
    virtual Gdiplus::Color* GetBGColor() = 0;
    virtual int GetStringAlignment() = 0;
    virtual void SetStringAlignment(int nAlignment) = 0;
    virtual void DoWordWrap(bool bWrap) = 0;

protected:
    ITextView() = default;
    ITextView(const ITextView&) = default;
    ITextView& operator=(const ITextView&) = default;
};
