/*
 * Draws a list of text rows with a selection and a scroll bar, and lets scripts change it.
 * m_dataType chooses where the rows come from: stored items, the document's keyword or search
 * pool, or page ids shown by their descriptions. Stored items exist twice: the stored array is
 * what gets saved, the shown array is what is drawn, and Prepare copies the first to the second.
 * The listbox's own colours are doubled in the same way, and scripts change the displayed ones. An
 * item height of 0 means that the rows must be measured before they are drawn.
 */
#include "ListboxObject.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/WordSearchPool.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Milliseconds to wait for the display mutex before Locked gives up.
constexpr DWORD kListboxLockWait = 10000;

bool ListboxIsNullId(const GUID& id)
{
    return std::memcmp(&id, &GUID_NULL, sizeof(GUID)) == 0;
}

CStringEx ListboxTextOf(BSTR value)
{
    CStringEx text;
    text.SetBSTR(value);
    return text;
}

// How many characters the two texts share from their start, without case; the terminating
// zero counts when both end together.
int ListboxSharedStart(const char* a, const char* b)
{
    int n = 0;
    for (;; ++n) {
        char ca[2] = {a[n], 0};
        char cb[2] = {b[n], 0};
        CharUpperA(ca);
        CharUpperA(cb);
        if (ca[0] != cb[0])
            return n;
        // Counting the zero lets an exact match win: "app" shares 3 with "apple" but 4 with "app".
        if (ca[0] == 0)
            return n + 1;
    }
}

} // namespace

CListboxObject::CListboxObject()
    : m_font("Arial")
    , m_scrollBar(TRUE)
{}

void CListboxObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

// Wraps a change to what is shown. The surface is invalidated after the change and before the
// property change is closed, so the next drawing picks up the new values.
template <class F> void CListboxObject::Change(F change)
{
    StartChangeProperties(nullptr);
    change();
    InvalidateObjectSurface(12);
    EndChangeProperties(nullptr);
}

// Runs the change while holding the view's display mutex. It returns E_FAIL without running the
// change when there is no view or the wait fails; a view without a mutex runs it unlocked.
template <class F> HRESULT CListboxObject::Locked(F change)
{
    CPx8View* pView = GetWindow();
    if (!pView)
        return E_FAIL;
    HANDLE hLock = pView->GetDisplayMutex();
    if (hLock) {
        const DWORD wait = WaitForSingleObject(hLock, kListboxLockWait);
        // WAIT_ABANDONED gives ownership too: the thread that held the mutex ended without
        // releasing it.
        if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
            return E_FAIL;
    }
    const HRESULT hr = change();
    if (hLock)
        ReleaseMutex(hLock);
    return hr;
}

// An index outside the pages gives the null id, so a selection of -1 can be passed as it is.
GUID CListboxObject::PageAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[index] : GUID_NULL;
}

int CListboxObject::GetCount()
{
    // A keyword or search list counts as empty while there is no document or no pool.
    switch (m_dataType) {
    case DataStored:
        return m_shownItems.GetSize();
    case DataKeywords:
    case DataSearch: {
        CPx8Document* pDocument = GetDocument();
        CWordSearchPool* pPool = !pDocument                   ? nullptr
                                 : m_dataType == DataKeywords ? pDocument->GetKeywordPool()
                                                              : pDocument->GetSearchPool();
        return pPool ? pPool->GetCount() : 0;
    }
    case DataPages:
    case DataHistory:
        return static_cast<int>(m_pages.size());
    default:
        return 0;
    }
}

// Pool words and page descriptions are looked up on each call, so the text follows the document;
// only ids are kept here for pages.
CStringEx CListboxObject::GetItemText(int index)
{
    if (index < 0)
        return CStringEx();
    switch (m_dataType) {
    case DataStored:
        return index < m_shownItems.GetSize() ? CStringEx(m_shownItems[index]) : CStringEx();
    case DataKeywords:
    case DataSearch: {
        CPx8Document* pDocument = GetDocument();
        CWordSearchPool* pPool = !pDocument                   ? nullptr
                                 : m_dataType == DataKeywords ? pDocument->GetKeywordPool()
                                                              : pDocument->GetSearchPool();
        return pPool ? pPool->GetWord(index) : CStringEx();
    }
    case DataPages:
    case DataHistory: {
        CPx8Document* pDocument = GetDocument();
        return pDocument ? pDocument->GetPageManager().GetPageDescription(PageAt(index))
                         : CStringEx();
    }
    default:
        return CStringEx();
    }
}

