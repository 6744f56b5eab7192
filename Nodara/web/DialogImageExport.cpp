/*
 * Lets the user choose type, quality, contents and target path for a picture of the map, and
 * renders that picture. The members hold the choices: LoadSettings fills them from the profile and
 * has to run before the dialog opens, the handlers change them, and OnOK stores them once the
 * target is accepted. RenderImage tries the Gantt chart first if allowed and otherwise draws the
 * map, both on a canvas that suits the chosen type. The path field and the folder and name members
 * follow each other, with m_bFillingPath marking the changes that are not to be read back.
 */
#include "web/DialogImageExport.h"

#include "app/GdiBitmap.h"
#include "res/WebRes.h"
#include "web/ImageExport.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawObjectHolder.h>
#include <winext/AutoComplete.h>

#include <afxcmn.h>
#include <afxdlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr char kImageExportSection[] = "Settings";

/// The documents folder, made when missing, with a trailing separator.
CString ImageExportDocumentsFolder()
{
    char folder[MAX_PATH] = {};
    ::SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, TRUE);
    CString path = folder;
    if (!path.IsEmpty()) {
        // A failure to make the folder is not reported; the path is returned all the same.
        std::error_code ignored;
        std::filesystem::create_directories(path.GetString(), ignored);
    }
    if (path.IsEmpty() || path.Right(1) != "/")
        path += "/";
    return path;
}

/// A bitmap of the size, or for the EMF type a metafile recorded into `stream`; null when
/// neither can be made.
std::unique_ptr<Gdiplus::Image> ImageExportCanvas(bool bMetafile, COleStreamFile& stream,
                                                  int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    std::unique_ptr<Gdiplus::Image> pImage;
    if (bMetafile) {
        // Each metafile gets a fresh memory stream. The image records into it, so the stream has
        // to live as long as the image does.
        stream.Close();
        if (!stream.CreateMemoryStream())
            return nullptr;
        // Without a main window the handle is null, and GetDC then gives the context of the whole
        // screen.
        CWnd* pMain = AfxGetMainWnd();
        HWND hReference = pMain ? pMain->GetSafeHwnd() : nullptr;
        HDC hScreen = ::GetDC(hReference);
        // A frame of the picture's size: the clearing of the background is no bound.
        pImage = std::make_unique<Gdiplus::Metafile>(
            stream.GetStream(), hScreen,
            Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(nWidth),
                           static_cast<Gdiplus::REAL>(nHeight)),
            Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusDual);
        ::ReleaseDC(hReference, hScreen);
    } else {
        pImage = std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    }
    // GDI+ constructors do not return errors, so the status is asked here and a failed image
    // becomes null.
    return pImage->GetLastStatus() == Gdiplus::Ok ? std::move(pImage) : nullptr;
}

} // namespace

// The ranges pass the control's id to one shared handler, which is why BMP and EMF have ranges of
// a single id. The wider ranges take in every id between their ends, so the resource ids have to
// stay in that order.
BEGIN_MESSAGE_MAP(CDialogImageExport, CDialog)
ON_COMMAND_RANGE(IDC_IMAGE_EXPORT_JPG, IDC_IMAGE_EXPORT_PNG, OnType)
ON_COMMAND_RANGE(IDC_IMAGE_EXPORT_BMP, IDC_IMAGE_EXPORT_BMP, OnType)
ON_COMMAND_RANGE(IDC_IMAGE_EXPORT_EMF, IDC_IMAGE_EXPORT_EMF, OnType)
ON_COMMAND_RANGE(IDC_IMAGE_EXPORT_OBJECT_DOTS, IDC_IMAGE_EXPORT_BRANCH_RELATIONS, OnShowFlag)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_IMAGE_EXPORT_QUALITY, OnQualityDraw)
ON_EN_CHANGE(IDC_IMAGE_EXPORT_PATH, OnPathChange)
ON_BN_CLICKED(IDC_IMAGE_EXPORT_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_IMAGE_EXPORT_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_IMAGE_EXPORT_HELP, OnHelpButton)
END_MESSAGE_MAP()

