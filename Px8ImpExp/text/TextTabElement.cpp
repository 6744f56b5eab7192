/*
 * Gives a tab the width from its x to the owner text's next tab stop. Measure stores that width,
 * and Draw and Render move the current position by it so that the next element starts at the stop.
 */
#include "TextTabElement.h"

#include "Text.h"
#include "TextRender.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxrichedit.h>

void CTextTabElement::SaveM7(CJOutStreamWrapper& out)
{
    out << m_width;
}

void CTextTabElement::LoadM7(CJInStreamWrapper& in, WORD)
{
    in >> m_width;
}

bool CTextTabElement::Save(CStorage* pStorage, bool bDeep)
{
    CTextBaseElement::Save(pStorage, bDeep);
    pStorage->Save("Tab", m_width);
    return true;
}

bool CTextTabElement::Load(CStorage* pStorage)
{
    CTextBaseElement::Load(pStorage);
    pStorage->Load("Tab", m_width);
    return true;
}

int CTextTabElement::Measure(HDC, int x)
{
    // At x 30 with the next stop at 48 the width is 18; outside a line or text it is 0.
    CText* pText = GetLine() ? GetLine()->GetOwnerText() : nullptr;
    const int width = pText ? pText->GetNextTabStop(x) - x : 0;
    m_width = static_cast<short>(width);
    return width;
}

void CTextTabElement::Draw(HDC hdc)
{
    POINT at{};
    GetCurrentPositionEx(hdc, &at);
    // No glyph covers the gap, so opaque mode paints it here. Rectangle leaves out its right and
    // bottom edges, hence the added 1.
    if (GetBkMode(hdc) == OPAQUE && GetLine())
        Rectangle(hdc, at.x, at.y - GetLine()->GetAscent(), at.x + m_width + 1,
                  at.y + GetLine()->GetDescent() + 1);
    MoveToEx(hdc, at.x + m_width, at.y, nullptr);
}

void CTextTabElement::Render(CAdvSurface*, CTextRender& render)
{
    HDC hdc = render.GetDC();
    POINT at{};
    GetCurrentPositionEx(hdc, &at);
    MoveToEx(hdc, at.x + m_width, at.y, nullptr);
}

void CTextTabElement::WriteToRichEdit(CRichEditCtrl& edit)
{
    edit.ReplaceSel("\t", FALSE);
}
