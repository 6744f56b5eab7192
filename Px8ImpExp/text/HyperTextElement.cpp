/*
 * Ties a run of text to a hypertext object that lives in the object table. The element deletes
 * that object when it is destroyed or given another one, and stores it along with its text in both
 * formats. GetRect works out the area the text covers from the line's metrics and the widths of
 * the elements before it.
 */
#include "HyperTextElement.h"

#include "Text.h"

#include <Px8ImpExp/FontsPool.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

void CHyperTextElement::DeleteObject()
{
    // The member is cleared before the deletion, so a call coming back here finds nothing left to
    // delete.
    CHyperTextObject* pObject = m_pObject;
    m_pObject = nullptr;
    // A table being cleared deletes the object by itself, perhaps already.
    if (pObject && !(GetPOM() && GetPOM()->IsClearing()))
        pObject->Delete();
}

void CHyperTextElement::Destroy()
{
    DeleteObject();
    CTextElement::Destroy();
}

void CHyperTextElement::SetHyperTextObject(CHyperTextObject* pObject)
{
    // Without this test, setting the same object again would delete it and keep a dangling
    // pointer.
    if (pObject == m_pObject)
        return;
    DeleteObject();
    m_pObject = pObject;
}

void CHyperTextElement::SaveM7(CJOutStreamWrapper& out)
{
    CTextElement::SaveM7(out);
    if (m_pObject)
        out.Save(m_pObject);
}

void CHyperTextElement::LoadM7(CJInStreamWrapper& in, WORD version)
{
    CTextElement::LoadM7(in, version);
    CPOM* pPOM = GetPOM();
    auto* pObject =
        pPOM ? dynamic_cast<CHyperTextObject*>(pPOM->CreateObject("HyperText", ID_NULL_OBJECT))
             : nullptr;
    if (!pObject)
        throw CHResultExcept(E_OUTOFMEMORY);
    // Attached before loading, so the element already answers for the object if the load throws.
    SetHyperTextObject(pObject);
    in.Load(pObject);
}

bool CHyperTextElement::Save(CStorage* pStorage, bool bDeep)
{
    CTextElement::Save(pStorage, bDeep);
    pStorage->SaveObjectRef("HyperTextObject", m_pObject, bDeep);
    return true;
}

bool CHyperTextElement::Load(CStorage* pStorage)
{
    CTextElement::Load(pStorage);
    if (auto* pObject = dynamic_cast<CHyperTextObject*>(pStorage->LoadObjectRef("HyperTextObject")))
        m_pObject = pObject;
    return true;
}

// Without a line or owner text the result is -1 on all sides. Otherwise elements share the line's
// baseline: at y 100 with line ascent 20, own ascent 12 and line descent 5, top is 108 and bottom
// 125.
RECT CHyperTextElement::GetRect(const CTextLine* pFirstLine)
{
    CTextLine* pLine = GetLine();
    if (!pLine || !pLine->GetOwnerText())
        return {-1, -1, -1, -1};
    const int y = pLine->GetYOffset(pFirstLine);
    RECT rect{};
    rect.top = y + pLine->GetAscent() - GetAscent();
    rect.bottom = y + pLine->GetAscent() + pLine->GetDescent();
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    int x = 0;
    // Adds up the elements before this one, passing each its starting x.
    for (CTextBaseElement* p = pLine->GetFirst(); p && p != this; p = p->m_pNext)
        x += p->Measure(hdc, x);
    rect.left = pLine->GetXOffset() + x;
    // Stays 0 without a font, so left and right coincide.
    int width = 0;
    if (CFontElement* pFont = GetFontElement()) {
        HGDIOBJ old = SelectObject(hdc, pFont->GetFont()->GetHandle());
        SIZE size{};
        GetTextExtentPoint32A(hdc, GetText().c_str(), GetText().GetLength(), &size);
        SelectObject(hdc, old);
        width = size.cx;
    }
    DeleteDC(hdc);
    SetWidthCache(width);
    rect.right = rect.left + width;
    return rect;
}

void CHyperTextElement::HideObject()
{
    // The same rectangle GetRect gives for an element without a line.
    if (m_pObject)
        m_pObject->SetRect({-1, -1, -1, -1});
}
