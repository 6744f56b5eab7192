#pragma once

#include <afx.h>
#include <gdiplus.h>

#include <functional>
#include <memory>

class CDialogImageExport;
class CDisplayableObject;

/// The GDI+ encoder of a MIME type ("image/png"): its index, with its class id in *pClsid;
/// -1 when no encoder has exactly that type (the class id is then left as it was).
int GetEncoderClsid(const WCHAR* format, CLSID* pClsid);

/// "image/" + the extension, "jpg" given as "jpeg"; the case is kept, so "JPG" finds no encoder.
CStringW ImageMimeType(const CString& extension);

/// Renders a map into a picture file: for the main window's picture export through its dialog,
/// and for the Word, RTF and PowerPoint exports with fixed settings.
class CImageExport
{
public:
    CImageExport();
    virtual ~CImageExport();
    CImageExport(const CImageExport&) = delete;
    CImageExport& operator=(const CImageExport&) = delete;

    /// The dialog with the profile's settings and `defaultName` as file name; on Export the
    /// map of `pObject` is written and the person may open its folder. False on Cancel.
    bool ExportWithDialog(CDisplayableObject* pObject, const CString& defaultName);
    /// Writes `pNode` (for EMF its whole map) with the dialog's settings to `path`, or to the
    /// dialog's path when empty; true when the file was written.
    bool ExportUsingDialogSettings(CDisplayableObject* pNode, CString path);
    /// Writes the map of `pNode` with fixed settings, never the Gantt chart; an EMF path
    /// writes nothing. True when the file was written.
    bool ExportToFile(CDisplayableObject* pNode, CString path);
    /// `pNode` on its map's background with fixed settings: object indicators shown, comment
    /// indicators hidden, the rest shown. Always the map, never the Gantt chart.
    std::unique_ptr<Gdiplus::Image> RenderNode(CDisplayableObject* pNode);

    CDialogImageExport& GetDialog() { return *m_pDialog; }

    /// Saves `image` to `path` with the encoder of `mimeType`; JPEG (and any type with
    /// `bQualityAlways`) with the quality parameter `nQuality`.
    static bool SaveImage(Gdiplus::Image& image, const CString& path, const CStringW& mimeType,
                          int nQuality, bool bQualityAlways = false);
    /// Saves `image` to `path` as a JPEG of quality `nQuality`, `nBandRows` rows at a time,
    /// calling `between` before each band. False when `between` stopped it or the saving failed:
    /// then no file is written and one there before is kept.
    static bool SaveJpegInBands(Gdiplus::Image& image, const CString& path, int nQuality,
                                UINT nBandRows, const std::function<bool()>& between);
    /// Writes `image` as an enhanced metafile on `path`.
    static bool SaveMetafile(Gdiplus::Image& image, const CString& path);
    /// The background colour of the map `pObject` belongs to; white without one.
    static Gdiplus::Color MapBackground(CDisplayableObject* pObject);
    /// The profile's "TempDirectory", else the system's temporary folder, with a trailing "/".
    static CString TempFolder();
    /// The document node of the map `pObject` belongs to, or `pObject` itself without one.
    static CDisplayableObject* MapRoot(CDisplayableObject* pObject);

private:
    std::unique_ptr<CDialogImageExport> m_pDialog;
};
