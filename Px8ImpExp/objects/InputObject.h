#pragma once

#include "ButtonTypeLibrary.h"
#include "ComTypeInfoHolder2.h"
#include "IPx8InputObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

/// A text field drawn by the page itself: a framed box with a background, inactive scroll bars
/// when asked for, and a text in one font. Scripts set its look and its text, also as a number
/// with a chosen number of decimals and decimal point. It has no window and takes no input.
class PX8IMPEXP_EXPORT CInputObject
    : public IPx8DispatchImpl<CLayoutObject, IPx8InputObject, &IID_IPx8InputObject, &LIBID_DPRGLib,
                              1, 0, CComTypeInfoHolder2<kButtonTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0x99677910, 0x8E22, 0x11D0, {0xA0, 0x61, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    static constexpr WORD kNoWordWrap = 0x01;
    static constexpr WORD kHorizontalBar = 0x04;
    static constexpr WORD kVerticalBar = 0x08;
    static constexpr WORD kTransparencyAllowed = 0x20;
    static constexpr WORD kTransparent = 0x40;
    static constexpr COLORREF kNoFrame = 0x80000000;

    CInputObject();

    BEGIN_COM_MAP(CInputObject)
    COM_INTERFACE_ENTRY(IPx8InputObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Input"; }

    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    /// The drawn colours from the stored ones, never in the view's transparent colour.
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    BOOL ResizeSupport() override { return TRUE; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 5; }
    /// Versions 0 to 5; a short record fails and keeps what was read before.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_BkColor)(LONG* pValue) override;
    STDMETHOD(put_BkColor)(LONG value) override;
    STDMETHOD(get_FrameColor)(LONG* pValue) override;
    STDMETHOD(put_FrameColor)(LONG value) override;
    STDMETHOD(get_TextColor)(LONG* pValue) override;
    STDMETHOD(put_TextColor)(LONG value) override;
    STDMETHOD(get_FontSize)(LONG* pValue) override;
    STDMETHOD(put_FontSize)(LONG value) override;
    STDMETHOD(get_TransparencyAllowed)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_TransparencyAllowed)(VARIANT_BOOL value) override;
    STDMETHOD(get_Bold)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Bold)(VARIANT_BOOL value) override;
    STDMETHOD(get_Italic)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Italic)(VARIANT_BOOL value) override;
    STDMETHOD(get_Font)(BSTR* pValue) override;
    STDMETHOD(put_Font)(BSTR value) override;
    STDMETHOD(get_FrameWidth)(LONG* pValue) override;
    STDMETHOD(put_FrameWidth)(LONG value) override;
    STDMETHOD(get_TextAlign)(LONG* pValue) override;
    STDMETHOD(put_TextAlign)(LONG value) override;
    STDMETHOD(get_Text)(BSTR* pValue) override;
    STDMETHOD(put_Text)(BSTR value) override;
    /// The text's leading number, the decimal point read as "."; 0 when there is none.
    STDMETHOD(get_Value)(double* pValue) override;
    /// With decimals enabled exactly that many digits, else 15 significant ones.
    STDMETHOD(put_Value)(double value) override;

    // The authoring tool's accessors.
    virtual HRESULT GetFrameShown(BOOL* pValue);
    virtual HRESULT PutFrameShown(BOOL value);
    virtual HRESULT GetWeight(LONG* pValue);
    virtual HRESULT PutWeight(LONG value);
    virtual HRESULT GetFocusSelect(SHORT* pValue);
    virtual HRESULT PutFocusSelect(LONG value);

    /// What the text reads as a number, the point given; "" replaces nothing.
    static double ParseValue(const char* pszText, const char* pszPoint);
    /// The number as the field writes it.
    static CStringEx FormatValue(double value, bool bDecimals, WORD decimals, const char* pszPoint);

    void SetDecimals(WORD decimals, BOOL bEnable)
    {
        m_decimals = decimals;
        m_enableDecimals = bEnable;
    }
    void SetDecimalPoint(const char* pszPoint) { m_decimalPoint = pszPoint ? pszPoint : ""; }
    /// No redraw: the authoring tool's setting of the bits.
    void SetFlags(WORD flags) { m_flags = flags; }

    const CStringEx& GetLeadingText() const { return m_leading; }
    COLORREF GetStoredBkColor() const { return m_bkColor; }
    COLORREF GetStoredFrameColor() const { return m_frameColor; }
    COLORREF GetStoredTextColor() const { return m_textColor; }
    short GetFrameWidthValue() const { return m_frameWidth; }
    const CStringEx& GetTextValue() const { return m_text; }
    const CStringEx& GetFontValue() const { return m_font; }
    WORD GetFontSizeValue() const { return m_fontSize; }
    WORD GetWeightValue() const { return m_weight; }
    BYTE GetItalicValue() const { return m_italic; }
    BYTE GetUnderlineValue() const { return m_underline; }
    WORD GetTextAlignValue() const { return m_textAlign; }
    WORD GetFlags() const { return m_flags; }
    WORD GetDecimals() const { return m_decimals; }
    BOOL GetEnableDecimals() const { return m_enableDecimals; }
    int GetFocusSelectValue() const { return m_focusSelect; }
    const CStringEx& GetDecimalPoint() const { return m_decimalPoint; }

protected:
    void RenderPlugSurface(CPx8View* pView) override;

private:
    /// Bracketed; reasons 0 asks for no surface redraw.
    template <class F> void Change(int reasons, F change);
    /// Stored and drawn value, when the new one differs from the drawn one.
    void PutColor(COLORREF& stored, COLORREF& drawn, COLORREF value);
    bool IsTransparent() const { return (m_flags & kTransparent) != 0; }
    /// The inactive bars at the text area's right and bottom; the area loses their room.
    void DrawInactiveBars(HDC hdc, RECT& area);

    CStringEx m_leading;
    COLORREF m_bkColor = 0xC0C0C0;
    COLORREF m_frameColor = 0xF0F0F0;
    short m_frameWidth = 1;
    CStringEx m_text;
    COLORREF m_textColor = 0;
    CStringEx m_font;
    WORD m_fontSize = 20;
    WORD m_weight = 400;
    BYTE m_italic = 0;
    BYTE m_underline = 0;
    WORD m_textAlign = 1;
    WORD m_flags = 0;
    WORD m_decimals = 2;
    BOOL m_enableDecimals = 0;
    int m_focusSelect = 0;
    CStringEx m_decimalPoint;
    // As drawn and read by scripts.
    COLORREF m_drawnBkColor = 0xC0C0C0;
    COLORREF m_drawnFrameColor = 0xF0F0F0;
    COLORREF m_drawnTextColor = 0;
    bool m_bRenderingPlug = false;
};
