#pragma once

#include "ComTypeInfoHolder2.h"
#include "IListboxObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "Px8ScrollBar.h"
#include "TextTypeLibrary.h"

#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/StringArray.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

#include <vector>

/// A drawn list of texts on a page with a frame, a background, one selected item in colours of
/// its own and a scroll bar when the items do not fit. The items are a list stored with the
/// object, the document's keyword or search pool, or pages that scripts, actions or the view's
/// history give.
class PX8IMPEXP_EXPORT CListboxObject
    : public IPx8DispatchImpl<CLayoutObject, IListboxObject, &IID_IListboxObject, &LIBID_DTEXTLib,
                              1, 0, CComTypeInfoHolder2<kTextTypeLibraryIndex>>,
      public CPx8TimerCallback
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0x941EE130, 0xA421, 0x11D0, {0xA0, 0x93, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    /// Where the items come from; other values give none.
    enum DataType : int {
        DataStored = 0,
        DataKeywords = 1,
        DataSearch = 2,
        DataPages = 128,
        DataHistory = 129
    };

    CListboxObject();

    BEGIN_COM_MAP(CListboxObject)
    COM_INTERFACE_ENTRY(IListboxObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Listbox"; }

    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    int ShadowSupport() override { return TRUE; }
    BOOL ResizeSupport() override { return TRUE; }
    /// Repeats a held scroll-bar arrow, every 100 ms while one is held.
    void TimerEvent(CPx8View* pView) override;
    /// Has the view repaint the object when the bar did something.
    virtual void OnScrollBar(const ScrollBarResult& result, CPx8View* pView);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 4; }
    /// Versions 0 to 4; the scroll-bar colours from version 2 on.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_BkColor)(ULONG* pValue) override;
    STDMETHOD(put_BkColor)(ULONG value) override;
    STDMETHOD(get_Color)(ULONG* pValue) override;
    STDMETHOD(put_Color)(ULONG value) override;
    STDMETHOD(get_ScrollbarButtonColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollbarButtonColor)(ULONG value) override;
    STDMETHOD(get_ScrollbarBarColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollbarBarColor)(ULONG value) override;
    STDMETHOD(get_SelectedBkColor)(ULONG* pValue) override;
    STDMETHOD(put_SelectedBkColor)(ULONG value) override;
    STDMETHOD(get_SelectedTextColor)(ULONG* pValue) override;
    STDMETHOD(put_SelectedTextColor)(ULONG value) override;
    STDMETHOD(get_TextColor)(ULONG* pValue) override;
    STDMETHOD(put_TextColor)(ULONG value) override;
    STDMETHOD(get_ScrollPosition)(LONG* pValue) override;
    STDMETHOD(put_ScrollPosition)(LONG value) override;
    /// Needs the shown page's view, as every member that changes the lists.
    STDMETHOD(Clear)() override;
    /// Only for the stored list; shown until the next Prepare.
    STDMETHOD(AddItem)(BSTR text) override;
    /// In order of the pages' descriptions, without case; a description listed once.
    STDMETHOD(AddPage)(const GUID& id) override;
    STDMETHOD(AddPageGroup)(CPageGroup* pGroup) override;
    STDMETHOD(KeepPagesOfGroup)(CPageGroup* pGroup) override;
    STDMETHOD(get_Count)(LONG* pValue) override;
    STDMETHOD(get_SelectedIndex)(LONG* pValue) override;
    STDMETHOD(put_SelectedIndex)(LONG value) override;
    /// The item, or for pages the page's name.
    STDMETHOD(get_SelectedText)(BSTR* pValue) override;
    /// Selects the item that begins with most of the text, without case.
    STDMETHOD(FindItem)(BSTR text) override;
    STDMETHOD(get_Items)(BSTR* pValue) override;
    STDMETHOD(put_Items)(BSTR value) override;

    int GetCount();
    /// Empty for a negative index; pages by their description.
    CStringEx GetItemText(int index);
    /// Both lists become the nonempty parts between the ";".
    void SetItems(const char* pszText);
    /// -1 outside the items; scrolls the selection into view when the list scrolls.
    void SetSelection(int index);
    /// The item height and the scroll bar's range and page for the rectangle's height.
    void MeasureItems(HDC hdc);

    void SetDataType(int type) { m_dataType = type; }
    int GetDataType() const { return m_dataType; }
    const CStringEx& GetFirstText() const { return m_firstText; }
    const CStringEx& GetSecondText() const { return m_secondText; }
    COLORREF GetStoredBkColor() const { return m_bkColor; }
    COLORREF GetStoredColor() const { return m_color; }
    short GetFrameWidth() const { return m_frameWidth; }
    short GetScrollbarSize() const { return m_scrollbarSize; }
    COLORREF GetStoredSelectedBkColor() const { return m_selectedBkColor; }
    COLORREF GetStoredSelectedTextColor() const { return m_selectedTextColor; }
    COLORREF GetStoredTextColor() const { return m_textColor; }
    const CStringEx& GetFont() const { return m_font; }
    WORD GetFontSize() const { return m_fontSize; }
    WORD GetFontWeight() const { return m_fontWeight; }
    BYTE GetItalic() const { return m_italic; }
    BYTE GetUnderline() const { return m_underline; }
    CPx8ScrollBar& GetScrollBar() { return m_scrollBar; }
    int GetSelection() const { return m_selection; }
    int GetItemHeight() const { return m_itemHeight; }
    bool IsScrollingNeeded() const { return m_bScrollingNeeded != 0; }
    const std::vector<GUID>& GetPageList() const { return m_pages; }
    pravex::CStringArray& GetStoredItems() { return m_storedItems; }

private:
    template <class F> void Change(F change);
    /// Runs change under the shown view's display lock; E_FAIL without a view or the lock.
    template <class F> HRESULT Locked(F change);
    HRESULT PutDisplayColor(COLORREF& display, COLORREF value);
    HRESULT AddPageLocked(const GUID& id);
    GUID PageAt(int index) const;

    int m_dataType = DataStored;
    CStringEx m_firstText;
    CStringEx m_secondText;
    COLORREF m_bkColor = 0xC0C0C0;
    COLORREF m_color = 0;
    short m_frameWidth = 1;
    short m_scrollbarSize = 14;
    COLORREF m_selectedBkColor = 0;
    COLORREF m_selectedTextColor = 0xC0C0C0;
    COLORREF m_textColor = 0;
    CStringEx m_font;
    WORD m_fontSize = 20;
    WORD m_fontWeight = 400;
    BYTE m_italic = 0;
    BYTE m_underline = 0;
    CPx8ScrollBar m_scrollBar;
    int m_selection = -1;
    int m_itemHeight = 0;
    BYTE m_bScrollingNeeded = 1;
    // As mapped for the screen or last set by a script.
    COLORREF m_displayBkColor = 0xC0C0C0;
    COLORREF m_displayColor = 0;
    COLORREF m_displayTextColor = 0;
    COLORREF m_displaySelectedBkColor = 0;
    COLORREF m_displaySelectedTextColor = 0xC0C0C0;
    pravex::CStringArray m_shownItems;
    pravex::CStringArray m_storedItems;
    std::vector<GUID> m_pages;
};