CDialogImageExport::CDialogImageExport(CWnd* pParent)
    : CDialog(IDD_IMAGE_EXPORT, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_browseButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_CENTER)
{}

CDialogImageExport::~CDialogImageExport() = default;

// Stored numbers differ from the type constants and must stay fixed for old profiles to load.
// Unknown numbers give 0, which LoadSettings takes as a sign to keep the present type.
int CDialogImageExport::TypeFromProfile(int nStored)
{
    switch (nStored) {
    case 1:
        return kJpg;
    case 2:
        return kBmp;
    case 3:
        return kPng;
    case 4:
        return kEmf;
    default:
        return 0;
    }
}

// Tests bits and not equality: if several types were set, EMF would win, then PNG, BMP and JPG. No
// known type gives 0, which TypeFromProfile maps to 0 again.
int CDialogImageExport::TypeToProfile(int nType)
{
    if (nType & kEmf)
        return 4;
    if (nType & kPng)
        return 3;
    if (nType & kBmp)
        return 2;
    return (nType & kJpg) ? 1 : 0;
}

void CDialogImageExport::LoadSettings()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const auto flag = [pApp](const char* key, int nDefault) {
        // Only a stored 1 counts as on; any other number reads as off.
        return pApp->GetProfileInt(kImageExportSection, key, nDefault) == 1;
    };
    // With nothing stored the default of 1 selects JPG; a number that is not known leaves m_nType
    // alone.
    if (const int nType = TypeFromProfile(
            static_cast<int>(pApp->GetProfileInt(kImageExportSection, "ImageExportType", 1))))
        m_nType = nType;
    m_nQuality =
        static_cast<int>(pApp->GetProfileInt(kImageExportSection, "ImageExportQuality", 70));
    m_bShowObjectDots = flag("ImageExportShowObjectDot", 0);
    m_bShowCommentDots = flag("ImageExportShowCommentDot", 0);
    m_bShowBranchRelations = flag("ImageExportShowBranchrelations", 1);
    m_bShowFloatingText = flag("ImageExportShowFloatingText", 1);
    m_bShowFloatingImages = flag("ImageExportShowFloatingImages", 1);
    m_folder = pApp->GetProfileString(kImageExportSection, "ImageExportDefaultDir", "");
    // An empty entry counts like a missing one and falls back to the documents folder.
    if (m_folder.IsEmpty())
        m_folder = ImageExportDocumentsFolder();
    m_fileName =
        pApp->GetProfileString(kImageExportSection, "ImageExportDefaultFilename", "Nodara");
}

void CDialogImageExport::SaveSettings()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // The key names have to match those in LoadSettings, and the type goes through TypeToProfile
    // so that it can be read back.
    pApp->WriteProfileInt(kImageExportSection, "ImageExportType", TypeToProfile(m_nType));
    pApp->WriteProfileInt(kImageExportSection, "ImageExportQuality", m_nQuality);
    pApp->WriteProfileInt(kImageExportSection, "ImageExportShowObjectDot", m_bShowObjectDots);
    pApp->WriteProfileInt(kImageExportSection, "ImageExportShowCommentDot", m_bShowCommentDots);
    pApp->WriteProfileInt(kImageExportSection, "ImageExportShowBranchrelations",
                          m_bShowBranchRelations);
    pApp->WriteProfileInt(kImageExportSection, "ImageExportShowFloatingText", m_bShowFloatingText);
    pApp->WriteProfileInt(kImageExportSection, "ImageExportShowFloatingImages",
                          m_bShowFloatingImages);
    pApp->WriteProfileString(kImageExportSection, "ImageExportDefaultDir", m_folder);
    pApp->WriteProfileString(kImageExportSection, "ImageExportDefaultFilename", m_fileName);
}

