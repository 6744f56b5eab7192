/*
 * Turns a template link into a button on a presentation page. ExportToPage gets the button from
 * the export, copies position, font and colours from the link definition, then adds the jump to
 * the linked node's page and the "template" tag. SetStatePictures and SetPictureEnds are called at
 * fixed points in between, so a derived class can supply pictures without repeating the rest.
 */
#include "presentation/Px8Link.h"

#include "presentation/Px8Export.h"

#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/LayoutObject.h>

#include <atlbase.h>

bool CPx8Link::ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName)
{
    if (!pPage || !pExport)
        return true;
    CLayoutObject* pObject =
        pExport->CreateButton(pPage, GetText(), GetText(), lastObjectName, nullptr, false);
    if (!pObject)
        return true;
    // Moved on only once an object exists; when none was made, the next item still goes in after
    // the previous one.
    lastObjectName = pObject->GetName();
    const CRect position = GetGlobalPositionRect();
    pObject->put_X(position.left);
    pObject->put_Y(position.top);
    pObject->put_Width(position.Width());
    pObject->put_Height(position.Height());
    if (auto* pButton = dynamic_cast<CButtonObject*>(pObject)) {
        pButton->PutType(1);
        SetStatePictures(pButton, pExport);
        pButton->put_FontSize(GetFontSize());
        pButton->PutFaceName(GetFontFace());
        pButton->put_TextColor(GetTextColor());
        // Weights above 500 count as bold: 700 gives 1, while 400 and 500 itself give 0.
        pButton->PutBold(GetFontWeight() > 500 ? 1 : 0);
        SetPictureEnds(pButton);
        pButton->PutTextPaddingLeft(GetHorizontalTextMargin());
        pButton->PutTextPaddingRight(GetHorizontalTextMargin());
        // The button numbers left and centre the other way round.
        switch (GetTextAlignment()) {
        case 0:
            pButton->PutTextAlign(1);
            break;
        case 1:
            pButton->PutTextAlign(0);
            break;
        case 2:
            pButton->PutTextAlign(2);
            break;
        default:
            break;
        }
        pExport->AddTextColourEvents(pButton, GetTextColor(), GetHoveredTextColor(),
                                     GetPressedTextColor());
    }
    pExport->AddPageJump(pObject, pExport->GetPageNameForNode(GetLinkId()), nullptr);
    pExport->SetObjectTag(pObject, "template", CString());
    return true;
}

void CPx8Link::SetStatePictures(CLayoutObject* pObject, CPx8Export* /*pExport*/)
{
    auto* pButton = dynamic_cast<CButtonObject*>(pObject);
    if (!pButton)
        return;
    pButton->put_NormalPath(CComBSTR(""));
    pButton->put_FocusPath(CComBSTR(""));
    pButton->put_PressedPath(CComBSTR(""));
}

void CPx8Link::SetPictureEnds(CLayoutObject* /*pObject*/) {}
