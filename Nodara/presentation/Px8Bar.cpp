/*
 * Turns a bar definition into objects on a presentation page: first a coloured box, then the
 * background picture, then the child items. Each step passes on the name of the object made last
 * through lastObjectName, so the order of the steps is also the order in which the objects are
 * chained. The box and the picture get the "template" tag, by which the export recognises them on
 * a later run.
 */
#include "presentation/Px8Bar.h"

#include "presentation/Px8Export.h"
#include "presentation/Px8PageItemGroup.h"
#include "res/PresentationRes.h"
#include "web/ImageExport.h"

#include <NdBase/FileHandle.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Document.h>

#include <gdiplus.h>

#include <memory>

namespace {

/// The file's name without folders and extension.
CString Px8BarFileStem(const CString& path)
{
    // ReverseFind gives -1 when a separator is missing, so a bare name is taken from index 0.
    // "C:\img\top.bar.png" gives "top.bar", and ".png" stays whole because its dot is at 0.
    const int nSlash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    CString name = path.Mid(nSlash + 1);
    const int nDot = name.ReverseFind('.');
    return nDot > 0 ? name.Left(nDot) : name;
}

} // namespace

bool CPx8Bar::ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName)
{
    if (!pPage || !pExport)
        return true;
    const CRect bar = GetGlobalPositionRect();
    CString rectangleName;
    rectangleName.LoadString(IDS_PX8_RECTANGLE);
    auto* pBox = dynamic_cast<CBoxObject*>(
        pPage->CreateObject(CBoxObject::_GetType(), rectangleName,
                            lastObjectName.IsEmpty() ? nullptr : lastObjectName.GetString()));
    if (pBox) {
        pBox->put_Color(GetBackgroundColor());
        lastObjectName = pBox->GetName();
        pBox->put_X(bar.left);
        pBox->put_Y(bar.top);
        LONG height = bar.Height();
        if (!m_bFixedHeight) {
            CPx8Document* pDocument = pPage->GetDocument();
            // The box runs from the bar's top to the window's bottom: a window height of 600 and a
            // top of 80 give 520.
            height = (pDocument ? pDocument->GetWindowHeight() : 0) - bar.top;
        }
        pBox->put_Height(height);
        pBox->put_Width(bar.Width());
        pBox->put_VisibleFrame(0);
        pExport->SetObjectTag(pBox, "template", CString());
    }

    if (HasBackgroundImage()) {
        const CString source =
            CPx8Export::TemplateFilePath(GetImageRootFolder(), GetBackgroundImage());
        CRect area = bar;
        // The picture stays inside the page even where the box does not. A bar that starts beyond
        // the page edge gets a size of zero or less here and is skipped below.
        area.right = std::min<LONG>(area.right, pExport->m_pageSize.cx);
        area.bottom = std::min<LONG>(area.bottom, pExport->m_pageSize.cy);
        CFileHandle* pHandle = GetbackgroundImageFileHandle();
        const CString stem = Px8BarFileStem(pHandle ? pHandle->GetFilePath() : source);
        CString file;
        {
            // GDI+ keeps the file open as long as the Image lives, so this block closes it before
            // the picture object is created.
            Gdiplus::Image image(CStringW(source).GetString());
            const bool bRead = image.GetLastStatus() == Gdiplus::Ok;
            const int width = bRead ? static_cast<int>(image.GetWidth()) : 0;
            const int height = bRead ? static_cast<int>(image.GetHeight()) : 0;
            // A picture that fits exactly is used as it is. Otherwise it is copied pixel for pixel
            // without scaling: 1000x80 on an 800x100 bar loses 200 columns on the right and leaves
            // the lowest 20 rows transparent.
            if (width == area.Width() && height == area.Height()) {
                file = pExport->ResolveReferencedFile(source);
            } else if (area.Width() > 0 && area.Height() > 0) {
                // The picture is cut to the bar, or leaves the rest of it transparent.
                file = pExport->m_exportFolder + stem + ".png";
                Gdiplus::Bitmap cut(area.Width(), area.Height(), Gdiplus::PixelFormat32bppARGB);
                {
                    Gdiplus::Graphics graphics(&cut);
                    if (bRead)
                        graphics.DrawImage(&image, Gdiplus::Rect(0, 0, area.Width(), area.Height()),
                                           0, 0, area.Width(), area.Height(), Gdiplus::UnitPixel);
                }
                CLSID png;
                // A failure clears the name, and the bar is then exported without its picture.
                if (GetEncoderClsid(u"image/png", &png) < 0
                    || cut.Save(CStringW(file).GetString(), &png, nullptr) != Gdiplus::Ok)
                    file.Empty();
            }
        }
        CLayoutObject* pPicture =
            file.IsEmpty() ? nullptr
                           : pExport->CreatePicture(pPage, stem, file, lastObjectName, nullptr);
        if (pPicture) {
            lastObjectName = pPicture->GetName();
            pPicture->put_X(area.left);
            pPicture->put_Y(area.top);
            pPicture->put_Width(area.Width());
            pPicture->put_Height(area.Height());
            pExport->SetObjectTag(pPicture, "template", CString());
        }
    }

    for (int i = 0; i < GetChildItemCount(); ++i)
        if (auto* pItem = dynamic_cast<CPx8PageItem*>(GetChildItem(i)))
            pItem->ExportToPage(pPage, pExport, lastObjectName);
    return true;
}

void CPx8Bar::DeleteCreatedItems()
{
    for (int i = 0; i < GetChildItemCount(); ++i)
        if (auto* pGroup = dynamic_cast<CPx8PageItemGroup*>(GetChildItem(i)))
            pGroup->DeleteCreatedItems();
}
