/*
 * Holds one line as a linked list of elements and measures, draws, stores and exports it by
 * passing the call along that list. Layout sets the ascent, descent and x offset that Draw and
 * Render read, so a line whose elements changed needs Layout first. While drawing, the place is
 * kept in the device context's current position: the line puts it on the baseline, and the
 * elements move it on. The hooks keep the owner text and the neighbour links in step with the list
 * that holds the line.
 */
#include "TextLine.h"

#include "HyperTextElement.h"
#include "Text.h"
#include "TextElement.h"
#include "TextRender.h"
#include "TextTabElement.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxrichedit.h>

#include <algorithm>

CTextLine::~CTextLine()
{
    DeleteAll();
}

void CTextLine::InsertHook(pravex::JDList<CTextLine>* pList)
{
    // The cast is unchecked, so the list must be a CText; a line put into another kind of list
    // would get a wrong owner.
    m_pText = static_cast<CText*>(pList);
}

void CTextLine::UnLinkHook(pravex::JDList<CTextLine>*)
{
    m_pText = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

int CTextLine::DeleteHook(pravex::JDList<CTextLine>*)
{
    // Cleared before Delete: with m_pText null, a Destroy that follows skips UnLink and the line
    // is not taken out of its list twice.
    m_pText = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
    Delete();
    return 1;
}

void CTextLine::Destroy()
{
    if (m_pText)
        m_pText->UnLink(this);
    DeleteAll();
    CPersistentObject::Destroy();
}

void CTextLine::SaveM7(CJOutStreamWrapper& out)
{
    out << m_ascent << m_descent << m_space << m_xOffset << static_cast<BYTE>(m_autoLinefeed)
        << m_alignment;
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext) {
        BYTE kind = p->GetKind();
        // A hyper text element without its object is tagged as plain text, so LoadM7 creates a
        // CTextElement for it, which must be able to read the data written here.
        auto* pLink = dynamic_cast<CHyperTextElement*>(p);
        if (pLink && !pLink->GetHyperTextObject())
            kind = CTextBaseElement::kKindText;
        out << kind;
        p->SaveM7(out);
    }
    // Ends the element list for LoadM7, so 0 cannot serve as an element kind.
    out << static_cast<BYTE>(0);
}

void CTextLine::LoadM7(CJInStreamWrapper& in, WORD version)
{
    // An int in the class but one byte in the stream, hence the local. Order and sizes must match
    // SaveM7, or everything read after this shifts.
    BYTE autoLinefeed = 0;
    in >> m_ascent >> m_descent >> m_space >> m_xOffset >> autoLinefeed >> m_alignment;
    m_autoLinefeed = autoLinefeed;
    m_space = 0;
    for (;;) {
        BYTE kind = 0;
        in >> kind;
        if (kind == 0)
            break;
        const char* pszType = nullptr;
        switch (kind) {
        case CTextBaseElement::kKindText:
            pszType = CTextElement::_GetType();
            break;
        case CTextBaseElement::kKindTab:
            pszType = CTextTabElement::_GetType();
            break;
        case CTextBaseElement::kKindHyperText:
            pszType = CHyperTextElement::_GetType();
            break;
        default:
            throw CHResultExcept(E_FAIL);
        }
        auto* pElement =
            GetPOM()
                ? dynamic_cast<CTextBaseElement*>(GetPOM()->CreateObject(pszType, ID_NULL_OBJECT))
                : nullptr;
        // A missing POM, a failed creation and an object of another class all end here.
        if (!pElement)
            throw CHResultExcept(E_OUTOFMEMORY);
        // Linked before it loads: if LoadM7 throws, the line already holds the element and
        // DeleteAll disposes of it.
        AddLast(pElement);
        pElement->LoadM7(in, version);
    }
}

// Adds up heights until it meets this line: after lines of 16 and 20 the third is at 36. It also
// gives 0 without an owner text or when this line does not follow pFrom, so 0 does not prove that
// this is the first line.
int CTextLine::GetYOffset(const CTextLine* pFrom) const
{
    if (!m_pText)
        return 0;
    if (!pFrom)
        pFrom = m_pText->GetFirst();
    int y = 0;
    for (const CTextLine* p = pFrom; p; p = p->m_pNext) {
        if (p == this)
            return y;
        y += p->GetHeight();
    }
    return 0;
}

