/*
 * Renders a map through the export dialog and writes the picture with a GDI+ encoder or as a
 * metafile. The dialog object doubles as the settings store: its fields steer the rendering both
 * after the user confirmed it and in the exports with fixed settings, so one call can affect later
 * ones on the same CImageExport. RenderImage hands back an owned picture or null, and for bitmaps
 * the file extension becomes the MIME type that picks the encoder.
 */
#include "web/ImageExport.h"

#include "document/IDocumentView.h"
#include "res/WebRes.h"
#include "web/DialogImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/NdBaseDocument.h>

#include <shellapi.h>

#include <platform/ImageBands.h>
#include <platform/TypeName.h>

#include <vector>

int GetEncoderClsid(const WCHAR* format, CLSID* pClsid)
{
    UINT nEncoders = 0;
    UINT nSize = 0;
    Gdiplus::DllExports::GdipGetImageEncodersSize(&nEncoders, &nSize);
    if (nEncoders == 0 || nSize == 0 || !format)
        return -1;
    // The size covers the ImageCodecInfo array and the strings its entries point to, so it exceeds
    // count times structure size, and the buffer has to live until the search is done.
    std::vector<BYTE> buffer(nSize);
    auto* pEncoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nEncoders, nSize, pEncoders) != Gdiplus::Ok)
        return -1;
    const std::u16string wanted(reinterpret_cast<const char16_t*>(format));
    for (UINT i = 0; i < nEncoders; ++i) {
        const auto* pType = reinterpret_cast<const char16_t*>(pEncoders[i].MimeType);
        if (pType && wanted == pType) {
            if (pClsid)
                *pClsid = pEncoders[i].Clsid;
            // The index can be 0, so callers test for a negative result.
            return static_cast<int>(i);
        }
    }
    return -1;
}

CStringW ImageMimeType(const CString& extension)
{
    return CStringW(CString("image/") + (extension == "jpg" ? CString("jpeg") : extension));
}

CImageExport::CImageExport()
    : m_pDialog(std::make_unique<CDialogImageExport>())
{}

CImageExport::~CImageExport() = default;

// A missing document or document node falls back to `pObject`, so the result is null only for a
// null argument.
CDisplayableObject* CImageExport::MapRoot(CDisplayableObject* pObject)
{
    CNdBaseDocument* pDocument = pObject ? pObject->GetNdBaseDocument() : nullptr;
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    return pRoot ? pRoot : pObject;
}

Gdiplus::Color CImageExport::MapBackground(CDisplayableObject* pObject)
{
    // MapRoot may have fallen back to the object itself, which the cast turns into null unless it
    // is a document node.
    auto* pRoot = dynamic_cast<CDocumentNode*>(MapRoot(pObject));
    const Gdiplus::Color* pColor = pRoot ? pRoot->GetBGColor() : nullptr;
    return pColor ? *pColor : Gdiplus::Color(0xFFFFFFFF);
}

namespace {

/// Encoder parameters that ask for `*pQuality`, which must outlive them.
Gdiplus::EncoderParameters ImageExportQuality(ULONG* pQuality)
{
    Gdiplus::EncoderParameters parameters{};
    // EncoderParameters has room for one entry built in, so a single parameter needs no extra
    // allocation.
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = pQuality;
    return parameters;
}

} // namespace

bool CImageExport::SaveImage(Gdiplus::Image& image, const CString& path, const CStringW& mimeType,
                             int nQuality, bool bQualityAlways)
{
    CLSID encoder{};
    if (GetEncoderClsid(mimeType.GetString(), &encoder) < 0)
        return false;
    const CStringW widePath(path);
    // PNG, for example, is saved without parameters unless the caller insists; JPEG takes the
    // quality in either case.
    if (mimeType != u"image/jpeg" && !bQualityAlways)
        return image.Save(widePath.GetString(), &encoder, nullptr) == Gdiplus::Ok;
    ULONG quality = static_cast<ULONG>(nQuality);
    const Gdiplus::EncoderParameters parameters = ImageExportQuality(&quality);
    return image.Save(widePath.GetString(), &encoder, &parameters) == Gdiplus::Ok;
}

bool CImageExport::SaveJpegInBands(Gdiplus::Image& image, const CString& path, int nQuality,
                                   UINT nBandRows, const std::function<bool()>& between)
{
    CLSID encoder{};
    if (GetEncoderClsid(u"image/jpeg", &encoder) < 0)
        return false;
    ULONG quality = static_cast<ULONG>(nQuality);
    const Gdiplus::EncoderParameters parameters = ImageExportQuality(&quality);
    // The two numbers the band callback receives are dropped; only the answer of `between` decides
    // whether to go on.
    return platform::gdiplus::SaveImageToFileInBands(
               image.nativeImage(), CStringW(path).GetString(), &encoder, &parameters, nBandRows,
               [&between](UINT, UINT) { return between(); })
           == Gdiplus::Ok;
}

CString CImageExport::TempFolder()
{
    CWinApp* pApp = AfxGetApp();
    CString folder = pApp ? pApp->GetProfileString("Options", "TempDirectory", "") : CString();
    if (folder.IsEmpty()) {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        folder = temp;
    }
    if (folder.Right(1) != "/")
        folder += "/";
    return folder;
}

