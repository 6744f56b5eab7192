/*
 * Draws a whole template page, either into a given context or into a JPEG thumbnail, and supplies
 * the classes that make this possible. SaveThumbnail paints the page at full size with GDI and
 * then scales it with GDI+, which must already be started. Drawing relies on objects made through
 * a factory filled by RegisterDisplayClasses, since plain definition objects fail the casts to
 * drawable classes.
 */
#include "PageDisplayGenerator.h"

#include "app/NdFileHandle.h"
#include "designer/BarDisp.h"
#include "designer/ButtonDisp.h"
#include "designer/ContentAreaDisp.h"
#include "designer/LevelListDisp.h"
#include "designer/LinkDisp.h"
#include "designer/PageDisp.h"
#include "designer/PageItemGroupDisp.h"
#include "designer/TextDisp.h"
#include "designer/TreeListDisp.h"
#include "web/ImageExport.h"

#include <Vault/Factory.h>

#include <gdiplus.h>

bool CPageDisplayGenerator::Draw(CDC* pDC)
{
    auto* pPage = dynamic_cast<CPageDisp*>(GetPage());
    return pPage && pPage->Draw(pDC);
}

bool CPageDisplayGenerator::SaveThumbnail(const CString& path, int nWidth, int nHeight)
{
    CPageDef* pPage = GetPage();
    const int nPageWidth = pPage ? pPage->GetWidth() : 0;
    // The page's own height is not used: a width of 800 gives a height of 600.
    const int nPageHeight = static_cast<int>(nPageWidth * 0.25 * 3);
    if (nPageWidth <= 0 || nPageHeight <= 0)
        return false;
    CDC screen;
    // The screen context is only borrowed, so it is detached again and released; left attached, it
    // would be deleted by the CDC destructor.
    screen.Attach(::GetDC(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap page;
    // Made from the screen context, because a new memory context holds a monochrome bitmap and
    // would give a monochrome picture.
    page.CreateCompatibleBitmap(&screen, nPageWidth, nPageHeight);
    ::ReleaseDC(nullptr, screen.Detach());
    CBitmap* pOld = memory.SelectObject(&page);
    memory.FillSolidRect(0, 0, nPageWidth, nPageHeight, RGB(255, 255, 255));
    // The result is ignored, so a part that cannot be drawn still leaves a thumbnail of the rest.
    Draw(&memory);
    // GDI+ must not be handed a bitmap that is still selected into a context.
    memory.SelectObject(pOld);

    Gdiplus::Bitmap source(static_cast<HBITMAP>(page.GetSafeHandle()), nullptr);
    Gdiplus::Bitmap thumbnail(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before the thumbnail is saved.
        Gdiplus::Graphics graphics(&thumbnail);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.DrawImage(&source, Gdiplus::Rect(0, 0, nWidth, nHeight), 0, 0, nPageWidth,
                           nPageHeight, Gdiplus::UnitPixel);
    }
    CLSID jpeg{};
    if (GetEncoderClsid(u"image/jpeg", &jpeg) < 0)
        return false;
    // The parameter block keeps only a pointer to this value, so it has to live until Save
    // returns.
    ULONG nQuality = 100;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = &nQuality;
    const CStringW widePath(path.GetString());
    return thumbnail.Save(widePath.GetString(), &jpeg, &parameters) == Gdiplus::Ok;
}

void CPageDisplayGenerator::RegisterDisplayClasses(CFactory& factory)
{
    // Each name is paired with the class that the drawing code casts to: "CBarDef" yields the
    // CBarDisp that CPageDisp::Draw looks for.
    factory.RegisterFactoryClass<CPageDisplayGenerator>("CPageDefinitionGenerator");
    factory.RegisterFactoryClass<CPageDisp>("CPageDef");
    factory.RegisterFactoryClass<CPageItemDisp>("CPageItemDef");
    factory.RegisterFactoryClass<CBarDisp>("CBarDef");
    factory.RegisterFactoryClass<CContentAreaDisp>("CContentAreaDef");
    factory.RegisterFactoryClass<CPageItemGroupDisp>("CPageItemGroupDef");
    factory.RegisterFactoryClass<CButtonDisp>("CButtonDef");
    factory.RegisterFactoryClass<CLinkDisp>("CLinkDef");
    factory.RegisterFactoryClass<CTextDisp>("CTextDef");
    factory.RegisterFactoryClass<CTreeListDisp>("CTreeListDef");
    factory.RegisterFactoryClass<CLevelListDisp>("CLevelListDef");
    factory.RegisterFactoryClass<CNdFileHandle>("CFileHandle");
}
