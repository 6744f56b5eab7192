/*
 * Turns a template text into a text object on an exported page, with its font, colour, place and
 * optional page link. The name of the last object comes in by reference and goes out as this
 * object's name, so successive items form a chain.
 */
#include "presentation/Px8Text.h"

#include "presentation/Px8Export.h"

#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/TextObject.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr GUID kPx8TextNoLink = {};

} // namespace

bool CPx8Text::ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName)
{
    if (!pPage || !pExport)
        return true;
    // A negative height asks GDI for the character height without internal leading, so sizes 12
    // and -12 both request -12.
    HFONT hFont = ::CreateFontA(-std::abs(GetFontSize()), 0, 0, 0, GetFontWeight(),
                                GetFontItalic() ? TRUE : FALSE, GetFontUnderline() ? TRUE : FALSE,
                                FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH, GetFontFace());
    // Only 1 and 2 pass through; any other value, such as 3, becomes 0.
    const int alignment =
        GetTextAlignment() == 1 || GetTextAlignment() == 2 ? GetTextAlignment() : 0;
    COLORREF colour = GetTextColor();
    const CRect position = GetGlobalPositionRect();
    CLayoutObject* pObject =
        pExport->CreatePlainText(pPage, GetText(), GetText(), lastObjectName, alignment, hFont,
                                 &colour, position.Width(), position.Height(), nullptr);
    if (pObject) {
        // The alignment bits are cleared first, since adding the centre flag to an earlier
        // alignment would mix the two.
        if (auto* pText = dynamic_cast<CTextObject*>(pObject))
            pText->SetFlags((pText->GetFlags() & ~CTextObject::kAlignMask)
                            | CTextObject::kAlignCenter);
        // Updated only when an object was made, so after a failure the next item still gets the
        // previous name.
        lastObjectName = pObject->GetName();
        pObject->put_X(position.left);
        pObject->put_Y(position.top);
        pObject->put_Width(position.Width());
        pObject->put_Height(position.Height());
        if (std::memcmp(&GetLinkId(), &kPx8TextNoLink, sizeof(GUID)) != 0)
            pExport->AddPageJump(pObject, pExport->GetPageNameForNode(GetLinkId()), nullptr);
        pExport->SetObjectTag(pObject, "template", CString());
    }
    // The font belongs to this method and is released whether or not an object was made.
    if (hFont)
        ::DeleteObject(hFont);
    return true;
}

void CPx8Text::DeleteCreatedItems()
{
    Delete();
}