CString CDialogImageExport::GetExtension() const
{
    // Needs exactly one type; a combination or none gives an empty extension.
    switch (m_nType) {
    case kJpg:
        return "jpg";
    case kBmp:
        return "bmp";
    case kPng:
        return "png";
    case kEmf:
        return "emf";
    default:
        return CString();
    }
}

// The choices say what to show, the flags what to leave out, so each one is turned round. With
// only the two kinds of dots switched off, DRAW_NO_OBJECT_DOTS and DRAW_NO_TEXT_NOTES join the two
// flags that are always set.
DWORD CDialogImageExport::GetRenderFlags() const
{
    DWORD nFlags = DRAW_NO_SPELLING_MARKS | DRAW_FULL_QUALITY_PICTURES;
    if (!m_bShowObjectDots)
        nFlags |= DRAW_NO_OBJECT_DOTS;
    if (!m_bShowCommentDots)
        nFlags |= DRAW_NO_TEXT_NOTES;
    if (!m_bShowBranchRelations)
        nFlags |= DRAW_NO_RELATIONS;
    if (!m_bShowFloatingText)
        nFlags |= DRAW_NO_NOTES;
    if (!m_bShowFloatingImages)
        nFlags |= DRAW_NO_FLOATING_IMAGES;
    return nFlags;
}

// Adds a margin of 10 on each side: (0, 0) with 100 by 50 becomes (-10, -10) with 120 by 70.
Gdiplus::Rect CDialogImageExport::GrowBounds(const Gdiplus::Rect& bounds)
{
    return Gdiplus::Rect(bounds.X - 10, bounds.Y - 10, bounds.Width + 20, bounds.Height + 20);
}

std::unique_ptr<Gdiplus::Image> CDialogImageExport::RenderImage(CDisplayableObject* pObject,
                                                                Gdiplus::Color background,
                                                                bool bAllowGantt)
{
    // A chart that cannot be drawn gives null, and the map is rendered instead.
    if (bAllowGantt)
        if (std::unique_ptr<Gdiplus::Image> pGantt = RenderGanttImage(background))
            return pGantt;
    if (!pObject)
        return nullptr;
    const DWORD nFlags = GetRenderFlags();
    Gdiplus::Rect bounds;
    // Bounds and drawing use the same flags, so parts that are left out do not leave empty space
    // in the picture.
    pObject->GetFilteredBoundingRect(bounds, nFlags);
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return nullptr;
    const Gdiplus::Rect grown = GrowBounds(bounds);
    std::unique_ptr<Gdiplus::Image> pImage =
        ImageExportCanvas(m_nType == kEmf, m_metafileStream, grown.Width, grown.Height);
    if (!pImage)
        return nullptr;
    // The options as the Options dialog stores them.
    CWinApp* pApp = AfxGetApp();
    const auto eSmoothing = static_cast<Gdiplus::SmoothingMode>(
        pApp ? pApp->GetProfileInt("Options", "m_SmoothingMode", 4) : 4);
    const auto eTextHint = static_cast<Gdiplus::TextRenderingHint>(
        pApp ? pApp->GetProfileInt("Options", "TextRenderingHint", 0) : 0);
    {
        // The block ends the Graphics before the image is returned. A metafile is complete only
        // when the Graphics recording it is gone.
        Gdiplus::Graphics graphics(pImage.get());
        graphics.SetSmoothingMode(eSmoothing);
        graphics.SetTextRenderingHint(eTextHint);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.SetPageScale(1.0f);
        graphics.Clear(background);
        // Moves the upper left corner of the grown bounds to the origin: with grown.X at -10
        // everything shifts right by 10.
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-grown.X),
                                    static_cast<Gdiplus::REAL>(-grown.Y));
        CDrawObjectHolder holder;
        holder.UpdateList(pObject, true);
        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = eSmoothing;
        info.nLayer = 0;
        info.nRenderMode = RENDER_SCREEN;
        // The bounds were measured with these flags; other ones here could draw outside the canvas
        // or leave gaps.
        info.nFlags = nFlags;
        info.bSelection = false;
        holder.Draw(info);
    }
    return pImage;
}