// Replaces both the stored and the shown items from a text separated by semicolons. Empty parts
// are dropped: "a;;b;" gives the two items a and b. A null text gives an empty list.
void CListboxObject::SetItems(const char* pszText)
{
    m_storedItems.Destroy();
    m_shownItems.Destroy();
    const std::string text = pszText ? pszText : "";
    size_t start = 0;
    // start can equal the size when the text is empty or ends in a semicolon. That last part is
    // empty, and end + 1 then ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const std::string part = text.substr(start, end - start);
            m_storedItems.InsertAt(m_storedItems.GetSize(), part.c_str());
            m_shownItems.InsertAt(m_shownItems.GetSize(), part.c_str());
        }
        start = end + 1;
    }
}

void CListboxObject::SetSelection(int index)
{
    // An index outside the rows clears the selection and leaves the scroll position alone.
    if (index < 0 || index >= GetCount()) {
        m_selection = -1;
        return;
    }
    m_selection = index;
    if (!m_bScrollingNeeded)
        return;
    if (m_selection < m_scrollBar.GetPosition())
        m_scrollBar.SetPosition(m_selection);
    // The rows position .. position + page - 1 show: a selection on the row after them scrolls.
    const int page = m_scrollBar.GetPage();
    // With a page of 5 rows at position 0, selecting index 7 moves the position to 3, so that rows
    // 3 to 7 show.
    if (m_selection >= m_scrollBar.GetPosition() + page)
        m_scrollBar.SetPosition(m_selection - page + 1);
}

// Works out the row height from the font and, from that, whether the list needs to scroll. It ends
// by scrolling back to the top, so each new measuring loses the scroll position.
void CListboxObject::MeasureItems(HDC hdc)
{
    // A negative height asks GDI for the size of the characters themselves, not of their cell.
    HFONT hFont = CreateFontA(-static_cast<int>(m_fontSize), 0, 0, 0, m_fontWeight, m_italic,
                              m_underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, m_font.c_str());
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    SIZE size = {0, 0};
    // The tallest capital, the lowest descenders: "M", "A" with ring, "j", "y", "i", "L".
    GetTextExtentPoint32A(hdc, "M\xC5jyiL", 6, &size);
    // The font must be out of the device context before it can be deleted.
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    // A font that measures nothing still gives rows that can be counted.
    m_itemHeight = size.cy > 0 ? size.cy : 1;
    const int count = GetCount();
    const RECT& rect = GetRect();
    // Only whole rows count. A box 100 high with rows of 16 shows 6 of them; with 20 items the
    // range becomes 14, the position at which the last 6 items show.
    const int visible = (rect.bottom - rect.top) / m_itemHeight;
    if (visible < count) {
        m_bScrollingNeeded = 1;
        m_scrollBar.SetRange(count - visible);
        m_scrollBar.SetPage(visible);
    } else {
        m_bScrollingNeeded = 0;
        m_scrollBar.SetRange(1);
    }
    m_scrollBar.SetPosition(0);
}

