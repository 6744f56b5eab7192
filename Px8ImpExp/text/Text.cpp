/*
 * Holds formatted text as a linked list of lines plus shared tab stops, and moves it between a
 * record stream, a keyed storage, a rich edit control and a device context. The work is done by
 * walking the lines from the head and handing each one its part. LoadM7 and ReadFromRichEdit
 * create their lines through the POM, so they build nothing without one. While drawing, the DC's
 * current position carries the place from one line to the next. The cached line count uses 0 both
 * for an empty text and for one not yet counted.
 */
#include "Text.h"

#include "HyperTextElement.h"
#include "TextRender.h"
#include "TextTabElement.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxrichedit.h>

#include <algorithm>
#include <string>

CText::CText()
{
    // Gives ten default stops: 64, 128 and so on up to 640. They stay until LoadM7, SetTabStops or
    // a stored "Tabs" entry replaces them.
    for (short stop = 64; stop <= 640; stop += 64)
        m_tabs.push_back(stop);
}

CText::~CText()
{
    CText::DeleteAll();
}

void CText::Insert(CTextLine* pAfter, CTextLine* pLine)
{
    JDList<CTextLine>::Insert(pAfter, pLine);
    ++m_nLines;
}

void CText::UnLink(CTextLine* pLine)
{
    JDList<CTextLine>::UnLink(pLine);
    --m_nLines;
}

void CText::DeleteAll()
{
    JDList<CTextLine>::DeleteAll();
    m_nLines = 0;
}

void CText::UnLinkAll()
{
    JDList<CTextLine>::UnLinkAll();
    m_nLines = 0;
}

int CText::DeleteElement(CTextLine* pLine)
{
    // Taken before the deletion, because pLine may be gone afterwards. A line of another text must
    // not lower this count.
    const bool bMine = pLine && pLine->m_pText == this;
    const int result = JDList<CTextLine>::DeleteElement(pLine);
    // The count can be 0 while lines exist, as after Load, and is then left at 0.
    if (bMine && m_nLines > 0)
        --m_nLines;
    return result;
}

void CText::Destroy()
{
    m_tabs.clear();
    DeleteAll();
    CChild::Destroy();
}

// The record holds the number of stops, the stops, then a 1 before each line and a closing 0. The
// reader therefore needs no line count.
void CText::SaveM7(CJOutStream* pStream)
{
    CJOutStreamWrapper out(pStream);
    out << static_cast<short>(m_tabs.size());
    for (short stop : m_tabs)
        out << stop;
    for (CTextLine* p = m_pHead; p; p = p->m_pNext) {
        out << static_cast<BYTE>(1);
        p->SaveM7(out);
    }
    out << static_cast<BYTE>(0);
}

void CText::LoadM7(CJInStream* pStream, WORD version)
{
    CJInStreamWrapper in(pStream);
    m_tabs.clear();
    short count = 0;
    in >> count;
    for (short i = 0; i < count; ++i) {
        short stop = 0;
        in >> stop;
        m_tabs.push_back(stop);
    }
    for (;;) {
        BYTE marker = 0;
        in >> marker;
        if (marker == 0)
            break;
        auto* pLine = GetPOM() ? dynamic_cast<CTextLine*>(
                          GetPOM()->CreateObject(CTextLine::_GetType(), ID_NULL_OBJECT))
                               : nullptr;
        if (!pLine)
            throw CHResultExcept(E_OUTOFMEMORY);
        // Linked before its fields are read, so that if the read throws, the line already belongs
        // to the text.
        AddLast(pLine);
        pLine->LoadM7(in, version);
    }
}

CStringEx CText::GetText() const
{
    CStringEx text;
    for (const CTextLine* p = m_pHead; p; p = p->m_pNext) {
        text += p->GetText();
        text += "\r";
    }
    return text;
}

int CText::GetLineCount()
{
    // Load sets only the head, the tail and a count of 0, so the first call after it walks the
    // list. For an empty text the walk ends at once.
    if (m_nLines == 0)
        for (const CTextLine* p = m_pHead; p; p = p->m_pNext)
            ++m_nLines;
    return m_nLines;
}

