/*
 * Keeps a plain text with the offset and size of its popup, and draws a symbol for it. The setters
 * ignore equal values; otherwise they mark the note dirty, store the value and call Update. Update
 * adds a late update to the request, and LateUpdate fits the box to the shared image and sets the
 * hit region, which Draw and hit testing depend on. Text, offset and size are saved; the image is
 * not.
 */
#include "TextNote.h"

#include "NdBaseDocument.h"
#include "internal/IntClamp.h"
#include "internal/Previews.h"

#include <Tools/TextSearch.h>
#include <Vault/Storage.h>

#include <cmath>

using ndbase::internal::ClampToInt;

CTextNote::CTextNote()
{
    m_nDrawingLayer = 3;
}

Gdiplus::Image* CTextNote::m_pImage = nullptr;

CTextNote::~CTextNote() = default;

void CTextNote::SetOffsetpoint(Gdiplus::Point offset)
{
    if (offset.Equals(m_offset))
        return;
    SetDirty();
    m_offset = offset;
    Update(DIRTY_APPEARANCE);
}

void CTextNote::SetSize(Gdiplus::Size size)
{
    if (size.Equals(m_size))
        return;
    SetDirty();
    m_size = size;
    Update(DIRTY_APPEARANCE);
}

CString CTextNote::GetText()
{
    return m_strText;
}

void CTextNote::SetText(CString text)
{
    if (text == m_strText)
        return;
    SetDirty();
    m_strText = text;
    Update(DIRTY_APPEARANCE);
}

int CTextNote::ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord)
{
    // A copy is searched, and SetText is called only after a replacement, so a search without a
    // hit does not mark the note dirty.
    CString text = m_strText;
    const int count = ::ReplaceAll(text, find, replace, matchCase, wholeWord);
    if (count > 0)
        SetText(text);
    return count;
}

int CTextNote::FindTextA(CString find, int matchCase, int wholeWord)
{
    return ::FindTextA(m_strText, find, matchCase, wholeWord);
}

bool CTextNote::GetProperties(CString& properties)
{
    return true;
}

bool CTextNote::UpdateProperty(const CString& id, const CString& value)
{
    return true;
}

void CTextNote::Update(DirtyType type)
{
    // The setters ask only for DIRTY_APPEARANCE, while the box and the hit region are refreshed in
    // LateUpdate; without the added flag their requests would not include that step.
    CDisplayableObject::Update(type | DIRTY_LATE_UPDATE);
}

void CTextNote::LateUpdate()
{
    // Remembered before SetWidth and SetHeight run, so that the note can be put back at the same
    // fixed position afterwards.
    const Gdiplus::Point position = GetFixedPosition(Gdiplus::Point(0, 0));
    if (m_pImage) {
        const int width = static_cast<int>(m_pImage->GetWidth());
        const int height = static_cast<int>(m_pImage->GetHeight());
        if (GetWidth() != width)
            SetWidth(width);
        if (GetHeight() != height)
            SetHeight(height);
    }
    // Has to come before the region is built, which reads the box's final place. A left edge of
    // -10.7 and a width of 16 give a region from -12 to 8: trunc gives -10, the margin takes 2
    // off, and the width grows to 20.
    SetFixedPosition(position);
    // The box comes from the file: grown by the hit margin, it may pass the ends of int.
    Gdiplus::Region region(Gdiplus::Rect(ClampToInt(std::trunc(m_boundingRect.left) - 2.0),
                                         ClampToInt(std::trunc(m_boundingRect.top) - 2.0),
                                         ClampToInt(GetWidth() + 4.0),
                                         ClampToInt(GetHeight() + 4.0)));
    SetLocalRegion(&region);
}

void CTextNote::UpdateRegion() {}

void CTextNote::Draw(const DrawInfo& info)
{
    // Layer 0 asks for all layers; otherwise the note draws only on its own, which the constructor
    // sets to 3.
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || (info.nFlags & DRAW_NO_TEXT_NOTES)
        || info.nRenderMode == RENDER_OUTLINE || !info.pGraphics)
        return;
    const Gdiplus::Rect rect(ClampToInt(m_boundingRect.left), ClampToInt(m_boundingRect.top),
                             GetWidth(), GetHeight());
    if (m_pImage) {
        info.pGraphics->DrawImage(m_pImage, rect);
        return;
    }
    Gdiplus::SolidBrush fill(Gdiplus::Color(0xFFFFF58F));
    Gdiplus::Pen outline(Gdiplus::Color(0xFF000000), 1);
    info.pGraphics->FillEllipse(&fill, rect);
    info.pGraphics->DrawEllipse(&outline, rect);
}

CString CTextNote::GetEvaluatedName()
{
    // The document supplies the name as its string 358. Without a document, or when that string is
    // empty, the English word is used.
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    const CString name = pDocument ? pDocument->GetAppString(358) : CString();
    return name.IsEmpty() ? CString("Comment") : name;
}

Gdiplus::Bitmap* CTextNote::GetPreview(Gdiplus::Size size)
{
    if (m_pPreview)
        return m_pPreview;
    // The icon is stored for later calls only when it could be made; a preview from the base class
    // is returned without being stored here.
    if (Gdiplus::Bitmap* pPreview = ndbase::internal::IconPreview("CommentIcon.jpg", size)) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CDisplayableObject::GetPreview(size);
}

bool CTextNote::Save(CStorage* pStorage, bool bDeep)
{
    bool bOk = pStorage->Save("NoteText", m_strText);
    // Storage is given the Windows types POINT and LONG, so the GDI+ values are converted here and
    // back again in Load.
    const POINT offset = {m_offset.X, m_offset.Y};
    bOk = pStorage->Save("NoteOffset", offset) && bOk;
    bOk = pStorage->Save("WindowSizeX", static_cast<LONG>(m_size.Width)) && bOk;
    bOk = pStorage->Save("WindowSizeY", static_cast<LONG>(m_size.Height)) && bOk;
    return CDisplayableObject::Save(pStorage, bDeep) && bOk;
}

bool CTextNote::Load(CStorage* pStorage)
{
    // Emptied first, so that a text held before loading cannot remain if no text is read.
    m_strText.Empty();
    pStorage->Load("NoteText", m_strText);
    // This offset and the 200 by 150 size below equal the class's own defaults; they stand where
    // the storage writes nothing into them.
    POINT offset = {100, -100};
    pStorage->Load("NoteOffset", offset);
    m_offset = Gdiplus::Point(offset.x, offset.y);
    LONG width = 200;
    LONG height = 150;
    pStorage->Load("WindowSizeX", width);
    pStorage->Load("WindowSizeY", height);
    m_size = Gdiplus::Size(width, height);
    return CDisplayableObject::Load(pStorage);
}