// Draws the frame and background, then the rows from the scroll position down, then the scroll
// bar. pOffset moves the page rectangle to its place on the surface.
void CListboxObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                              CPx8View*, DRAWCONTEXT)
{
    if (!pSurface)
        return;
    RECT rect = GetRect();
    if (pOffset)
        OffsetRect(&rect, pOffset->x, pOffset->y);
    CSurfaceDC dc(pSurface, pClip);
    HDC hdc = dc.GetHDC();
    if (!hdc)
        return;
    // Happens only when the rows have changed since the last measuring. MeasureItems leaves a
    // height of at least 1, so it does not run again on each drawing.
    if (m_itemHeight == 0)
        MeasureItems(hdc);

    // PS_INSIDEFRAME keeps a thick frame within the rectangle, so shrinking by the frame width
    // below leaves just the space for the rows.
    HPEN hPen = CreatePen(PS_INSIDEFRAME, m_frameWidth, m_displayColor);
    HBRUSH hBrush = CreateSolidBrush(m_displayBkColor);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);
    Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hPen);
    DeleteObject(hBrush);

    RECT area = rect;
    InflateRect(&area, -m_frameWidth, -m_frameWidth);
    if (m_bScrollingNeeded)
        area.right -= m_scrollbarSize;
    // RestoreDC undoes the clipping, alignment, background mode and text colour set from here on.
    // The scroll bar lies outside the row area and would otherwise be clipped away.
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    SetTextAlign(hdc, TA_LEFT);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, m_displayTextColor);
    HFONT hFont = CreateFontA(-static_cast<int>(m_fontSize), 0, 0, 0, m_fontWeight, m_italic,
                              m_underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, m_font.c_str());
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    HBRUSH hSelected = CreateSolidBrush(m_displaySelectedBkColor);
    const int count = GetCount();
    int y = area.top;
    // The last row may stick out at the bottom; the clip region cuts it off.
    for (int i = m_scrollBar.GetPosition(); i < count && y < rect.bottom - m_frameWidth; ++i) {
        CStringEx text = GetItemText(i);
        // Keywords, search words and page descriptions are drawn with a capital first letter,
        // stored items as they are. An empty text has no first character to change.
        if (m_dataType != DataStored && !text.IsEmpty()) {
            char first[2] = {text.c_str()[0], 0};
            CharUpperBuffA(first, 1);
            text.SetAt(0, first[0]);
        }
        if (i == m_selection) {
            const RECT row = {area.left, y, area.right, y + m_itemHeight};
            FillRect(hdc, &row, hSelected);
            SetTextColor(hdc, m_displaySelectedTextColor);
            TextOutA(hdc, area.left + 2, y, text.c_str(), text.GetLength());
            // Set back at once, or the rows below would be drawn in the selected text colour.
            SetTextColor(hdc, m_displayTextColor);
        } else {
            TextOutA(hdc, area.left + 2, y, text.c_str(), text.GetLength());
        }
        y += m_itemHeight;
    }
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
    DeleteObject(hSelected);
    RestoreDC(hdc, saved);

    if (m_bScrollingNeeded) {
        // The bar keeps page coordinates for the mouse; it draws where the page is drawn.
        const RECT& page = GetRect();
        RECT bar = {page.right - m_scrollbarSize, page.top, page.right, page.bottom};
        if (pOffset)
            OffsetRect(&bar, pOffset->x, pOffset->y);
        m_scrollBar.SetBarRect(bar);
        m_scrollBar.DrawBar(hdc);
        m_scrollBar.SetBarRect({page.right - m_scrollbarSize, page.top, page.right, page.bottom});
    }
    dc.Release();
}

// Builds the rows afresh from their source. Items that scripts added or cleared are reset, because
// the shown items are copied from the stored ones again. A page list starts out empty and is
// filled through AddPage, while a history list is read here.
BOOL CListboxObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_pages.clear();
    m_shownItems.Destroy();
    if (m_dataType == DataStored) {
        for (int i = 0; i < m_storedItems.GetSize(); ++i)
            m_shownItems.InsertAt(i, m_storedItems[i]);
    } else if (m_dataType == DataHistory && GetDocument() && pView) {
        // The view's history ends at the first null id.
        for (int n = 0;; ++n) {
            const GUID id = pView->GetHistory(n);
            if (ListboxIsNullId(id))
                break;
            m_pages.push_back(id);
        }
    }
    m_selection = -1;
    // Other items: measured again before they are drawn.
    m_itemHeight = 0;
    return 1;
}

BOOL CListboxObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    m_selection = -1;
    m_pages.clear();
    return 1;
}

