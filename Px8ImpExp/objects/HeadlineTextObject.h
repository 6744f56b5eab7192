#pragma once

#include "ComTypeInfoHolder2.h"
#include "IHeadlineTextObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "Px8SplitText.h"
#include "TextTypeLibrary.h"

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

#include <vector>

class CAlphaChannel;

/// One line of text in one font stretched to fill the object rectangle and turned about a
/// movable centre: the glyph outlines of a large font are scaled into the rectangle, so resizing
/// the object resizes the letters. Drawn as a filled outline or glyph by glyph through grey
/// masks.
class PX8IMPEXP_EXPORT CHeadlineTextObject
    : public IPx8DispatchImpl<CLayoutObject, IHeadlineTextObject, &IID_IHeadlineTextObject,
                              &LIBID_DTEXTLib, 1, 0, CComTypeInfoHolder2<kTextTypeLibraryIndex>>,
      public CPx8SplitText
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0x654ADA25, 0xA328, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};
    /// The outline font's character height: large, so that scaled outlines keep their shape.
    static constexpr int kOutlineFontHeight = -500;

    CHeadlineTextObject();

    BEGIN_COM_MAP(CHeadlineTextObject)
    COM_INTERFACE_ENTRY(IHeadlineTextObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "HeadlineText"; }

    void RenderPlugSurface(CPx8View* pView) override;
    BOOL NeedAlpha() override { return m_antialiasing != 0; }
    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL CanRotate() override { return TRUE; }
    double GetRotation() override { return m_rotate; }
    POINT GetRotationCenter() override;
    /// Turned back by the rotation first.
    BOOL InsideObj(POINT point) override;
    RECT GetObjectSurfaceRectPlug() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    void Animate(const RECT& rect, CPx8View* pView) override;
    BOOL AlphaSupport() override { return FALSE; }
    BOOL OpacitySupport() override { return TRUE; }
    int ShadowSupport() override { return 513; }
    BOOL ResizeSupport() override { return TRUE; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    virtual void ClearPoints();
    /// Whether an outline exists; made once, from the whole text at the outline font.
    virtual bool MakePoints();
    /// Scales the outline into the object rectangle and turns it.
    virtual void TransformPoints();
    virtual HRESULT DrawSmooth(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip,
                               CPx8View* pView);
    /// The glyphs' coverage kept where it is larger than what the channel holds.
    virtual HRESULT DrawSmoothAlpha(CAlphaChannel* pAlpha, const RECT& rect);
    virtual int BrickCount_Word();
    virtual int BrickCount_Char();
    virtual void MakeBricks_Word(SplitTextBricks* pBricks);
    virtual void MakeBricks_Char(SplitTextBricks* pBricks);
    virtual void MakeTextSizes();
    /// The extent of the outline of the text's first count bytes; (0, 0) without one.
    virtual SIZE GetTextSize(HDC hdc, const char* pszText, int count);

    int BrickCount(BrickType kind) override;
    void SplitText(SplitTextBricks* pBricks, BrickType kind) override;

    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_Text)(BSTR* pValue) override;
    STDMETHOD(put_Text)(BSTR value) override;
    STDMETHOD(get_Bold)(SHORT* pValue) override;
    STDMETHOD(put_Bold)(SHORT value) override;
    STDMETHOD(get_Italic)(SHORT* pValue) override;
    STDMETHOD(put_Italic)(SHORT value) override;
    STDMETHOD(get_Underline)(SHORT* pValue) override;
    STDMETHOD(put_Underline)(SHORT value) override;
    STDMETHOD(get_Font)(BSTR* pValue) override;
    STDMETHOD(put_Font)(BSTR value) override;
    STDMETHOD(get_TextColor)(ULONG* pValue) override;
    STDMETHOD(put_TextColor)(ULONG value) override;
    STDMETHOD(get_Weight)(LONG* pValue) override;
    STDMETHOD(put_Weight)(LONG value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;
    STDMETHOD(get_Antialiasing)(SHORT* pValue) override;
    STDMETHOD(put_Antialiasing)(SHORT value) override;

    const CStringEx& GetText() const { return m_text; }
    const CStringEx& GetFaceName() const { return m_faceName; }
    LONG GetItalic() const { return m_italic; }
    LONG GetUnderline() const { return m_underline; }
    WORD GetWeight() const { return m_weight; }
    LONG GetAntialiasing() const { return m_antialiasing; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetDisplayColor() const { return m_displayColor; }
    POINT GetRotateCenter() const { return m_rotateCenter; }
    int GetPointCount() const { return m_pointCount; }
    SIZE GetOutlineSize() const { return {m_outlineWidth, m_outlineHeight}; }
    const std::vector<POINT>& GetTransformedPoints() const { return m_transformed; }

private:
    /// Between the common start and end of a change: the surfaces made again, then what the
    /// property needs.
    template <class Change> void ChangeProperty(Change change);
    void NewOutline();
    void RenderOwnSurface(CAdvSurface* pSurface, CPx8View* pView);
    HFONT MakeOutlineFont() const;
    HRESULT DrawGlyphs(CAdvSurface* pSurface, CAlphaChannel* pTarget, const RECT& rect,
                       const RECT* pClip);

    CStringEx m_text;
    CStringEx m_faceName;
    LONG m_italic = 0;
    LONG m_underline = 0;
    WORD m_weight = 400;
    LONG m_antialiasing = 1;
    COLORREF m_textColor = 0;
    double m_rotate = 0.0;
    POINT m_rotateCenter = {0, 0};
    std::vector<POINT> m_points;
    std::vector<POINT> m_transformed;
    std::vector<BYTE> m_types;
    int m_pointCount = 0;
    LONG m_outlineWidth = 0;
    LONG m_outlineHeight = 0;
    LONG m_outlineLeft = 0;
    LONG m_outlineTop = 0;
    LONG m_baselineOffset = 0;
    std::vector<SIZE> m_prefixSizes;
    COLORREF m_displayColor = 0;
    bool m_bRenderingOwn = false;
};