bool CImageExport::SaveMetafile(Gdiplus::Image& image, const CString& path)
{
    const CStringW widePath(path);
    const Gdiplus::RectF frame(0, 0, static_cast<Gdiplus::REAL>(image.GetWidth()),
                               static_cast<Gdiplus::REAL>(image.GetHeight()));
    CWnd* pMain = AfxGetMainWnd();
    HWND hReference = pMain ? pMain->GetSafeHwnd() : nullptr;
    HDC hScreen = ::GetDC(hReference);
    bool bWritten = false;
    {
        // The inner scope destroys the Graphics first, then the metafile, which completes the
        // file, and only then is the reference device context released. The dual type stores both
        // GDI+ and plain GDI records.
        Gdiplus::Metafile metafile(widePath.GetString(), hScreen, frame,
                                   Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusDual);
        if (metafile.GetLastStatus() == Gdiplus::Ok) {
            Gdiplus::Graphics graphics(&metafile);
            bWritten = graphics.DrawImage(&image, 0, 0) == Gdiplus::Ok;
        }
    }
    ::ReleaseDC(hReference, hScreen);
    return bWritten;
}

namespace {

/// The extension of a non-empty path: what follows its last ".".
CString ImageExportPathExtension(const CString& path)
{
    const int nDot = path.ReverseFind('.');
    return nDot >= 0 ? path.Mid(nDot + 1) : CString();
}

} // namespace

bool CImageExport::ExportWithDialog(CDisplayableObject* pObject, const CString& defaultName)
{
    CDialogImageExport& dialog = *m_pDialog;
    dialog.LoadSettings();
    dialog.SetObject(pObject);
    dialog.SetDefaultFileName(defaultName);
    if (dialog.DoModal() != IDOK)
        return false;
    // The empty path makes the next method take path and extension from the dialog just confirmed.
    ExportUsingDialogSettings(MapRoot(pObject), CString());
    CWnd* pMain = AfxGetMainWnd();
    if (AfxMessageBox(IDS_IMAGE_EXPORT_OPEN_FOLDER, MB_ICONQUESTION | MB_YESNO) == IDYES)
        ::ShellExecuteA(pMain ? pMain->GetSafeHwnd() : nullptr, "open", dialog.m_folder, nullptr,
                        nullptr, SW_SHOWNORMAL);
    return true;
}

bool CImageExport::ExportUsingDialogSettings(CDisplayableObject* pNode, CString path)
{
    CDialogImageExport& dialog = *m_pDialog;
    CString extension;
    if (path.IsEmpty()) {
        path = dialog.GetDefaultPath();
        extension = dialog.GetExtension();
    } else {
        // A given path selects the encoder by its own extension: "plan.jpg" leads to "image/jpeg".
        extension = ImageExportPathExtension(path);
    }
    // Here the dialog's type decides, not the extension of a given path, and the whole map is
    // drawn even when `pNode` is one branch.
    if (dialog.m_nType == CDialogImageExport::kEmf) {
        CDisplayableObject* pRoot = MapRoot(pNode);
        std::unique_ptr<Gdiplus::Image> pImage = dialog.RenderImage(pRoot, MapBackground(pRoot));
        return pImage && SaveMetafile(*pImage, path);
    }
    std::unique_ptr<Gdiplus::Image> pImage = dialog.RenderImage(pNode, MapBackground(pNode));
    return pImage && SaveImage(*pImage, path, ImageMimeType(extension), dialog.m_nQuality);
}

std::unique_ptr<Gdiplus::Image> CImageExport::RenderNode(CDisplayableObject* pNode)
{
    CDialogImageExport& dialog = *m_pDialog;
    // The switches are written into the shared dialog and not put back, so later renders through
    // it see them until something sets them anew.
    dialog.m_bShowObjectDots = true;
    dialog.m_bShowCommentDots = false;
    dialog.m_bShowBranchRelations = true;
    dialog.m_bShowFloatingText = true;
    dialog.m_bShowFloatingImages = true;
    // The Office exports and the template pictures want the map even while its Gantt chart
    // is open.
    return dialog.RenderImage(pNode, MapBackground(pNode), false);
}

bool CImageExport::ExportToFile(CDisplayableObject* pNode, CString path)
{
    if (!pNode)
        return false;
    CDisplayableObject* pRoot = MapRoot(pNode);
    // A time-line map shown with its outline exports the whole line.
    auto* pDocument = dynamic_cast<CDocument*>(pNode->GetNdBaseDocument());
    bool bOutline = false;
    // The walk stops at the first outline view; without a document there is no view to find and
    // `pNode` stays as given.
    for (POSITION position = pDocument ? pDocument->GetFirstViewPosition() : nullptr;
         position && !bOutline;)
        bOutline =
            IDocumentView::IsKind(pDocument->GetNextView(position), IDocumentView::VIEW_OUTLINE);
    // The exact type name is compared, so a class derived from this one does not match.
    if (pRoot && CString(platform::TypeName(typeid(*pRoot))) == "CTimeLineDocumentNode" && bOutline)
        pNode = pRoot;
    CDialogImageExport& dialog = *m_pDialog;
    CString extension;
    if (path.IsEmpty()) {
        path = dialog.GetDefaultPath();
        extension = dialog.GetExtension();
    } else {
        extension = ImageExportPathExtension(path);
    }
    // The picture is a bitmap even when the dialog's type is EMF.
    const int nType = dialog.m_nType;
    // RenderNode works through the dialog, so the type is switched just for the rendering and put
    // back before the save. A return between these lines would leave PNG selected.
    dialog.m_nType = CDialogImageExport::kPng;
    std::unique_ptr<Gdiplus::Image> pImage = RenderNode(pNode);
    dialog.m_nType = nType;
    // The quality is the dialog's current one; RenderNode does not fix it.
    return pImage && SaveImage(*pImage, path, ImageMimeType(extension), dialog.m_nQuality);
}