BOOL CListboxObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    CLayoutObject::PrepareForScreen(pView, pPrimary);
    m_scrollBar.MapColors(pView);
    const DWORD stored[5] = {m_bkColor, m_color, m_textColor, m_selectedBkColor,
                             m_selectedTextColor};
    // Starts as a copy of the stored colours, so that without a view they are shown unmapped. The
    // order of the five entries must match the assignments below, which also replace colours set
    // by scripts.
    DWORD shown[5] = {m_bkColor, m_color, m_textColor, m_selectedBkColor, m_selectedTextColor};
    if (pView)
        pView->MapColor(shown, stored, 5, 0);
    m_displayBkColor = shown[0];
    m_displayColor = shown[1];
    m_displayTextColor = shown[2];
    m_displaySelectedBkColor = shown[3];
    m_displaySelectedTextColor = shown[4];
    // Measuring on the screen's device context makes the row height and scroll range known before
    // the first drawing.
    if (HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
        MeasureItems(hdc);
        DeleteDC(hdc);
    }
    return 1;
}

void CListboxObject::OnScrollBar(const ScrollBarResult& result, CPx8View* pView)
{
    if (result.action != ScrollBarResult::kNone && pView)
        pView->InvalidateObject(this, 1);
}

void CListboxObject::TimerEvent(CPx8View* pView)
{
    if (!pView)
        return;
    ScrollBarResult result;
    m_scrollBar.OnRepeatTimer(result, nullptr);
    OnScrollBar(result, pView);
    // Only a held arrow repeats: once it is let go the timer is not made again.
    if (m_scrollBar.GetPressed() & (CPx8ScrollBar::kFirstHeld | CPx8ScrollBar::kSecondPressed))
        pView->CreateTimer(this, 100, 0);
    pView->InvalidateObject(this, 1);
    InvalidateObjectSurface(12);
}

bool CListboxObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    // The stored colours are written, not the displayed ones, so what scripts set stays out of the
    // storage. The scroll bar has only one set of colours, so a script's change to those is
    // written.
    pStorage->Save("DataType", m_dataType);
    pStorage->Save("BkColor", static_cast<DWORD>(m_bkColor));
    pStorage->Save("Color", static_cast<DWORD>(m_color));
    pStorage->Save("FrameWidth", m_frameWidth);
    pStorage->Save("SelectedBkColor", static_cast<DWORD>(m_selectedBkColor));
    pStorage->Save("SelectedTextColor", static_cast<DWORD>(m_selectedTextColor));
    pStorage->Save("TextColor", static_cast<DWORD>(m_textColor));
    pStorage->Save("Font", m_font.c_str());
    pStorage->Save("FontSize", m_fontSize);
    pStorage->Save("FontWeight", m_fontWeight);
    pStorage->Save("Italic", m_italic);
    pStorage->Save("Underline", m_underline);
    pStorage->Save("ScrollbarSize", m_scrollbarSize);
    pStorage->Save("ScrollbarButtonColor", static_cast<DWORD>(m_scrollBar.GetButtonColor()));
    pStorage->Save("ScrollbarPaperColor", static_cast<DWORD>(m_scrollBar.GetPaperColor()));
    pStorage->Save("ScrollbarBarColor", static_cast<DWORD>(m_scrollBar.GetBarColor()));
    // Only the stored items are written, so rows added with AddItem are not kept. get_Items hands
    // over a string that has to be freed here.
    BSTR items = nullptr;
    get_Items(&items);
    const CStringEx data = ListboxTextOf(items);
    SysFreeString(items);
    pStorage->Save("Data", data.c_str());
    return true;
}