// Takes element lengths off the position until the rest fits. With lengths 3 and 4, position 5 is
// the second element at offset 2; position 3 is the first at offset 3, or the second at 0 with
// bPreferNext. Position 8 gives null and leaves offset at 8.
CTextBaseElement* CTextLine::FindElementAtChar(int position, int& offset, BOOL bPreferNext)
{
    offset = position;
    int remaining = position;
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext) {
        const int length = p->GetLength();
        if (length >= remaining) {
            if (remaining == length && bPreferNext && p->m_pNext) {
                offset = 0;
                return p->m_pNext;
            }
            offset = remaining;
            return p;
        }
        remaining -= length;
    }
    return nullptr;
}

CStringEx CTextLine::GetText() const
{
    CStringEx text;
    for (const CTextBaseElement* p = m_pHead; p; p = p->m_pNext) {
        if (const auto* pRun = dynamic_cast<const CTextElement*>(p))
            text += pRun->GetText();
        else if (p->GetKind() == CTextBaseElement::kKindTab)
            text += "\t";
    }
    return text;
}

// A line without elements is blank. A tab element is passed over, but a tab character inside a run
// is not a space and makes the line non-blank.
BOOL CTextLine::IsBlank() const
{
    for (const CTextBaseElement* p = m_pHead; p; p = p->m_pNext) {
        const auto* pRun = dynamic_cast<const CTextElement*>(p);
        if (!pRun)
            continue;
        const CStringEx& text = pRun->GetText();
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] != ' ')
                return FALSE;
    }
    return TRUE;
}

bool CTextLine::Save(CStorage* pStorage, bool bDeep)
{
    // The links are stored as references; the elements' own data follows just for a deep save with
    // a storage manager.
    pStorage->SaveObjectRef("Pre", m_pPrev, false);
    pStorage->SaveObjectRef("Next", m_pNext, false);
    pStorage->SaveObjectRef("First", m_pHead, false);
    pStorage->SaveObjectRef("Last", m_pTail, false);
    pStorage->SaveObjectRef("Text", m_pText, false);
    pStorage->Save("Ascent", m_ascent);
    pStorage->Save("Descent", m_descent);
    pStorage->Save("Space", m_space);
    pStorage->Save("Xoffset", m_xOffset);
    pStorage->Save("AutoLinefeed", static_cast<LONG>(m_autoLinefeed));
    pStorage->Save("Alignment", m_alignment);
    if (bDeep && pStorage->GetStorageManager()) {
        for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext)
            if (CStorage* pElementStorage = pStorage->CreateStorage(p))
                p->Save(pElementStorage, true);
    }
    return true;
}

bool CTextLine::Load(CStorage* pStorage)
{
    m_pPrev = vault::FastCast<CTextLine>(pStorage->LoadObjectRef("Pre"));
    m_pNext = vault::FastCast<CTextLine>(pStorage->LoadObjectRef("Next"));
    m_pHead = vault::FastCast<CTextBaseElement>(pStorage->LoadObjectRef("First"));
    m_pTail = vault::FastCast<CTextBaseElement>(pStorage->LoadObjectRef("Last"));
    // A list with one end missing could not be walked or extended, so the line loads as empty.
    if (!m_pHead || !m_pTail)
        m_pHead = m_pTail = nullptr;
    m_pText = vault::FastCast<CText>(pStorage->LoadObjectRef("Text"));
    pStorage->Load("Ascent", m_ascent);
    pStorage->Load("Descent", m_descent);
    pStorage->Load("Space", m_space);
    pStorage->Load("Xoffset", m_xOffset);
    // Preset with the present value and copied back only if the entry loads.
    LONG autoLinefeed = m_autoLinefeed;
    if (pStorage->Load("AutoLinefeed", autoLinefeed))
        m_autoLinefeed = autoLinefeed;
    pStorage->Load("Alignment", m_alignment);
    return true;
}

