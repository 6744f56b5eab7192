#include "Previews.h"

#include "DisplayableObject.h"
#include "FilePaths.h"

#include <afxwin.h>

#include <platform/Paths.h>

#include <memory>

namespace ndbase::internal {

Gdiplus::Bitmap* ScaledPreview(Gdiplus::Image& source, Gdiplus::Size box)
{
    if (source.GetWidth() == 0 || source.GetHeight() == 0)
        return nullptr;
    Gdiplus::Size size = box;
    CDisplayableObject::CalculateBitmapSize(
        Gdiplus::Size(static_cast<INT>(source.GetWidth()), static_cast<INT>(source.GetHeight())),
        size);
    if (size.Width <= 0 || size.Height <= 0)
        return nullptr;
    auto pBitmap =
        std::make_unique<Gdiplus::Bitmap>(size.Width, size.Height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(pBitmap.get());
    graphics.DrawImage(&source, Gdiplus::Rect(0, 0, size.Width, size.Height));
    return pBitmap.release();
}

Gdiplus::Bitmap* LoadPicture(const CString& path)
{
    if (!FileExistsAt(path))
        return nullptr;
    const CStringW wide(ExistingSpelling(path));
    auto pBitmap = std::make_unique<Gdiplus::Bitmap>(wide.GetString());
    if (pBitmap->GetLastStatus() != Gdiplus::Ok || pBitmap->GetWidth() == 0)
        return nullptr;
    return pBitmap.release();
}

Gdiplus::Bitmap* LoadResourceIcon(const char* pszIconName)
{
    CWinApp* pApp = AfxGetApp();
    const CString folder =
        pApp ? pApp->GetProfileString("Options", "ResourceImagePath", "") : CString();
    if (folder.IsEmpty())
        return nullptr;
    return LoadPicture(JoinPath(folder, pszIconName));
}

Gdiplus::Bitmap* IconPreview(const char* pszIconName, Gdiplus::Size box)
{
    std::unique_ptr<Gdiplus::Bitmap> pIcon(LoadResourceIcon(pszIconName));
    return pIcon ? ScaledPreview(*pIcon, box) : nullptr;
}

Gdiplus::Bitmap* LabelPreview(const CString& text, Gdiplus::Image* pBackground,
                              Gdiplus::Color textColor, int fontStyle, Gdiplus::Size box)
{
    const CStringW wide(text);
    Gdiplus::Font font(u"Arial", 48, fontStyle);
    const Gdiplus::StringFormat* pFormat = Gdiplus::StringFormat::GenericDefault();
    Gdiplus::RectF measured;
    {
        Gdiplus::Bitmap probe(1, 1, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&probe);
        graphics.MeasureString(wide.GetString(), wide.GetLength(), &font, Gdiplus::PointF(0, 0),
                               pFormat, &measured);
    }
    const INT width = static_cast<INT>(measured.Width) + 20;
    const INT height = static_cast<INT>(measured.Height) + 20;
    Gdiplus::Bitmap label(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&label);
        if (pBackground) {
            graphics.DrawImage(pBackground, Gdiplus::Rect(0, 0, width, height));
        } else {
            Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
            graphics.FillRectangle(&white, 0, 0, width, height);
        }
        Gdiplus::StringFormat centred;
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        Gdiplus::SolidBrush brush(textColor);
        graphics.DrawString(wide.GetString(), wide.GetLength(), &font,
                            Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width),
                                           static_cast<Gdiplus::REAL>(height)),
                            &centred, &brush);
    }
    return ScaledPreview(label, box);
}

CString FileNameOfPath(const CString& path)
{
    const int last = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return last < 0 ? path : path.Mid(last + 1);
}

} // namespace ndbase::internal