bool CListboxObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    // Reads into a DWORD and writes the field only when the entry was found, so a missing colour
    // keeps its present value.
    const auto colour = [pStorage](const char* pszName, COLORREF& field) {
        DWORD value = field;
        if (pStorage->Load(pszName, value))
            field = value;
    };
    pStorage->Load("DataType", m_dataType);
    colour("BkColor", m_bkColor);
    colour("Color", m_color);
    pStorage->Load("FrameWidth", m_frameWidth);
    colour("SelectedBkColor", m_selectedBkColor);
    colour("SelectedTextColor", m_selectedTextColor);
    colour("TextColor", m_textColor);
    CString text;
    if (pStorage->Load("Font", text))
        m_font = text.GetString();
    pStorage->Load("FontSize", m_fontSize);
    pStorage->Load("FontWeight", m_fontWeight);
    pStorage->Load("Italic", m_italic);
    pStorage->Load("Underline", m_underline);
    pStorage->Load("ScrollbarSize", m_scrollbarSize);
    // A colour missing from the storage keeps the bar's own.
    DWORD barColour = 0;
    if (pStorage->Load("ScrollbarButtonColor", barColour))
        m_scrollBar.SetButtonColor(barColour);
    if (pStorage->Load("ScrollbarPaperColor", barColour))
        m_scrollBar.SetPaperColor(barColour);
    if (pStorage->Load("ScrollbarBarColor", barColour))
        m_scrollBar.SetBarColor(barColour);
    // The text may still hold the font name, which could otherwise become an item when the storage
    // has no "Data".
    text.Empty();
    pStorage->Load("Data", text);
    SetItems(text.GetString());
    // The displayed colours equal the stored ones until PrepareForScreen maps them for the view.
    m_displayBkColor = m_bkColor;
    m_displayColor = m_color;
    m_displayTextColor = m_textColor;
    m_displaySelectedBkColor = m_selectedBkColor;
    m_displaySelectedTextColor = m_selectedTextColor;
    return true;
}

// Reads the fields in the order SaveM7Plug writes them. They carry no names in the stream, so both
// methods must change together. Returns 1, or the error code when reading fails.
int CListboxObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    int result = 1;
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        short type = 0;
        in >> type;
        m_dataType = type;
        DWORD bk = 0;
        DWORD frame = 0;
        DWORD selectedBk = 0;
        DWORD selectedText = 0;
        DWORD textColor = 0;
        in >> m_firstText >> m_secondText >> bk;
        m_bkColor = bk;
        in >> frame;
        m_color = frame;
        in >> m_frameWidth >> m_scrollbarSize >> selectedBk;
        m_selectedBkColor = selectedBk;
        in >> selectedText;
        m_selectedTextColor = selectedText;
        in >> textColor;
        m_textColor = textColor;
        in >> m_font >> m_fontSize >> m_fontWeight >> m_italic >> m_underline;
        // The item array has its own format number: version 3 reads format 2, version 4 reads
        // format 3, and other versions read format 1. Only the stored items are filled; Prepare
        // copies them to the shown ones.
        m_storedItems.LoadFromStream(in, version == 3 ? 2 : version == 4 ? 3 : 1);
        // Version 1 has no scroll bar colours, so the bar keeps its own. The bar's frame colour is
        // not in the record and is taken from the listbox's frame.
        if (version > 1) {
            DWORD button = 0;
            DWORD paper = 0;
            DWORD bar = 0;
            in >> button >> paper >> bar;
            m_scrollBar.SetButtonColor(button);
            m_scrollBar.SetPaperColor(paper);
            m_scrollBar.SetBarColor(bar);
            m_scrollBar.SetFrameColor(m_color);
        }
    } catch (const CHResultExcept& e) {
        result = e.m_hr;
    } catch (const pravex::CStringArray::XArray&) {
        result = E_FAIL;
    }
    // Runs after a failure too, so the displayed colours match whatever was read before it.
    m_displayBkColor = m_bkColor;
    m_displayColor = m_color;
    m_displayTextColor = m_textColor;
    m_displaySelectedBkColor = m_selectedBkColor;
    m_displaySelectedTextColor = m_selectedTextColor;
    return result;
}

int CListboxObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // The record keeps the rectangle and the data type as 16-bit values, so the coordinates
        // must fit in that range.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom)
            << static_cast<short>(m_dataType) << m_firstText << m_secondText
            << static_cast<DWORD>(m_bkColor) << static_cast<DWORD>(m_color) << m_frameWidth
            << m_scrollbarSize << static_cast<DWORD>(m_selectedBkColor)
            << static_cast<DWORD>(m_selectedTextColor) << static_cast<DWORD>(m_textColor) << m_font
            << m_fontSize << m_fontWeight << m_italic << m_underline;
        m_storedItems.SaveToStream(out);
        // LoadM7Plug expects these three only from version 2 on.
        out << static_cast<DWORD>(m_scrollBar.GetButtonColor())
            << static_cast<DWORD>(m_scrollBar.GetPaperColor())
            << static_cast<DWORD>(m_scrollBar.GetBarColor());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Changes only what is shown. The stored colour stays as it was, so Save does not write the new
