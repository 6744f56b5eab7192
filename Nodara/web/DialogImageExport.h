#pragma once

#include <winext/NewIconButton.h>

#include <afxole.h>
#include <afxwin.h>
#include <gdiplus.h>

#include <functional>
#include <memory>

class CDisplayableObject;

/// The "Picture Export" dialog: the picture export's settings, kept in the profile, and the
/// rendering of a map object into a picture with them.
class CDialogImageExport : public CDialog
{
public:
    /// The type bits; exactly one is set.
    enum ImageType { kJpg = 1, kBmp = 2, kPng = 4, kEmf = 8 };

    explicit CDialogImageExport(CWnd* pParent = nullptr);
    ~CDialogImageExport() override;

    void LoadSettings();
    void SaveSettings();

    /// "jpg", "bmp", "png" or "emf"; empty without a type.
    CString GetExtension() const;
    /// Folder + file name + "." + extension.
    CString GetDefaultPath() const { return m_folder + m_fileName + "." + GetExtension(); }
    void SetDefaultFileName(const CString& name) { m_fileName = name; }
    /// The object whose map the Preview draws.
    void SetObject(CDisplayableObject* pObject) { m_pObject = pObject; }

    /// The object on `background` with a margin of 10 pixels: a 32-bit ARGB bitmap, or for the
    /// EMF type a metafile recorded into the dialog's stream; the Gantt chart instead while the
    /// active map shows it, unless `bAllowGantt` is false. Null when nothing can be drawn.
    std::unique_ptr<Gdiplus::Image> RenderImage(CDisplayableObject* pObject,
                                                Gdiplus::Color background, bool bAllowGantt = true);
    /// The active map's Gantt grid and chart, or null without a Gantt window.
    std::unique_ptr<Gdiplus::Image> RenderGanttImage(Gdiplus::Color background);

    /// The Gantt window of the map the export is for: the size of its grid and chart side by
    /// side, and their drawing from the origin of a device context.
    struct GanttSource
    {
        std::function<CSize()> size;
        std::function<void(CDC& dc)> draw;
    };
    /// Given by the main window while the active map shows its Gantt window.
    void SetGanttSource(GanttSource source) { m_gantt = std::move(source); }

    /// The drawing engine's filter for the show flags.
    DWORD GetRenderFlags() const;
    /// The picture's rectangle for an object's filtered bounds: 10 pixels more on every side.
    static Gdiplus::Rect GrowBounds(const Gdiplus::Rect& bounds);
    /// The folder (up to its last separator) and the file name without its extension of what
    /// the path box shows; backslashes are taken as separators.
    static void SplitPath(CString text, CString& folder, CString& fileName);
    /// The file name as the dialog shows it: without "?", "\\", "/", "&" and "*".
    static CString CleanFileName(CString name);
    /// The type for a stored "ImageExportType" (1 JPG, 2 BMP, 3 PNG, 4 EMF), or 0 for others;
    /// and the stored value of a type.
    static int TypeFromProfile(int nStored);
    static int TypeToProfile(int nType);

    int m_nType = kJpg;
    int m_nQuality = 70;
    bool m_bShowObjectDots = false;
    bool m_bShowCommentDots = false;
    bool m_bShowBranchRelations = true;
    bool m_bShowFloatingText = true;
    bool m_bShowFloatingImages = true;
    CString m_folder = "c:/";
    CString m_fileName = "MindMap";

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnType(UINT nID);
    afx_msg void OnShowFlag(UINT nID);
    afx_msg void OnQualityDraw(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnPathChange();
    afx_msg void OnBrowse();
    afx_msg void OnPreview();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    void EnableQuality();
    void ShowQuality();

    CDisplayableObject* m_pObject = nullptr;
    GanttSource m_gantt;
    COleStreamFile m_metafileStream;
    CNewIconButton m_helpButton;
    CNewIconButton m_browseButton;
    bool m_bFillingPath = false;
};