void CText::DeleteLine(CTextLine* pLine)
{
    if (!pLine) {
        DeleteAll();
        return;
    }
    if (!IsInList(pLine))
        return;
    // With flags 0, 1, 1 for a paragraph wrapped over three lines, deleting the first sets the
    // second to 0, so the rest stays a paragraph of its own. Without this it would read as a
    // continuation of the paragraph before. Deleting the second line changes no flag.
    if (pLine->m_autoLinefeed == 0 && pLine->m_pNext && pLine->m_pNext->m_autoLinefeed != 0)
        pLine->m_pNext->m_autoLinefeed = 0;
    DeleteElement(pLine);
}

bool CText::Save(CStorage* pStorage, bool bDeep)
{
    CChild::Save(pStorage, bDeep);
    pStorage->SaveObjectRef("First", m_pHead, false);
    pStorage->SaveObjectRef("Last", m_pTail, false);
    pStorage->Save("Tabs", static_cast<SHORT>(m_tabs.size()));
    // The keys count from 1: three stops give "Tab1", "Tab2" and "Tab3". Load builds the same
    // names.
    for (size_t i = 0; i < m_tabs.size(); ++i)
        pStorage->Save(("Tab" + std::to_string(i + 1)).c_str(), m_tabs[i]);
    if (bDeep && pStorage->GetStorageManager()) {
        for (CTextLine* p = m_pHead; p; p = p->m_pNext)
            if (CStorage* pLineStorage = pStorage->CreateStorage(p))
                p->Save(pLineStorage, true);
    }
    return true;
}

bool CText::Load(CStorage* pStorage)
{
    CChild::Load(pStorage);
    m_pHead = vault::FastCast<CTextLine>(pStorage->LoadObjectRef("First"));
    m_pTail = vault::FastCast<CTextLine>(pStorage->LoadObjectRef("Last"));
    // A list needs both ends; if either reference is missing, the text becomes empty.
    if (!m_pHead || !m_pTail)
        m_pHead = m_pTail = nullptr;
    m_nLines = 0;
    SHORT count = 0;
    // Without a "Tabs" entry the present stops stay.
    if (pStorage->Load("Tabs", count)) {
        m_tabs.clear();
        for (SHORT i = 0; i < count; ++i) {
            SHORT stop = 0;
            pStorage->Load(("Tab" + std::to_string(i + 1)).c_str(), stop);
            m_tabs.push_back(stop);
        }
    }
    return true;
}

// The comparison is strict, so text that already stands on a stop moves on: with the default
// stops, 64 gives 128 and 100 gives 128, while 640 gives 640. The first match is the nearest only
// because the stops ascend.
int CText::GetNextTabStop(int x) const
{
    for (short stop : m_tabs)
        if (stop > x)
            return stop;
    return x;
}

void CText::Draw(HDC hdc, CTextLine* pFirst, int yLimit)
{
    // With TA_UPDATECP, text output starts at the current position and advances it, which the
    // runs' Draw depends on.
    SetTextAlign(hdc, TA_BASELINE | TA_UPDATECP);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    for (CTextLine* p = pFirst ? pFirst : m_pHead; p; p = p->m_pNext) {
        p->Draw(hdc);
        POINT at{};
        GetCurrentPositionEx(hdc, &at);
        // Tested after the line is drawn, so a line that crosses the limit is still drawn.
        if (at.y > yLimit)
            break;
    }
    SelectObject(hdc, oldPen);
}

void CText::Render(CAdvSurface* pSurface, CTextRender& render, CTextLine* pFirst, int yLimit)
{
    HDC hdc = render.GetDC();
    if (!hdc)
        return;
    for (CTextLine* p = pFirst ? pFirst : m_pHead; p; p = p->m_pNext) {
        p->Render(pSurface, render);
        POINT at{};
        GetCurrentPositionEx(hdc, &at);
        if (at.y > yLimit)
            break;
    }
}

void CText::MapColors(CPx8View* pView)
{
    for (CTextLine* p = m_pHead; p; p = p->m_pNext)
        p->MapColors(pView);
}