// Draws the chart in two steps, through GDI into a bitmap and from there onto the canvas of the
// chosen type. In an EMF the chart is therefore a picture and not single lines. Null means that
// there is no chart to draw or that a step failed, and RenderImage goes on with the map.
std::unique_ptr<Gdiplus::Image> CDialogImageExport::RenderGanttImage(Gdiplus::Color background)
{
    // Both callbacks are needed: one gives the size, the other does the drawing.
    if (!m_gantt.size || !m_gantt.draw)
        return nullptr;
    const CSize size = m_gantt.size();
    const int nWidth = size.cx;
    const int nHeight = size.cy;
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    // Grid and chart draw through GDI: into a bitmap, which the picture then takes.
    const std::unique_ptr<Gdiplus::Bitmap> pDrawn = RenderGdiToBitmap(
        nWidth, nHeight, RGB(background.GetRed(), background.GetGreen(), background.GetBlue()),
        [this](CDC& dc) { m_gantt.draw(dc); });
    if (!pDrawn)
        return nullptr;
    std::unique_ptr<Gdiplus::Image> pImage =
        ImageExportCanvas(m_nType == kEmf, m_metafileStream, nWidth, nHeight);
    if (pImage) {
        // Lives only inside this block, so a metafile is finished before it is returned.
        Gdiplus::Graphics graphics(pImage.get());
        graphics.Clear(background);
        graphics.DrawImage(pDrawn.get(), 0, 0, nWidth, nHeight);
    }
    return pImage;
}

// Meant for a bare name and not a path, since it removes the separators too: "a/b?c" becomes
// "abc".
CString CDialogImageExport::CleanFileName(CString name)
{
    for (const char c : {'?', '\\', '/', '&', '*'})
        name.Remove(c);
    return name;
}

void CDialogImageExport::SplitPath(CString text, CString& folder, CString& fileName)
{
    // Paths written with either separator, doubled ones taken as one.
    text.Replace('\\', '/');
    // One pass may leave new pairs behind: "a////b" becomes "a//b" and then "a/b". The loop stops
    // when a pass replaces nothing.
    while (text.Replace("//", "/") > 0) {
    }
    const int nSeparator = text.ReverseFind('/');
    // Without a separator the position is -1, so the folder is empty and the whole text is the
    // name.
    folder = text.Left(nSeparator + 1);
    fileName = text.Mid(nSeparator + 1);
    // Cuts at the last dot only: "C:/maps/plan.v2.png" gives the folder "C:/maps/" and the name
    // "plan.v2".
    const int nDot = fileName.ReverseFind('.');
    if (nDot >= 0)
        fileName = fileName.Left(nDot);
}

BOOL CDialogImageExport::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_IMAGE_EXPORT_HELP, this);
    m_browseButton.SubclassDlgItem(IDC_IMAGE_EXPORT_BROWSE, this);
    m_fileName = CleanFileName(m_fileName);
    // Any type other than BMP, PNG and EMF checks the JPG button.
    const UINT nTypeButton = m_nType == kBmp   ? IDC_IMAGE_EXPORT_BMP
                             : m_nType == kPng ? IDC_IMAGE_EXPORT_PNG
                             : m_nType == kEmf ? IDC_IMAGE_EXPORT_EMF
                                               : IDC_IMAGE_EXPORT_JPG;
    for (const UINT nID :
         {IDC_IMAGE_EXPORT_JPG, IDC_IMAGE_EXPORT_BMP, IDC_IMAGE_EXPORT_PNG, IDC_IMAGE_EXPORT_EMF})
        CheckDlgButton(nID, nID == nTypeButton ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_IMAGE_EXPORT_OBJECT_DOTS, m_bShowObjectDots);
    CheckDlgButton(IDC_IMAGE_EXPORT_COMMENT_DOTS, m_bShowCommentDots);
    CheckDlgButton(IDC_IMAGE_EXPORT_FLOATING_TEXT, m_bShowFloatingText);
    CheckDlgButton(IDC_IMAGE_EXPORT_FLOATING_IMAGES, m_bShowFloatingImages);
    CheckDlgButton(IDC_IMAGE_EXPORT_BRANCH_RELATIONS, m_bShowBranchRelations);
    if (auto* pSlider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_IMAGE_EXPORT_QUALITY))) {
        // The range comes before the position, because the slider holds its position within the
        // range it has at that moment.
        pSlider->SetRange(1, 100);
        pSlider->SetTicFreq(5);
        pSlider->SetPos(m_nQuality);
    }
    ShowQuality();
    EnableQuality();
    // Setting the text sends a change message at once, and OnPathChange would split the path and
    // overwrite folder and name. The mark makes it return early.
    m_bFillingPath = true;
    SetDlgItemText(IDC_IMAGE_EXPORT_PATH, GetDefaultPath());
    m_bFillingPath = false;
    if (CWnd* pEdit = GetDlgItem(IDC_IMAGE_EXPORT_PATH))
        SetupForAutoComplete(pEdit->GetSafeHwnd(), 25);
    return TRUE;
}

