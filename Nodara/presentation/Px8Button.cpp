/*
 * Supplies the button-specific parts of a link's export: the pictures for the normal, hovered and
 * pressed states, and the button's size with its unstretched ends. Both methods do nothing when
 * the object they get is not a button.
 */
#include "presentation/Px8Button.h"

#include "presentation/Px8Export.h"

#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/LayoutObject.h>

#include <atlbase.h>
#include <gdiplus.h>

namespace {

CComBSTR Px8ButtonPicture(CPx8Export* pExport, const CString& folder, const CString& path)
{
    // An empty path must stay empty, as joining it with the folder would name something that is no
    // picture. The CComBSTR copies the text before the temporary strings go away.
    return CComBSTR(path.IsEmpty()
                        ? ""
                        : pExport->ResolveReferencedFile(CPx8Export::TemplateFilePath(folder, path))
                              .GetString());
}

} // namespace

void CPx8Button::SetStatePictures(CLayoutObject* pObject, CPx8Export* pExport)
{
    auto* pButton = dynamic_cast<CButtonObject*>(pObject);
    if (!pButton)
        return;
    const CString folder = GetImageRootFolder();
    pButton->put_NormalPath(CComBSTR(
        pExport->ResolveReferencedFile(CPx8Export::TemplateFilePath(folder, GetDefaultImagePath()))
            .GetString()));
    pButton->put_FocusPath(Px8ButtonPicture(pExport, folder, GetHoveredImagePath()));
    pButton->put_PressedPath(Px8ButtonPicture(pExport, folder, GetPressedImagePath()));
}

void CPx8Button::SetPictureEnds(CLayoutObject* pObject)
{
    auto* pButton = dynamic_cast<CButtonObject*>(pObject);
    if (!pButton)
        return;
    // The ends keep their size and the middle stretches to the button's width.
    Gdiplus::Image image(
        CStringW(CPx8Export::TemplateFilePath(GetImageRootFolder(), GetDefaultImagePath()))
            .GetString());
    // A picture 120 pixels wide keeps 30 at each end and stretches the 60 between them. An
    // unreadable picture gives 0, so the whole width stretches.
    const LONG quarter =
        image.GetLastStatus() == Gdiplus::Ok ? static_cast<LONG>(image.GetWidth()) / 4 : 0;
    pButton->PutNonStretchLeft(quarter);
    pButton->PutNonStretchRight(quarter);
    const CRect position = GetGlobalPositionRect();
    pButton->put_Width(position.Width());
    pButton->put_Height(position.Height());
}
