/*
 * Declares a push button that COM clients set through properties, the authoring tool through plain
 * Put methods, and the framework loads, saves and draws through overrides of the layout object
 * base. Settings rest in private fields and the state pictures hang off one list. SetState chooses
 * the look, and since no drawing method takes a state as an argument, it has to be set before
 * drawing. Configured colours are held apart from the colours mapped for the screen, so mapping
 * can leave the configured ones as they were.
 */
#pragma once

#include "ButtonTypeLibrary.h"
#include "ComTypeInfoHolder2.h"
#include "IButtonObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

// A forward declaration is enough because the class handles pictures here by pointer alone; code
// that uses a picture's members must include its full definition.
class CPictureObject;

/// A push button: a raised bevel with a face colour, or state pictures stretched whole or in
/// nine parts, each with a caption on top.
class PX8IMPEXP_EXPORT CButtonObject
    : public IPx8DispatchImpl<CLayoutObject, IButtonObject, &IID_IButtonObject, &LIBID_DPRGLib, 1,
                              0, CComTypeInfoHolder2<kButtonTypeLibraryIndex>>
{
public:
    // GetClassIDM7Plug returns this as the identity of the kind, so it must stay unique and
    // unchanged: anything that recorded the old value would no longer match.
    static constexpr GUID kKindId = {
        0x32F21CC5, 0x6873, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    // The numbering differs from Picture: pressed is state 2 but picture 1, and focus is state 1
    // but picture 2. A state must be translated before it serves as a picture index, or the two
    // looks swap.
    enum State { StateNormal = 0, StateFocus = 1, StatePressed = 2 };
    enum Picture { PictureNormal = 0, PicturePressed = 1, PictureFocus = 2 };

    CButtonObject();

    // Entries are searched in order, so IButtonObject is answered here and other interfaces go on
    // to the base class map. ATL wants a plain interface entry first, so the chain entry has to
    // stay below it.
    BEGIN_COM_MAP(CButtonObject)
    COM_INTERFACE_ENTRY(IButtonObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Button"; }

    /// Each byte plus delta, limited to 0..255.
    static COLORREF AdjustBrightness(COLORREF color, int delta);

    // ATL calls this after the last reference has gone but before the destructor runs, so virtual
    // calls still reach this class.
    void FinalRelease() override;
    void DeleteAllChildren() override;
    // The button keeps its own pointer to the picture list, so removing children, singly or all
    // together, must not leave m_pPictures pointing at a list that is gone.
    bool RemoveChild(CChild* pChild) override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL InsideObj(POINT point) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    void Animate(const RECT& rect, CPx8View* pView) override;

    // There are two storage routes, this pair and the M7Plug stream pair. A new field that has to
    // survive saving by either route belongs in both, read in the order it was written.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 2; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(put_Width)(LONG value) override;
    STDMETHOD(put_Height)(LONG value) override;

    // By COM convention the caller owns the returned string and frees it with SysFreeString; this
    // holds for the path getters too.
    STDMETHOD(get_Text)(BSTR* pValue) override;
    STDMETHOD(put_Text)(BSTR value) override;
    STDMETHOD(get_NormalColor)(ULONG* pValue) override;
    STDMETHOD(put_NormalColor)(ULONG value) override;
    STDMETHOD(get_FocusColor)(ULONG* pValue) override;
    STDMETHOD(put_FocusColor)(ULONG value) override;
    STDMETHOD(get_PressedColor)(ULONG* pValue) override;
    STDMETHOD(put_PressedColor)(ULONG value) override;
    STDMETHOD(get_FontSize)(LONG* pValue) override;
    STDMETHOD(put_FontSize)(LONG value) override;
    STDMETHOD(get_TextColor)(ULONG* pValue) override;
    STDMETHOD(put_TextColor)(ULONG value) override;
    STDMETHOD(get_NormalPath)(BSTR* pValue) override;
    STDMETHOD(put_NormalPath)(BSTR value) override;
    STDMETHOD(get_NormalAlphaPath)(BSTR* pValue) override;
    STDMETHOD(put_NormalAlphaPath)(BSTR value) override;
    STDMETHOD(get_PressedPath)(BSTR* pValue) override;
    STDMETHOD(put_PressedPath)(BSTR value) override;
    STDMETHOD(get_PressedAlphaPath)(BSTR* pValue) override;
    STDMETHOD(put_PressedAlphaPath)(BSTR value) override;
    STDMETHOD(get_FocusPath)(BSTR* pValue) override;
    STDMETHOD(put_FocusPath)(BSTR value) override;
    STDMETHOD(get_FocusAlphaPath)(BSTR* pValue) override;
    STDMETHOD(put_FocusAlphaPath)(BSTR value) override;
    STDMETHOD(get_TransparentColor)(ULONG* pValue) override;
    STDMETHOD(put_TransparentColor)(ULONG value) override;
    STDMETHOD(get_Transparent)(SHORT* pValue) override;
    STDMETHOD(put_Transparent)(SHORT value) override;

    // The authoring tool's accessors.
    virtual void PutType(LONG value);
    // The argument is a LONG but the field is a WORD, so GetBorder can give back only 0 to 65535.
    virtual void PutBorder(LONG value);
    virtual void PutMargin(LONG value);
    virtual void PutFaceName(const char* pszFace);
    virtual void PutBold(LONG value);
    virtual void PutItalic(LONG value);
    virtual void PutUnderline(LONG value);
    virtual void PutTextAlign(LONG value);
    // Unlike the neighbouring setters, this one and PutLoadOnFirstDraw can report failure, so
    // callers should check the result.
    virtual HRESULT PutReleaseWhenHidden(LONG value);
    virtual HRESULT PutLoadOnFirstDraw(LONG value);
    virtual void PutPictureAlign(LONG value);
    virtual void PutNonStretchLeft(LONG value);
    virtual void PutNonStretchTop(LONG value);
    virtual void PutNonStretchRight(LONG value);
    virtual void PutNonStretchBottom(LONG value);
    virtual void PutTextPaddingLeft(LONG value);
    virtual void PutTextPaddingTop(LONG value);
    virtual void PutTextPaddingRight(LONG value);
    virtual void PutTextPaddingBottom(LONG value);

    /// Picture 0 normal, 1 pressed, 2 focus; made on demand with bCreate.
    CPictureObject* GetStatePicture(int index, bool bCreate);
    /// Where the standard look's picture goes, fitted and aligned; the object rectangle in the
    /// picture look.
    RECT GetPictureRect(CPx8View* pView, const RECT& rect);
    bool IsNinePart() const;
    // Stores the value without a range check or a redraw, so pass a State value and repaint
    // separately.
    void SetState(int state) { m_state = state; }
    int GetState() const { return m_state; }

    BYTE GetButtonType() const { return m_type; }
    COLORREF GetNormalColorValue() const { return m_normalColor; }
    COLORREF GetPressedColorValue() const { return m_pressedColor; }
    COLORREF GetFocusColorValue() const { return m_focusColor; }
    WORD GetBorder() const { return m_border; }
    WORD GetMargin() const { return m_margin; }
    WORD GetFontSizeValue() const { return m_fontSize; }
    WORD GetWeight() const { return m_weight; }
    WORD GetPictureAlign() const { return m_pictureAlign; }
    BYTE GetPicMask() const { return m_picMask; }
    const CStringEx& GetText() const { return m_text; }
    const CStringEx& GetFaceName() const { return m_faceName; }
    // Points at the object's own four values in the order left, top, right, bottom; valid only
    // while the button lives.
    const LONG* GetNonStretch() const { return m_nonStretch; }
    const LONG* GetTextPadding() const { return m_textPadding; }

protected:
    BOOL NeedAlpha() override;

private:
    CPictureObject* ChosenPicture();
    COLORREF FaceColor() const;
    COLORREF LightColor() const;
    void DrawRaised(HDC hdc, const RECT& rect);
    void DrawPressed(HDC hdc, const RECT& rect);
    void DrawNinePart(CPictureObject* pPicture, const RECT& dest, CAdvSurface* pSurface,
                      const RECT* pClip, CPx8View* pView);
    void DrawButtonText(CAdvSurface* pSurface, int dx, int dy, COLORREF color);
    // Three picture indexes, each with a colour or an alpha file, match the six path properties:
    // PicturePressed with bAlpha true corresponds to PressedAlphaPath.
    HRESULT GetPicturePath(int index, bool bAlpha, BSTR* pValue);
    HRESULT PutPicturePath(int index, bool bAlpha, BSTR value);
    template <class F> void Change(F change);
    /// The low 16 bits as a signed number, at most the limit.
    void PutLimited(LONG& field, LONG value, LONG limit);

    BYTE m_type = 0;
    // COLORREF keeps red in the lowest byte; here all three are 0xC0 (192), a grey.
    // AdjustBrightness with delta 100 would reach 292 per byte, limited to 255, which is white.
    COLORREF m_normalColor = 0xC0C0C0;
    COLORREF m_pressedColor = 0xC0C0C0;
    COLORREF m_focusColor = 0xC0C0C0;
    WORD m_border = 2;
    WORD m_margin = 0;
    // Edges kept unstretched in nine-part drawing: with left 10 and right 10, a target 100 wide
    // leaves 80 for the middle.
    LONG m_nonStretch[4] = {0, 0, 0, 0};  // left, top, right, bottom
    LONG m_textPadding[4] = {0, 0, 0, 0}; // left, top, right, bottom
    CStringEx m_text;
    COLORREF m_textColor = 0x000000;
    CStringEx m_faceName;
    WORD m_fontSize = 20;
    WORD m_weight = 400;
    BYTE m_italic = 0;
    BYTE m_underline = 0;
    WORD m_textAlign = 0;
    WORD m_pictureAlign = 0;
    // Null until a list exists, so test it before use. As a raw pointer it is not released merely
    // by the button's destruction.
    CLayoutObjectList* m_pPictures = nullptr;
    BYTE m_picMask = 0;
    int m_state = StateNormal;
    // As mapped for the screen: text, normal, pressed, focus, then the light shades.
    COLORREF m_displayText = 0;
    COLORREF m_displayNormal = 0;
    COLORREF m_displayPressed = 0;
    COLORREF m_displayFocus = 0;
    COLORREF m_lightNormal = 0;
    COLORREF m_lightPressed = 0;
    COLORREF m_lightFocus = 0;
};