// Quality matters for JPG only, so its three controls are disabled for the other types.
void CDialogImageExport::EnableQuality()
{
    const BOOL bJpg = m_nType == kJpg;
    for (const UINT nID :
         {IDC_IMAGE_EXPORT_QUALITY, IDC_IMAGE_EXPORT_QUALITY_TEXT, IDC_IMAGE_EXPORT_QUALITY_GROUP})
        if (CWnd* pControl = GetDlgItem(nID))
            pControl->EnableWindow(bJpg);
}

void CDialogImageExport::ShowQuality()
{
    CString text;
    text.Format("%d%%", m_nQuality);
    SetDlgItemText(IDC_IMAGE_EXPORT_QUALITY_TEXT, text);
}

void CDialogImageExport::OnType(UINT nID)
{
    switch (nID) {
    case IDC_IMAGE_EXPORT_JPG:
        m_nType = kJpg;
        break;
    case IDC_IMAGE_EXPORT_PNG:
        m_nType = kPng;
        break;
    case IDC_IMAGE_EXPORT_BMP:
        m_nType = kBmp;
        break;
    case IDC_IMAGE_EXPORT_EMF:
        m_nType = kEmf;
        break;
    default:
        return;
    }
    EnableQuality();
    // The mark is not set here, so OnPathChange runs and takes folder and name from the new text.
    SetDlgItemText(IDC_IMAGE_EXPORT_PATH, GetDefaultPath());
}

void CDialogImageExport::OnShowFlag(UINT nID)
{
    // The button has already changed its state when the message arrives, so the member just takes
    // it over.
    const bool bChecked = IsDlgButtonChecked(nID) == BST_CHECKED;
    switch (nID) {
    case IDC_IMAGE_EXPORT_OBJECT_DOTS:
        m_bShowObjectDots = bChecked;
        break;
    case IDC_IMAGE_EXPORT_COMMENT_DOTS:
        m_bShowCommentDots = bChecked;
        break;
    case IDC_IMAGE_EXPORT_FLOATING_TEXT:
        m_bShowFloatingText = bChecked;
        break;
    case IDC_IMAGE_EXPORT_FLOATING_IMAGES:
        m_bShowFloatingImages = bChecked;
        break;
    case IDC_IMAGE_EXPORT_BRANCH_RELATIONS:
        m_bShowBranchRelations = bChecked;
        break;
    default:
        break;
    }
}

void CDialogImageExport::OnQualityDraw(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The slider asks for custom drawing whenever it repaints, which includes every move of the
    // thumb, so this message serves as its change signal. Comparing with m_nQuality keeps other
    // repaints from setting the text again.
    auto* pSlider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_IMAGE_EXPORT_QUALITY));
    if (!pSlider || pSlider->GetPos() == m_nQuality)
        return;
    m_nQuality = pSlider->GetPos();
    ShowQuality();
}