void CTextLine::Layout(int width)
{
    m_ascent = 0;
    m_descent = 0;
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    int total = 0;
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext) {
        m_ascent = std::max(m_ascent, p->GetAscent());
        m_descent = std::max(m_descent, p->GetDescent());
        // The x reached so far is passed in because a tab's width depends on where it starts.
        total += p->Measure(hdc, total);
    }
    DeleteDC(hdc);
    // Width 200 with 150 of text gives an offset of 50 for right and 25 for centre. Text wider
    // than the line gives a negative offset: 100 with 150, centred, is -25. An unknown alignment
    // keeps the old offset.
    switch (m_alignment) {
    case kAlignLeft:
        m_xOffset = 0;
        break;
    case kAlignRight:
        m_xOffset = static_cast<short>(width - total);
        break;
    case kAlignCenter:
        m_xOffset = static_cast<short>((width - total) / 2);
        break;
    default:
        break;
    }
}

void CTextLine::Draw(HDC hdc)
{
    POINT at{};
    GetCurrentPositionEx(hdc, &at);
    const int height = GetHeight();
    const bool opaque = GetBkMode(hdc) == OPAQUE;
    // In opaque mode the gap that the offset leaves before the text is painted with the context's
    // own pen and brush.
    if (m_xOffset != 0 && opaque)
        Rectangle(hdc, at.x - 1, at.y - 1, at.x + m_xOffset + 2, at.y + height + 2);
    MoveToEx(hdc, at.x + m_xOffset, at.y + m_ascent, nullptr);
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext)
        p->Draw(hdc);
    if (opaque) {
        // The strip after the text begins where the elements left the current position, so their
        // Draw must leave it at their right end.
        POINT end{};
        GetCurrentPositionEx(hdc, &end);
        Rectangle(hdc, end.x, at.y - 1, 8888, at.y + height + 2);
    }
    MoveToEx(hdc, at.x, at.y + height, nullptr);
}

void CTextLine::Render(CAdvSurface* pSurface, CTextRender& render)
{
    // The position is tracked in the renderer's context, while pSurface is just handed on to the
    // elements.
    HDC hdc = render.GetDC();
    if (!hdc)
        return;
    POINT at{};
    GetCurrentPositionEx(hdc, &at);
    MoveToEx(hdc, at.x + m_xOffset, at.y + m_ascent, nullptr);
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext)
        p->Render(pSurface, render);
    MoveToEx(hdc, at.x, at.y + GetHeight(), nullptr);
}

void CTextLine::MapColors(CPx8View* pView)
{
    // Lines read from storage may lack their backward links.
    if (m_pText && m_pText->GetFirst() == this) {
        // The first line relinks the whole chain in one walk: of three unlinked lines the second
        // gets the first as its predecessor and the third the second. The walk stops at a line
        // that already has a link, which in an intact chain is the second.
        CTextLine* pBefore = nullptr;
        for (CTextLine* p = this; p; p = p->m_pNext) {
            if (p->m_pPrev)
                break;
            p->m_pPrev = pBefore;
            pBefore = p;
        }
    }
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext)
        p->MapColors(pView);
}

void CTextLine::WriteToRichEdit(CRichEditCtrl& edit)
{
    long start = 0;
    long end = 0;
    edit.GetSel(start, end);
    for (CTextBaseElement* p = m_pHead; p; p = p->m_pNext)
        p->WriteToRichEdit(edit);
    // The last line has no next one and so adds no break.
    if (m_pNext && m_pNext->m_autoLinefeed == 0)
        edit.ReplaceSel("\r", FALSE);
    // The selection runs from the old start to the end of the control, so the paragraph format
    // reaches just this line if the caret was at the end before.
    edit.SetSel(start, -1);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    // The masked fields left at zero reset indents and spacing; a field outside the mask would
    // keep its old value.
    pf.dwMask = PFM_OFFSETINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_SPACEBEFORE
                | PFM_SPACEAFTER | PFM_LINESPACING;
    pf.wAlignment = m_alignment == kAlignRight    ? PFA_RIGHT
                    : m_alignment == kAlignCenter ? PFA_CENTER
                                                  : PFA_LEFT;
    edit.SetParaFormat(pf);
    edit.SetSel(-1, -1);
}