void CText::PlaceHyperTextObjects(int, int dx, int dy, CTextLine* pFirst, int visibleHeight)
{
    if (!pFirst || !m_pHead)
        return;
    const auto hideLine = [](CTextLine* pLine) {
        for (CTextBaseElement* p = pLine->GetFirst(); p; p = p->m_pNext)
            if (p->GetKind() == CTextBaseElement::kKindHyperText)
                static_cast<CHyperTextElement*>(p)->HideObject();
    };
    CTextLine* pLine = m_pHead;
    // If pFirst is not in this text, the loop runs to the end: all objects are hidden and none is
    // placed.
    for (; pLine && pLine != pFirst; pLine = pLine->m_pNext)
        hideLine(pLine);
    int y = 0;
    for (; pLine && y < visibleHeight; pLine = pLine->m_pNext) {
        for (CTextBaseElement* p = pLine->GetFirst(); p; p = p->m_pNext) {
            auto* pLink = p->GetKind() == CTextBaseElement::kKindHyperText
                              ? static_cast<CHyperTextElement*>(p)
                              : nullptr;
            if (!pLink || !pLink->GetHyperTextObject())
                continue;
            RECT rect = pLink->GetRect(pFirst);
            OffsetRect(&rect, dx, dy);
            pLink->GetHyperTextObject()->SetRect(rect);
        }
        y += pLine->GetHeight();
    }
    for (; pLine; pLine = pLine->m_pNext)
        hideLine(pLine);
}

namespace {

int TextDisplayDpi()
{
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSX) : 96;
    if (hdc)
        DeleteDC(hdc);
    // Callers divide by this value, so it must never be 0.
    return dpi > 0 ? dpi : 96;
}

// Everything a run's own format needs; a mixed selection clears some of these.
constexpr DWORD kTextRunFormatMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_WEIGHT | CFM_SUBSCRIPT
                                     | CFM_SUPERSCRIPT | CFM_ITALIC | CFM_UNDERLINE;

// The control clears the mask bit of an attribute that varies within the selection, so a reduced
// mask reveals mixed formatting. The call leaves the control's selection at the tested range.
DWORD TextSelectionFormat(CRichEditCtrl& edit, long from, long to, CHARFORMAT2& cf)
{
    edit.SetSel(from, to);
    cf = CHARFORMAT2{};
    cf.cbSize = sizeof(cf);
    edit.GetSelectionCharFormat(cf);
    return cf.dwMask;
}

} // namespace

void CText::OrderHyperTextObjects(CLayoutObjectList* pList)
{
    if (!pList)
        return;
    CLayoutObject* pPrevious = nullptr;
    for (CTextLine* pLine = m_pHead; pLine; pLine = pLine->m_pNext)
        for (CTextBaseElement* p = pLine->GetFirst(); p; p = p->m_pNext) {
            auto* pLink = p->GetKind() == CTextBaseElement::kKindHyperText
                              ? static_cast<CHyperTextElement*>(p)
                              : nullptr;
            CLayoutObject* pObject = pLink ? pLink->GetHyperTextObject() : nullptr;
            if (!pObject)
                continue;
            // An object already in the list is taken out first, so that it is never linked twice.
            // Inserting after the previous link's object then gives text order, with objects of
            // other kinds behind.
            if (pList->IsInList(pObject))
                pList->UnLink(pObject);
            pList->Insert(pPrevious, pObject);
            pPrevious = pObject;
        }
}