// value and PrepareForScreen replaces it. An equal value causes no redraw.
HRESULT CListboxObject::PutDisplayColor(COLORREF& display, COLORREF value)
{
    // Compared with what is shown, so that a script can set the stored colour back.
    if (value != display)
        Change([&] { display = value; });
    return S_OK;
}

HRESULT CListboxObject::get_BkColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayBkColor;
    return S_OK;
}

HRESULT CListboxObject::put_BkColor(ULONG value)
{
    return PutDisplayColor(m_displayBkColor, value);
}

HRESULT CListboxObject::get_Color(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayColor;
    return S_OK;
}

HRESULT CListboxObject::put_Color(ULONG value)
{
    return PutDisplayColor(m_displayColor, value);
}

HRESULT CListboxObject::get_ScrollbarButtonColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_scrollBar.GetButtonColor();
    return S_OK;
}

HRESULT CListboxObject::put_ScrollbarButtonColor(ULONG value)
{
    // The scroll bar's colours have no separate displayed copy: the bar's own value changes, and
    // Save writes that one.
    if (value != m_scrollBar.GetButtonColor())
        Change([&] { m_scrollBar.SetButtonColor(value); });
    return S_OK;
}

HRESULT CListboxObject::get_ScrollbarBarColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_scrollBar.GetBarColor();
    return S_OK;
}

HRESULT CListboxObject::put_ScrollbarBarColor(ULONG value)
{
    if (value != m_scrollBar.GetBarColor())
        Change([&] { m_scrollBar.SetBarColor(value); });
    return S_OK;
}

HRESULT CListboxObject::get_SelectedBkColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displaySelectedBkColor;
    return S_OK;
}

HRESULT CListboxObject::put_SelectedBkColor(ULONG value)
{
    return PutDisplayColor(m_displaySelectedBkColor, value);
}

HRESULT CListboxObject::get_SelectedTextColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displaySelectedTextColor;
    return S_OK;
}

HRESULT CListboxObject::put_SelectedTextColor(ULONG value)
{
    return PutDisplayColor(m_displaySelectedTextColor, value);
}

HRESULT CListboxObject::get_TextColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayTextColor;
    return S_OK;
}

HRESULT CListboxObject::put_TextColor(ULONG value)
{
    return PutDisplayColor(m_displayTextColor, value);
}

HRESULT CListboxObject::get_ScrollPosition(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_scrollBar.GetPosition();
    return S_OK;
}

HRESULT CListboxObject::put_ScrollPosition(LONG value)
{
    Change([&] { m_scrollBar.SetPosition(value); });
    return S_OK;
}

// Empties what is shown but leaves the stored items, so the next Prepare brings them back. Keyword
// and search rows come from the document's pools, so for those only the selection goes.
HRESULT CListboxObject::Clear()
{
    return Locked([this] {
        Change([this] {
            m_shownItems.Destroy();
            m_pages.clear();
            m_selection = -1;
        });
        return S_OK;
    });
}

// Adds to the shown items only: the row is gone after the next Prepare, and get_Items does not
// return it. Lists with another source refuse it.
HRESULT CListboxObject::AddItem(BSTR text)
{
    if (m_dataType != DataStored)
        return E_FAIL;
    const CStringEx item = ListboxTextOf(text);
    return Locked([&] {
        Change([&] {
            m_shownItems.InsertAt(m_shownItems.GetSize(), item.c_str());
            // One more row may make scrolling necessary, so the next drawing measures again.
            m_itemHeight = 0;
        });
        return S_OK;
    });
}

