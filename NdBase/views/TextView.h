#pragma once

#include "ColorStruct.h"
#include "IText.h"
#include "ITextView.h"
#include "NodeView.h"

#include <Tools/FontInfo.h>

#include <ndbase_export.h>

#include <memory>

/// The text of a node, with its font and its text and background colours, kept as ids of the
/// map's colour list or as colours of its own.
class NDBASE_EXPORT CTextView : public CNodeView, public IText, public ITextView
{
public:
    CTextView();
    ~CTextView() override;

    using CNodeView::Create;
    /// Copies the font and centres the view on the point; a background id of 0 makes the
    /// background transparent. Always true.
    bool Create(CString text, Gdiplus::Point centre, CFontInfo* pFont, unsigned int nTextColorID,
                unsigned int nBGColorID) override;
    virtual Gdiplus::Color GetSelectColor() const { return m_selectColor; }
    virtual void SetSelectColor(Gdiplus::Color color);
    void SetFontInfo(CFontInfo* pFont) override;
    /// Reads the alignment back from the string format.
    int GetStringAlignment() override;
    /// A Gdiplus::StringAlignment: 0 near, 1 centre, 2 far.
    void SetStringAlignment(int nAlignment) override;
    /// Switches word wrapping; the view then wraps at 200 units.
    void DoWordWrap(bool bWrap) override;
    virtual bool IsWordWrap() const { return m_bWordWrap; }
    /// The wrap flag; with `bRefresh` it first follows the map's wrap setting.
    virtual bool WordWrap(bool bRefresh);
    virtual void SetMaxWidthBeforeWrap(int nWidth);
    /// Sizes the view to its text, 2 units wider and higher than measured.
    virtual void UpdateTextRect();
    virtual void UpdateStringFormat(bool bWrap);
    /// The measured size of `text` as the view lays it out; the view's own size without a
    /// graphic engine to measure with.
    virtual Gdiplus::Size GetTextBoundingSize(CString text, bool bUnwrapped);
    /// Gives a wrapped text a new width; false when not wrapping or nothing changed.
    virtual bool SetTextWidth(int nWidth);

    CString GetText() override { return m_strText; }
    /// An empty text is kept as one blank.
    void SetText(CString text) override;
    int ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord) override;
    int FindTextA(CString find, int matchCase, int wholeWord) override;

    int HasToolTip() override { return 1; }
    CString GetToolTip() override { return m_strText; }
    /// Name, colours, font and, for several lines or wrapped text, alignment; false outside a
    /// map.
    bool GetProperties(CString& properties) override;
    /// False outside a map; true for every identifier once there.
    bool UpdateProperty(const CString& id, const CString& value) override;
    void UpdateRegion() override;
    /// Follows the map's wrap setting once, then rebuilds the hit region.
    void Update(DirtyType type) override;
    /// Tells the node when the rectangle changed.
    bool SetBoundingRect(Gdiplus::Rect rect) override;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Owned by the view; null before Create or Load gave it a font.
    CFontInfo* GetFontInfo() const override { return m_pFont.get(); }
    /// Resolved through the map's colour list when kept by id; null outside a map.
    Gdiplus::Color* GetTextColor() override;
    Gdiplus::Color* GetBGColor() override;
    int GetMaxWidthBeforeWrap() const { return m_nMaxWidthBeforeWrap; }

protected:
    /// Resolves the colours kept by id; false without an owner.
    bool CheckColors();

    ColorStruct m_bgColor;
    ColorStruct m_textColor;
    Gdiplus::Color m_selectColor{0xFF0E347F};
    std::unique_ptr<CFontInfo> m_pFont;
    CString m_strText;
    std::unique_ptr<Gdiplus::StringFormat> m_pStringFormat;
    bool m_bWordWrap = false;
    bool m_bRefreshWrap = true; // the next update reads the map's wrap setting
    int m_nMaxWidthBeforeWrap = 200;
};