void CText::ReadFromRichEdit(CRichEditCtrl& edit, int width)
{
    // Comes before the POM check, so without a POM the text ends up empty. The tab stops are kept.
    DeleteLine(nullptr);
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return;
    const int dpi = TextDisplayDpi();
    const int count = edit.GetLineCount();
    bool bContinues = false;
    for (int i = 0; i < count; ++i) {
        auto* pLine =
            dynamic_cast<CTextLine*>(pPOM->CreateObject(CTextLine::_GetType(), ID_NULL_OBJECT));
        if (!pLine)
            return;
        AddLast(pLine);
        pLine->m_autoLinefeed = bContinues ? 1 : 0;
        const long start = edit.LineIndex(i);
        // The last line has no successor to mark its end; -1 selects to the end of the text.
        const long end = i + 1 < count ? edit.LineIndex(i + 1) : -1;
        edit.SetSel(start, end);
        CString text = edit.GetSelText();
        int length = text.GetLength();
        while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
            --length;
        // A line that ends without a break was wrapped by the control or is the last one. If
        // another line follows, it belongs to the same paragraph and gets m_autoLinefeed 1.
        bContinues = length == text.GetLength();
        text = text.Left(length);

        // Reads the paragraph of the selection set above, so it must run before the format probes
        // below move that selection.
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof(pf);
        edit.GetParaFormat(pf);
        pLine->m_alignment = pf.wAlignment == PFA_RIGHT    ? CTextLine::kAlignRight
                             : pf.wAlignment == PFA_CENTER ? CTextLine::kAlignCenter
                                                           : CTextLine::kAlignLeft;

        long p = start;
        CString rest = text;
        for (;;) {
            const int tab = rest.Find('\t');
            const long e = p + (tab < 0 ? rest.GetLength() : tab);
            CHARFORMAT2 cf;
            long runEnd = e;
            if ((TextSelectionFormat(edit, p, e, cf) & kTextRunFormatMask) != kTextRunFormatMask
                && e - p > 1) {
                // Mixed formats: the run ends where the format first changes.
                const DWORD first = TextSelectionFormat(edit, p, p + 1, cf);
                // Grows the selection one character at a time until the mask changes. If p is 10,
                // e is 20 and the format changes at 15, the range 10 to 16 is the first mixed one;
                // k stops at 16 and runEnd becomes 15.
                long k = p + 2;
                while (k <= e && TextSelectionFormat(edit, p, k, cf) == first)
                    ++k;
                runEnd = k - 1;
                TextSelectionFormat(edit, p, runEnd, cf);
            }
            CTextBaseElement* pElement = nullptr;
            if (!rest.IsEmpty() && rest[0] == '\t') {
                pElement = dynamic_cast<CTextBaseElement*>(
                    pPOM->CreateObject(CTextTabElement::_GetType(), ID_NULL_OBJECT));
                // A tab at the front makes e equal to p, so the end is set here to step over
                // exactly one character.
                runEnd = p + 1;
            } else if (auto* pRun = dynamic_cast<CTextElement*>(
                           pPOM->CreateObject(CTextElement::_GetType(), ID_NULL_OBJECT))) {
                // The control measures height in twips, 1440 to the inch: 240 at 96 dpi becomes 16
                // pixels.
                pRun->Init(rest.Left(static_cast<int>(runEnd - p)).GetString(), cf.szFaceName,
                           cf.yHeight * dpi / 1440, cf.wWeight, (cf.dwEffects & CFE_ITALIC) != 0,
                           (cf.dwEffects & CFE_UNDERLINE) != 0, cf.crTextColor, cf.bCharSet,
                           cf.bPitchAndFamily, CTextElement::kNormal);
                pElement = pRun;
            }
            if (pElement)
                pLine->AddLast(pElement);
            // Also ends a blank line, which by then has received one empty run that carries the
            // font.
            if (runEnd - p >= rest.GetLength())
                break;
            rest = rest.Mid(static_cast<int>(runEnd - p));
            p = runEnd;
            if (rest.IsEmpty())
                break;
        }
        // Runs once all elements are in the line, since they determine its layout.
        pLine->Layout(width);
    }
    if (m_pTail && !m_pTail->GetFirst())
        DeleteLine(m_pTail);
}

void CText::WriteToRichEdit(CRichEditCtrl& edit)
{
    for (CTextLine* p = m_pHead; p; p = p->m_pNext)
        p->WriteToRichEdit(edit);
    const int dpi = TextDisplayDpi();
    edit.SetSel(0, -1);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_TABSTOPS;
    // The control's array holds MAX_TAB_STOPS entries; later stops are left out.
    pf.cTabCount = static_cast<SHORT>(std::min<size_t>(m_tabs.size(), MAX_TAB_STOPS));
    // Converts pixels to twips: at 96 dpi a stop at 64 becomes 960.
    for (int i = 0; i < pf.cTabCount; ++i)
        pf.rgxTabs[i] = m_tabs[static_cast<size_t>(i)] * 1440 / dpi;
    edit.SetParaFormat(pf);
    edit.SetSel(0, 0);
}