// Inserts the page at its place in the order of descriptions, without regard to case. It needs a
// document and the display mutex, both of which AddPage sees to.
HRESULT CListboxObject::AddPageLocked(const GUID& id)
{
    CPageManager& pages = GetDocument()->GetPageManager();
    const CStringEx description = pages.GetPageDescription(id);
    int low = 0;
    int high = static_cast<int>(m_pages.size());
    // Binary search for the first description that is not smaller. With Apple, Cherry and Melon
    // listed, adding Banana compares with Cherry, then Apple, and ends with low at 1.
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order =
            lstrcmpiA(pages.GetPageDescription(m_pages[middle]).c_str(), description.c_str());
        // Pages with equal descriptions count as one: the second is not added, and the call still
        // succeeds.
        if (order == 0)
            return S_OK;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    m_pages.insert(m_pages.begin() + low, id);
    m_itemHeight = 0;
    InvalidateObjectSurface(12);
    return S_OK;
}

HRESULT CListboxObject::AddPage(const GUID& id)
{
    if (m_dataType < DataPages || !GetDocument())
        return E_FAIL;
    // A page with an empty description is refused, as it would show as a blank row.
    if (GetDocument()->GetPageManager().GetPageDescription(id).IsEmpty())
        return E_FAIL;
    return Locked([&] { return AddPageLocked(id); });
}

HRESULT CListboxObject::AddPageGroup(CPageGroup* pGroup)
{
    if (!pGroup)
        return E_INVALIDARG;
    for (int i = 0;; ++i) {
        const GUID id = pGroup->GetPageIdAtIndex(i);
        if (ListboxIsNullId(id))
            break;
        // The result is not looked at: a page that cannot be added is skipped and the others still
        // go in.
        AddPage(id);
    }
    InvalidateObjectSurface(12);
    return S_OK;
}

HRESULT CListboxObject::KeepPagesOfGroup(CPageGroup* pGroup)
{
    if (!pGroup)
        return E_INVALIDARG;
    return Locked([&] {
        std::erase_if(m_pages, [pGroup](const GUID& id) { return !pGroup->IsInGroup(id); });
        // Fewer rows may no longer need the scroll bar, so they are measured again before the next
        // drawing.
        m_itemHeight = 0;
        return S_OK;
    });
}

HRESULT CListboxObject::get_Count(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetCount();
    return S_OK;
}

HRESULT CListboxObject::get_SelectedIndex(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_selection;
    return S_OK;
}

HRESULT CListboxObject::put_SelectedIndex(LONG value)
{
    // An index outside the rows clears the selection, which get_SelectedIndex then reports as -1.
    Change([&] { SetSelection(value); });
    return S_OK;
}

// Page lists draw descriptions but give the page's name here. Without a selection the text is
// empty. The caller owns the returned string.
HRESULT CListboxObject::get_SelectedText(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    CStringEx text;
    if (m_selection >= 0) {
        if (m_dataType < DataPages)
            text = GetItemText(m_selection);
        else if (CPx8Document* pDocument = GetDocument())
            text = pDocument->GetPageManager().GetPageName(PageAt(m_selection));
    }
    *pValue = CString(text.c_str()).AllocSysString();
    return S_OK;
}

// Selects the row that shares the longest start with the text. For "apr", the rows "apple" and
// "apricot" score 2 and 3, so the second is selected. Only a higher score replaces the best so
// far, so the first of equal rows wins; when no row shares even one character, the selection is
// cleared.
HRESULT CListboxObject::FindItem(BSTR value)
{
    const CStringEx wanted = ListboxTextOf(value);
    int found = -1;
    int best = 0;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const int shared = ListboxSharedStart(GetItemText(i).c_str(), wanted.c_str());
        if (shared > best) {
            best = shared;
            found = i;
        }
    }
    if (found != m_selection)
        Change([&] { SetSelection(found); });
    return S_OK;
}

// Each item is followed by a semicolon, the last one too: a and b give "a;b;". SetItems drops the
// empty part after it, so the text can be read back.
HRESULT CListboxObject::get_Items(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    std::string items;
    for (int i = 0; i < m_storedItems.GetSize(); ++i) {
        const char* pszItem = m_storedItems[i];
        items += pszItem ? pszItem : "";
        items += ';';
    }
    *pValue = CString(items.c_str()).AllocSysString();
    return S_OK;
}

// Unlike AddItem, this replaces the stored items as well, so Save writes the new ones.
HRESULT CListboxObject::put_Items(BSTR value)
{
    const CStringEx text = ListboxTextOf(value);
    Change([&] { SetItems(text.c_str()); });
    return S_OK;
}