void CDialogImageExport::OnPathChange()
{
    if (m_bFillingPath)
        return;
    CString text;
    GetDlgItemText(IDC_IMAGE_EXPORT_PATH, text);
    // Typed text goes straight into the members, so folder and name are up to date when another
    // type is picked or OK is pressed.
    SplitPath(text, m_folder, m_fileName);
}

void CDialogImageExport::OnBrowse()
{
    const CString extension = GetExtension();
    // For PNG this gives "(*.png)|*.png||", a single entry with its pattern and the end mark MFC
    // expects.
    const CString filter = "(*." + extension + ")|*." + extension + "||";
    CFileDialog dialog(FALSE, extension, m_fileName, OFN_PATHMUSTEXIST, filter, this);
    dialog.m_ofn.lpstrInitialDir = m_folder;
    // Setting the field sends its change message, and OnPathChange moves the chosen path into the
    // members.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_IMAGE_EXPORT_PATH, dialog.GetPathName());
}

// Renders with the present choices into a file in the temporary folder and opens it in the program
// registered for the type. The name is the same for each preview of a type, so a new one replaces
// the last. Nothing opens if rendering or writing fails.
void CDialogImageExport::OnPreview()
{
    const CString extension = GetExtension();
    const CString path = CImageExport::TempFolder() + "tmp." + extension;
    CDisplayableObject* pRoot = CImageExport::MapRoot(m_pObject);
    std::unique_ptr<Gdiplus::Image> pImage =
        RenderImage(pRoot, CImageExport::MapBackground(m_pObject));
    if (!pImage)
        return;
    // A metafile has its own way of saving; the other types go through an encoder chosen by MIME
    // type, which is also given the quality.
    const bool bWritten =
        m_nType == kEmf
            ? CImageExport::SaveMetafile(*pImage, path)
            : CImageExport::SaveImage(*pImage, path, ImageMimeType(extension), m_nQuality);
    // The picture is released before another program opens the file.
    pImage.reset();
    if (bWritten)
        ::ShellExecuteA(GetSafeHwnd(), "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

void CDialogImageExport::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(IDH_IMAGE_EXPORT);
}

// Tests the target before the dialog closes. An existing file needs the user's consent and must
// open for writing; for a new one the file is created, or failing that its folder. Each return on
// the way leaves the dialog open for another path.
void CDialogImageExport::OnOK()
{
    const CString path = GetDefaultPath();
    m_bFillingPath = true;
    SetDlgItemText(IDC_IMAGE_EXPORT_PATH, path);
    m_bFillingPath = false;
    if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        CString question;
        question.LoadString(IDS_IMAGE_EXPORT_OVERWRITE);
        CString caption;
        caption.LoadString(IDS_IMAGE_EXPORT_WARNING);
        if (MessageBox(question, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        // Opening with modeCreate empties the file, so its old contents are gone from here on. The
        // CFile closes it again at the end of the block.
        CFile file;
        if (!file.Open(path, CFile::modeWrite | CFile::modeCreate)) {
            CString message;
            message.Format(IDS_IMAGE_EXPORT_FILE_IN_USE, path.GetString());
            AfxMessageBox(message);
            return;
        }
    } else {
        CFile file;
        if (!file.Open(path, CFile::modeWrite | CFile::modeCreate)) {
            const std::filesystem::path parent =
                std::filesystem::path(path.GetString()).parent_path();
            std::error_code error;
            // create_directory also returns false for a folder that already exists, but without an
            // error, so only both together mean failure. It makes one level, so the folder above
            // has to exist.
            if (!std::filesystem::create_directory(parent, error) && error) {
                AfxMessageBox(IDS_IMAGE_EXPORT_FOLDER_FAILED, MB_ICONERROR);
                return;
            }
        }
    }
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_ARCHIVE);
    // Reached only when the target was accepted, so a cancelled dialog leaves the stored settings
    // alone.
    SaveSettings();
    CDialog::OnOK();
}
