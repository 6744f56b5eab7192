/*
 * Builds a template page on a presentation page from back to front. ExportToPage sets the page
 * colour, works out the area the top and left bars leave free, places the background picture there
 * and then lets the bars export themselves. The last object's name is passed through all these
 * steps, so the bars' objects stack above the picture. DeleteCreatedItems asks the same two bars
 * to drop what was made for the page.
 */
#include "presentation/Px8Page.h"

#include "presentation/Px8Bar.h"
#include "presentation/Px8Export.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ContentAreaDef.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PictureObject.h>

#include <gdiplus.h>

#include <filesystem>
#include <system_error>

namespace {

/// The file name with its extension, without its folders.
CString Px8PageFileTitle(const CString& path)
{
    // ReverseFind gives -1 when a separator is absent, so a bare name starts at 0 and comes back
    // whole; with both kinds of slash the later one counts.
    const int nSlash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(nSlash + 1);
}

} // namespace

bool CPx8Page::ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName)
{
    if (!pPage || !pExport)
        return true;
    CContentAreaDef* pArea = GetContentArea();
    if (pArea)
        pPage->SetColor(pArea->GetBackgroundColor());

    CBarDef* pTop = GetTopBar();
    CBarDef* pLeft = GetLeftBar();
    const int top = pTop ? pTop->GetGlobalPositionRect().bottom : 0;
    int left = 0;
    int bottom = 0;
    if (pLeft) {
        const CRect bar = pLeft->GetGlobalPositionRect();
        left = bar.right;
        bottom = bar.bottom;
    } else {
        // Only a left bar tells where the page ends at the bottom, so without one the height
        // follows from the width: 800 gives 600.
        switch (GetWidth()) {
        case 640:
            bottom = 480;
            break;
        case 800:
            bottom = 600;
            break;
        case 1024:
            bottom = 768;
            break;
        default:
            break;
        }
    }
    const int right = GetWidth();

    if (pArea && pArea->HasBackgroundImage()) {
        const CString stored = pArea->GetBackgroundImage();
        const CString source = CPx8Export::TemplateFilePath(pArea->GetImageRootFolder(), stored);
        CLayoutObject* pPicture =
            pExport->CreatePicture(pPage, Px8PageFileTitle(stored),
                                   pExport->ResolveReferencedFile(source), lastObjectName, nullptr);
        if (pPicture) {
            pExport->SetObjectTag(pPicture, "template", CString());
            const int placement = pArea->GetBackgroundImagePlacement();
            if (placement == 0) {
                // 50 by 50 is used when the file does not exist; one that exists but cannot be
                // read as an image gives 0 by 0.
                LONG width = 50;
                LONG height = 50;
                std::error_code error;
                if (std::filesystem::exists(source.GetString(), error)) {
                    Gdiplus::Image image(CStringW(source).GetString());
                    const bool bRead = image.GetLastStatus() == Gdiplus::Ok;
                    width = bRead ? static_cast<LONG>(image.GetWidth()) : 0;
                    height = bRead ? static_cast<LONG>(image.GetHeight()) : 0;
                }
                width = std::min<LONG>(width, right - left);
                height = std::min<LONG>(height, bottom - top);
                // Centred across the free area but kept at its top edge: with left 200, right 800
                // and a width of 300, X is 200 + 300 - 150 = 350.
                pPicture->put_X(left + (right - left) / 2 - width / 2);
                pPicture->put_Y(top);
                pPicture->put_Width(width);
                pPicture->put_Height(height);
            } else if (placement == 1) {
                pPicture->put_X(left);
                pPicture->put_Y(top);
                pPicture->put_Width(right - left);
                pPicture->put_Height(bottom - top);
                if (auto* pTiled = dynamic_cast<CPictureObject*>(pPicture))
                    pTiled->PutTile(1);
            }
            lastObjectName = pPicture->GetName();
        }
    }

    // An absent bar is null, and dynamic_cast turns null into null, so the one test skips both
    // missing bars and bars that cannot export themselves.
    for (CBarDef* pBar : {pTop, pLeft})
        if (auto* pItem = dynamic_cast<CPx8PageItem*>(pBar))
            pItem->ExportToPage(pPage, pExport, lastObjectName);
    return true;
}

void CPx8Page::DeleteCreatedItems()
{
    for (CBarDef* pBar : {GetTopBar(), GetLeftBar()})
        if (auto* pPx8Bar = dynamic_cast<CPx8Bar*>(pBar))
            pPx8Bar->DeleteCreatedItems();
}
