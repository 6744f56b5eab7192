#pragma once

#include "ComTypeInfoHolder2.h"
#include "ITextObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "Px8SplitText.h"
#include "TextTypeLibrary.h"

#include <Px8ImpExp/Px8TimerCallback.h>

#include <px8impexp_export.h>

#include <memory>

class CPx8ScrollBar;
class CRichEditCtrl;
class CText;
class CTextLine;
class CTextRender;
struct ScrollBarResult;

/// A box of formatted text on a page: lines, fonts, colours, tabs and hyperlinks held by a text
/// model, inside an optional frame and background, with a margin, a vertical alignment and an
/// optional drawn scroll bar. The hyperlink areas live in the object's sub-object list.
class PX8IMPEXP_EXPORT CTextObject
    : public IPx8DispatchImpl<CLayoutObject, ITextObject, &IID_ITextObject, &LIBID_DTEXTLib, 1, 0,
                              CComTypeInfoHolder2<kTextTypeLibraryIndex>>,
      public CPx8SplitText,
      public CPx8TimerCallback
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0x32F21CC3, 0x6873, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    static constexpr DWORD kTransparent = 0x2;
    static constexpr DWORD kScrollBarShown = 0x30;
    static constexpr DWORD kAlignMask = 0x300;
    static constexpr DWORD kAlignBottom = 0x200;
    static constexpr DWORD kAlignCenter = 0x300;

    CTextObject();
    ~CTextObject() override;

    BEGIN_COM_MAP(CTextObject)
    COM_INTERFACE_ENTRY(ITextObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Text"; }

    void FinalRelease() override;
    CLayoutObjectList* GetSubObjectList() override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    void Show(CPx8View* pView) override;
    void Hide(CPx8View* pView) override;
    void PostShow(CPx8View* pView) override;
    /// Moves to the rectangle's top-left and keeps the size.
    void Animate(const RECT& rect, CPx8View* pView) override;
    BOOL OpacitySupport() override { return TRUE; }
    int ShadowSupport() override { return IsTransparent() ? 513 : 1; }
    BOOL ResizeSupport() override { return TRUE; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 7; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    int BrickCount(BrickType kind) override;
    void SplitText(SplitTextBricks* pBricks, BrickType kind) override;
    /// Repeats a held scroll-bar arrow, every 100 ms while one is held.
    void TimerEvent(CPx8View* pView) override;

    virtual void LayoutHyperText(HDC hdc);
    virtual void OrderHyperTextObjects();
    virtual void OnScrollBar(const ScrollBarResult& result, CPx8View* pView);
    virtual void UpdateScrollRange();
    virtual int BrickCount_Line();
    virtual int BrickCount_Word();
    virtual int BrickCount_Char();
    virtual void MakeBricks_Line(SplitTextBricks* pBricks);
    virtual void MakeBricks_Word(SplitTextBricks* pBricks);
    virtual void MakeBricks_Char(SplitTextBricks* pBricks);
    /// Limited to 0..range, a negative range winning; answers the position used.
    virtual int ScrollTo(int position);
    virtual int GetScrollPosition();
    /// Null pastes the clipboard into a control of its own. 0 when no text model can be made.
    virtual int ReadFromRichEdit(CRichEditCtrl* pEdit);
    virtual void WriteToRichEdit(CRichEditCtrl* pEdit);
    /// The height follows the text: its lines, the frame and the margin.
    virtual void AdjustHeight();
    STDMETHOD(get_VerticalAlign)(LONG* pValue);
    STDMETHOD(put_VerticalAlign)(LONG value);
    STDMETHOD(get_AutoAdjustHeight)(LONG* pValue);
    STDMETHOD(put_AutoAdjustHeight)(LONG value);
    STDMETHOD(get_Scrollbar)(SHORT* pValue);
    STDMETHOD(put_Scrollbar)(SHORT value);

    STDMETHOD(get_BkColor)(ULONG* pValue) override;
    STDMETHOD(put_BkColor)(ULONG value) override;
    STDMETHOD(get_FrameColor)(ULONG* pValue) override;
    STDMETHOD(put_FrameColor)(ULONG value) override;
    STDMETHOD(get_ScrollbarButtonColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollbarButtonColor)(ULONG value) override;
    STDMETHOD(get_ScrollbarBarColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollbarBarColor)(ULONG value) override;
    STDMETHOD(get_Transparent)(SHORT* pValue) override;
    STDMETHOD(put_Transparent)(SHORT value) override;
    STDMETHOD(get_ScrollPosition)(LONG* pValue) override;
    STDMETHOD(put_ScrollPosition)(LONG value) override;
    STDMETHOD(get_ScrollRange)(LONG* pValue) override;
    STDMETHOD(get_Line)(LONG* pValue) override;
    STDMETHOD(put_Line)(LONG value) override;

    /// The object rectangle less the frame, the margin and the scroll bar.
    RECT GetTextRect() const;
    /// Where the first visible line's top-left lies before the line offset.
    POINT GetTextOrigin() const;
    bool IsTransparent() const { return (m_flags & kTransparent) != 0; }
    bool IsScrollBarShown() const { return (m_flags & kScrollBarShown) != 0; }
    DWORD GetFlags() const { return m_flags; }
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetFrameColorValue() const { return m_frameColor; }
    short GetScrollBarSize() const { return m_scrollBarSize; }
    WORD GetMargin() const { return m_margin; }
    int GetAutoAdjustHeightValue() const { return m_autoAdjustHeight; }
    int GetReservedFlag() const { return m_reserved; }
    int GetUseFlashDeviceFonts() const { return m_useFlashDeviceFonts; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    void SetMargin(WORD margin) { m_margin = margin; }
    void SetScrollBarSize(short size) { m_scrollBarSize = size; }
    void SetUseFlashDeviceFonts(int value) { m_useFlashDeviceFonts = value; }
    CText* GetText() const { return m_pText; }
    /// Takes the text model, which must stand in this object's table; the old one is deleted.
    void SetText(CText* pText);
    CPx8ScrollBar* GetScrollBar() const { return m_pScrollBar.get(); }
    CTextLine* GetFirstVisibleLine() const { return m_pFirstVisible; }
    int GetLineOffset() const { return m_lineOffset; }
    int GetScrollRangeValue() const { return m_scrollRange; }
    bool IsLayoutPending() const { return m_layoutPending != 0; }

protected:
    BOOL NeedAlpha() override { return IsTransparent(); }

private:
    /// The view that shows the object's page, or null.
    CPx8View* ShownViewOfText();
    /// Made through the table with this object as owner; null when that fails.
    CText* MakeText();
    CPx8ScrollBar* MakeScrollBar();
    void DeleteScrollBar();
    /// Unlinks the hypertext objects, which their elements own, then deletes the list.
    void DeleteSubObjectList();
    /// The sum of the lines' heights; 0 without lines.
    int SumOfLineHeights() const;
    /// -1 without a text model or lines.
    int TextHeight() const;
    /// The renderer for antialiased text, with its font and its clip.
    void PrepareRenderer(CTextRender& render, const RECT& clip) const;
    /// The own surface: keyed, or with an alpha channel for antialiased text over the page.
    void DrawOwnSurface(CAdvSurface* pSurface, const POINT& offset, CPx8View* pView);
    /// The bar drawn into the strip at the right of moved; it keeps the page's strip.
    void DrawScrollBarStrip(HDC hdc, const RECT& moved);
    /// The line's characters measured on the display; blanks and tabs move x only.
    template <class F> void WalkLineCharacters(HDC hdc, CTextLine* pLine, F each);
    template <class F> HRESULT Change(F change);

    DWORD m_flags = 0x103;
    COLORREF m_bkColor = 0xD0D0D0;
    COLORREF m_frameColor = 0;
    short m_scrollBarSize = 14;
    WORD m_margin = 0;
    int m_autoAdjustHeight = 0;
    int m_reserved = 0;
    int m_useFlashDeviceFonts = 0;
    CText* m_pText = nullptr;
    std::unique_ptr<CPx8ScrollBar> m_pScrollBar;
    CTextLine* m_pFirstVisible = nullptr;
    int m_lineOffset = 0;
    int m_scrollRange = 0;
    int m_layoutPending = 0;
    CLayoutObjectList* m_pSubObjects = nullptr;
    COLORREF m_displayBkColor = 0xD0D0D0;
    COLORREF m_displayFrameColor = 0;
};
