/*
 * Measures the printer's page, renders the preview and the footer strip, and prints a map over a
 * spread of pages or fitted onto one. Page sizes are kept in hundredths of an inch, and
 * m_layout.fResolution turns them into printer dots. UpdatePageSize has to run before the strip or
 * a page is made, since both use its numbers; DoPrintPreview and BeginFitToPage call it
 * themselves. Maps are drawn by DrawObject, which takes its object from m_pCurrent, while a
 * document shown as a Gantt chart goes through DrawGantt for both preview and pages. Whole-map
 * drawing depends on m_pCurrent being the same object as m_pWholeMap.
 */
#include "app/NodaraPrint.h"

#include "app/GdiBitmap.h"
#include "app/OptionsDlg.h"
#include "app/PrintPreviewDlg.h"
#include "document/IDocumentView.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/IPrintableGantt.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>

#include <afxdlgs.h>
#include <afxdocview.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kOptionsSection = "Options";
constexpr const char* kDisableGradient = "PrintDisableGradient";

// Looks in the resources MFC searches first, then in the executable's own; if neither has the
// string, the result is empty.
CString LoadPrintText(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        text.LoadString(::GetModuleHandleA(nullptr), nID);
    return text;
}

} // namespace

CNodaraPrint::CNodaraPrint(CWnd* pView)
    : m_pView(pView)
{
    // Written back so the setting is there to be found and changed.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kOptionsSection, kDisableGradient,
                              pApp->GetProfileInt(kOptionsSection, kDisableGradient, 0));
}

CNodaraPrint::~CNodaraPrint() = default;

// Read from the profile at each call, so a changed setting counts from the next drawing on.
bool CNodaraPrint::GradientsDisabled() const
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileInt(kOptionsSection, kDisableGradient, 0) != 0;
}

// The pointers are borrowed and not freed here, so the objects must live until the printing is
// over.
void CNodaraPrint::SetObjects(CDisplayableObject* pWholeMap, CDisplayableObject* pCurrent)
{
    m_pWholeMap = pWholeMap;
    m_pCurrent = pCurrent;
    m_pFilteredMap = pCurrent; // what the view shows, as far as this print knows
}

namespace {

/// The application's printer settings, taken from the default printer the first time, so that
/// orientation and copies chosen here stay for the print that follows.
bool AppPrinterSettings(CWinApp* pApp)
{
    if (!pApp)
        return false;
    if (pApp->m_hDevMode && pApp->m_hDevNames)
        return true;
    // GetDefaults fills in the default printer's blocks without showing a dialog.
    CPrintDialog printer(FALSE);
    if (!printer.GetDefaults())
        return false;
    if (!pApp->m_hDevMode && !pApp->m_hDevNames) {
        // The blocks now belong to the application object, so they must not be freed here.
        pApp->m_hDevMode = printer.m_pd.hDevMode;
        pApp->m_hDevNames = printer.m_pd.hDevNames;
        return pApp->m_hDevMode && pApp->m_hDevNames;
    }
    // The application had just one of its two blocks. The new pair is not mixed with it, because
    // both blocks have to describe the same printer; it is freed and the caller falls back.
    if (printer.m_pd.hDevMode)
        ::GlobalFree(printer.m_pd.hDevMode);
    if (printer.m_pd.hDevNames)
        ::GlobalFree(printer.m_pd.hDevNames);
    return false;
}

} // namespace

// Tries the application's printer settings first and the default printer after that. On failure
// the layout keeps its earlier numbers.
bool CNodaraPrint::UpdatePageSize()
{
    CWinApp* pApp = AfxGetApp();
    CPrintDialog printer(FALSE);
    bool bAppSettings = AppPrinterSettings(pApp);
    if (bAppSettings) {
        printer.m_pd.hDevMode = pApp->m_hDevMode;
        printer.m_pd.hDevNames = pApp->m_hDevNames;
        // Leaves the new DC in m_pd.hDC, and this method has to delete it.
        if (!printer.CreatePrinterDC())
            bAppSettings = false;
    }
    if (!bAppSettings) {
        // GetDefaults needs both handles to be null, and PD_RETURNDC makes it supply a DC as well.
        printer.m_pd.hDevMode = nullptr;
        printer.m_pd.hDevNames = nullptr;
        printer.m_pd.Flags |= PD_RETURNDC;
        if (!printer.GetDefaults() || !printer.m_pd.hDC)
            return false;
    }
    HDC hDC = printer.m_pd.hDC;
    int nQuality = 0;
    // Locking a null handle gives null; the orientation then stays as it was and the resolution
    // comes from the DC.
    if (auto* pMode = static_cast<LPDEVMODE>(::GlobalLock(printer.m_pd.hDevMode))) {
        m_layout.nPortrait = pMode->dmOrientation == DMORIENT_LANDSCAPE ? 0 : 1;
        nQuality = pMode->dmPrintQuality;
        ::GlobalUnlock(printer.m_pd.hDevMode);
    }
    // A positive print quality is a resolution in dots per inch. Negative values are the driver's
    // quality levels, so the DC is asked instead.
    const int nDpi = nQuality > 0 ? nQuality : ::GetDeviceCaps(hDC, LOGPIXELSX);
    // At 600 dots per inch this is 6 dots per unit, and a printable width of 4800 dots becomes 800
    // units, which is 8 inches.
    m_layout.fResolution = static_cast<float>(nDpi) * 0.01f;
    if (m_layout.fResolution > 0) {
        m_layout.fPageWidth =
            static_cast<float>(::GetDeviceCaps(hDC, HORZRES)) / m_layout.fResolution;
        m_layout.fPageHeight =
            static_cast<float>(::GetDeviceCaps(hDC, VERTRES)) / m_layout.fResolution;
    }
    ::DeleteDC(hDC);
    printer.m_pd.hDC = nullptr;
    // Only blocks that GetDefaults allocated for this call are freed; the others are the
    // application's.
    if (!bAppSettings) {
        if (printer.m_pd.hDevMode)
            ::GlobalFree(printer.m_pd.hDevMode);
        if (printer.m_pd.hDevNames)
            ::GlobalFree(printer.m_pd.hDevNames);
    }
    // The application's blocks stay the application's.
    printer.m_pd.hDevMode = nullptr;
    printer.m_pd.hDevNames = nullptr;
    return true;
}

// Changes the application's own settings, so the print that follows uses them, then measures again
// because the page's width and height change with the orientation.
void CNodaraPrint::SetPortrait(bool bPortrait)
{
    CWinApp* pApp = AfxGetApp();
    if (AppPrinterSettings(pApp)) {
        if (auto* pMode = static_cast<LPDEVMODE>(::GlobalLock(pApp->m_hDevMode))) {
            // The driver reads a field only when its bit in dmFields is set.
            pMode->dmFields |= DM_ORIENTATION;
            pMode->dmOrientation = bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
            ::GlobalUnlock(pApp->m_hDevMode);
        }
    }
    UpdatePageSize();
}

// Works like SetPortrait, on the same settings block. The count is stored as a short, so it has to
// fit one.
void CNodaraPrint::SetCopies(int nCopies)
{
    CWinApp* pApp = AfxGetApp();
    if (AppPrinterSettings(pApp)) {
        if (auto* pMode = static_cast<LPDEVMODE>(::GlobalLock(pApp->m_hDevMode))) {
            pMode->dmFields |= DM_COPIES;
            pMode->dmCopies = static_cast<short>(nCopies);
            ::GlobalUnlock(pApp->m_hDevMode);
        }
    }
    UpdatePageSize();
}

void CNodaraPrint::PrintSetup()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr);
    // The user may have picked another printer or paper, so the page is measured again.
    UpdatePageSize();
}

// The whole map is recognised by pointer, so m_pWholeMap must be set before its bounds are asked
// for. The margin goes on every side: 300 by 200 becomes 320 by 220.
Gdiplus::Rect CNodaraPrint::GetPrintBounds(CDisplayableObject* pObject)
{
    Gdiplus::Rect bounds;
    if (pObject)
        pObject->GetFilteredBoundingRect(bounds, pObject == m_pWholeMap
                                                     ? BOUNDS_WHOLE_MAP | BOUNDS_HIDDEN_RELATIONS
                                                     : BOUNDS_HIDDEN_RELATIONS);
    bounds.Inflate(10, 10);
    const int nError = !pObject                                  ? kErrorNoObject
                       : bounds.Width <= 0 || bounds.Height <= 0 ? kErrorEmptyBounds
                                                                 : 0;
    if (nError) {
        CString message;
        message.Format(LoadPrintText(IDS_STATE_PRINT_FAILED), nError);
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
    }
    return bounds;
}

bool CNodaraPrint::DoPrintPreview(CDisplayableObject* pWholeMap, CDisplayableObject* pFilteredMap)
{
    if (!UpdatePageSize())
        return false;
    // Comes after UpdatePageSize because the strip is laid out to the page's width.
    BuildDocumentInfoImage(pFilteredMap);
    // Stays set when this method returns; OnEndPrinting clears it.
    m_bPrinting = true;
    m_pWholeMap = pWholeMap;
    m_pFilteredMap = pFilteredMap;
    m_pCurrent = pFilteredMap;
    CPrintPreviewDlg dialog(this, m_pView);
    // The type is checked on the whole map if there is one, otherwise on the part shown.
    CDisplayableObject* pRoot = pWholeMap ? pWholeMap : pFilteredMap;
    if (pRoot && pRoot->GetType() == "CTimeLineDocumentNode") {
        // A time line prints whole.
        m_pCurrent = pWholeMap;
        dialog.SetRangeChoices(false, false, false, true);
    } else if (!pWholeMap || pWholeMap == pFilteredMap) {
        // Here there is just one thing to print: either the view shows the whole map or no whole
        // map was given.
        dialog.SetRangeChoices(pWholeMap != nullptr, false, pWholeMap != nullptr, !pWholeMap);
    } else {
        dialog.SetRangeChoices(true, true, false, true);
    }
    // For a time line without a whole map the argument is null, and RenderPreviewImage then
    // switches to the filtered map.
    RenderPreviewImage(m_pCurrent);
    return dialog.DoModal() == IDOK;
}

CString CNodaraPrint::ExpandMacros(const CString& text, CMindMapBaseDoc* pDocument)
{
    if (!pDocument)
        return text;
    const CString path = pDocument->GetPathName();
    // The later of the two kinds of slash ends the folder: "A/b\c.ndt" has them at 1 and 3, so the
    // name is "c.ndt". With no slash the result is -1 and the whole path is the name.
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // One character more than the calls are told of. The buffer starts zeroed, so a failed call
    // leaves an empty text.
    char time[161] = {};
    ::GetTimeFormat(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, 160);
    char date[161] = {};
    ::GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, 160);
    // The order of this table matters, as the macros are replaced from top to bottom. The title is
    // asked of CSummaryInfo by name, so no other GetTitle of the document can answer.
    const std::pair<const char*, CString> macros[] = {
        {"$(TITLE)", pDocument->CSummaryInfo::GetTitle()},
        {"$(FILENAME)", nSlash >= 0 ? path.Mid(nSlash + 1) : path},
        {"$(FILEPATH)", path},
        {"$(SUBJECT)", pDocument->GetSubject()},
        {"$(AUTHOR)", pDocument->GetAuthor()},
        {"$(MANAGER)", pDocument->GetManager()},
        {"$(COMPANY)", pDocument->GetCompany()},
        {"$(CATEGORY)", pDocument->GetCategory()},
        {"$(KEYWORDS)", pDocument->GetKeywords()},
        {"$(COMMENTS)", pDocument->GetComments()},
        {"$(REVISIONNUMBER)", pDocument->GetRevisionNumber()},
        {"$(CURRENTTIME)", CString(time)},
        {"$(CURRENTDATE)", CString(date)},
    };
    // One pass per macro: what a value brings in is seen only by the macros after it.
    CString result = text;
    // A title holding "$(AUTHOR)" is therefore expanded as well, while an author holding
    // "$(TITLE)" keeps it as plain text.
    for (const auto& [pszMacro, value] : macros)
        result.Replace(pszMacro, value);
    return result;
}

void CNodaraPrint::BuildDocumentInfoImage(CDisplayableObject* pFilteredMap)
{
    auto* pDocument =
        pFilteredMap ? dynamic_cast<CMindMapBaseDoc*>(pFilteredMap->GetGraphicEngine()) : nullptr;
    if (!pDocument)
        return;
    // The font text is face, size and style, split by tabs.
    COptionsDlg options;
    options.LoadSettings();
    CString fontText = options.GetHeaderFooterFont();
    // These defaults hold for missing fields, an empty face and a size that is not above zero. The
    // fields "Verdana", "10" and "1" give Verdana at 10 points in bold.
    CString face = "Arial";
    float fSize = 12;
    int nStyle = 0;
    int nAt = 0;
    for (int nField = 0; nField < 3; ++nField) {
        const CString field = fontText.Tokenize("\t", nAt);
        // Tokenize sets the position to -1 once no field is left.
        if (nAt < 0)
            break;
        if (nField == 0 && !field.IsEmpty())
            face = field;
        else if (nField == 1 && std::atof(field) > 0)
            fSize = static_cast<float>(std::atof(field));
        else if (nField == 2)
            nStyle = std::atoi(field);
    }
    const CString text = ExpandMacros(pDocument->GetPrintFooterFormatString(), pDocument);
    const CStringW wideText(text);
    const CStringW wideFace(face);
    Gdiplus::Font font(wideFace.GetString(), fSize, nStyle, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    // The values 0 to 2 are the near, centre and far alignments of GDI+, so the cast below stays
    // within the enumeration.
    const int nAlignment = std::clamp(pDocument->GetPrintFooterAlignment(), 0, 2);
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(nAlignment));
    format.SetTrimming(Gdiplus::StringTrimmingWord);
    // Serves as the layout box, so a long footer wraps at the page's width.
    const Gdiplus::RectF page(0, 0, m_layout.fPageWidth, m_layout.fPageHeight);
    Gdiplus::RectF measured;
    HDC hScreen = ::GetDC(nullptr);
    {
        // The inner block destroys the graphics before its DC is released.
        Gdiplus::Graphics screen(hScreen);
        screen.MeasureString(wideText.GetString(), wideText.GetLength(), &font, page, &format,
                             &measured);
    }
    ::ReleaseDC(nullptr, hScreen);
    // The page's width is the least the strip gets, so that the alignment works across the full
    // page and not just the text's own width.
    const float fWidth = std::max(measured.Width, m_layout.fPageWidth);
    const float fHeight = measured.Height;
    // The old strip goes before the new one is tried, so a footer that measures nothing, or a
    // failure below, leaves no strip.
    m_pDocumentInfoImage.reset();
    m_documentInfoSize = Gdiplus::SizeF();
    if (fWidth <= 0 || fHeight <= 0)
        return;
    HDC hReference = ::CreateCompatibleDC(nullptr);
    auto pMetafile = std::make_unique<Gdiplus::Metafile>(
        hReference, Gdiplus::RectF(0, 0, fWidth + 1, fHeight + 1), Gdiplus::MetafileFrameUnitPixel,
        Gdiplus::EmfTypeEmfPlusDual);
    Gdiplus::Status status = pMetafile->GetLastStatus();
    if (status == Gdiplus::Ok) {
        // Recording into a metafile ends when its graphics is destroyed, so this one must stay
        // inside the block and be gone before the metafile is used.
        Gdiplus::Graphics graphics(pMetafile.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        graphics.FillRectangle(&white, Gdiplus::RectF(0, 0, fWidth + 1, fHeight + 1));
        Gdiplus::SolidBrush grey(Gdiplus::Color(0xFF848282));
        graphics.DrawString(wideText.GetString(), wideText.GetLength(), &font,
                            Gdiplus::RectF(0, 0, fWidth, fHeight), &format, &grey);
        status = graphics.GetLastStatus();
    }
    ::DeleteDC(hReference);
    if (status != Gdiplus::Ok) {
        CString message;
        message.Format(LoadPrintText(IDS_STATE_PRINT_FAILED), static_cast<int>(status));
        // The number in front tells a failure of the strip from one of the map's preview, which
        // shows "4. ".
        AfxMessageBox("2. " + message, MB_OK | MB_ICONERROR);
        return;
    }
    m_pDocumentInfoImage = std::move(pMetafile);
    m_documentInfoSize = Gdiplus::SizeF(fWidth, fHeight);
}

// A Gantt view takes over whatever object is passed. Otherwise the old image is dropped first, so
// that any failure leaves no preview.
void CNodaraPrint::RenderPreviewImage(CDisplayableObject* pObject)
{
    if (IPrintableGantt* pChart = GetGanttView()) {
        RenderGanttPreviewImage(pChart);
        return;
    }
    DWORD nFlags = DRAW_FULL_QUALITY_PICTURES | (GradientsDisabled() ? DRAW_NO_GRADIENTS : 0);
    if (!pObject) {
        // A null object is a request to switch: from the whole map to the filtered one, and from
        // anything else to the whole map.
        m_pCurrent = m_pCurrent == m_pWholeMap ? m_pFilteredMap : m_pWholeMap;
        pObject = m_pCurrent;
        if (pObject && pObject == m_pWholeMap)
            nFlags |= DRAW_WHOLE_MAP;
    } else if (m_pCurrent && m_pCurrent == m_pWholeMap) {
        nFlags |= DRAW_WHOLE_MAP;
    }
    m_pPreviewImage.reset();
    m_previewSize = Gdiplus::SizeF();
    if (!pObject)
        return;
    Gdiplus::Rect bounds = GetPrintBounds(pObject);
    // A second margin on top of the one from GetPrintBounds: 300 by 200 ends as 340 by 240.
    // PrintPage adds the same, so the map sits on paper where the preview shows it; change both
    // together.
    bounds.Inflate(10, 10);
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    // A metafile keeps the map sharp at whatever size the preview shows it.
    HDC hReference = ::CreateCompatibleDC(nullptr);
    auto pMetafile = std::make_unique<Gdiplus::Metafile>(
        hReference,
        Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(bounds.Width),
                       static_cast<Gdiplus::REAL>(bounds.Height)),
        Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfPlusDual);
    Gdiplus::Status status = pMetafile->GetLastStatus();
    if (status == Gdiplus::Ok) {
        Gdiplus::Graphics graphics(pMetafile.get());
        // Moves the top-left corner of the bounds to the image's origin, as map coordinates can
        // start anywhere, even below zero.
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-bounds.X),
                                    static_cast<Gdiplus::REAL>(-bounds.Y));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // Set after the translation, so the rectangle is taken in map coordinates.
        graphics.SetClip(bounds);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        // DrawObject has no object parameter, so the one to render is put in place for the call
        // and the current one restored afterwards.
        CDisplayableObject* pSaved = m_pCurrent;
        m_pCurrent = pObject;
        DrawObject(graphics, nFlags);
        m_pCurrent = pSaved;
        status = graphics.GetLastStatus();
    }
    ::DeleteDC(hReference);
    if (status != Gdiplus::Ok) {
        CString message;
        message.Format(LoadPrintText(IDS_STATE_PRINT_FAILED), static_cast<int>(status));
        AfxMessageBox("4. " + message, MB_OK | MB_ICONERROR);
        return;
    }
    m_pPreviewImage = std::move(pMetafile);
    // PrintPage scales by zoom and resolution alone, so at zoom 1 this is also the printed size in
    // page units.
    m_previewSize = Gdiplus::SizeF(static_cast<Gdiplus::REAL>(bounds.Width),
                                   static_cast<Gdiplus::REAL>(bounds.Height));
}

void CNodaraPrint::BeginFitToPage(CDisplayableObject* pObject)
{
    m_bPrinting = true;
    UpdatePageSize();
    m_pCurrent = pObject;
    // PrintPage clears this after the fitted page. The one-by-one spread below stays until rows
    // and columns are set again.
    m_bFitOnce = true;
    m_layout.nRows = 1;
    m_layout.nColumns = 1;
}

// Draws m_pCurrent, so that has to be set first. Position, scale and clip are the caller's
// business and must be on the graphics already.
void CNodaraPrint::DrawObject(Gdiplus::Graphics& graphics, DWORD nFlags)
{
    CDrawObjectHolder holder;
    holder.SetFlags(nFlags);
    holder.UpdateList(m_pCurrent, true);
    DrawInfo info;
    info.pGraphics = &graphics;
    info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
    info.nRenderMode = RENDER_PRINT;
    info.nFlags = nFlags;
    holder.Draw(info);
}

void CNodaraPrint::PrintFitToPage(CDC* pDC)
{
    if (!pDC || !m_pCurrent)
        return;
    const Gdiplus::Rect bounds = GetPrintBounds(m_pCurrent);
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    const float fPageWidth = m_layout.fPageWidth;
    const float fPageHeight = m_layout.fPageHeight;
    // Only shrinks: a map smaller than the page keeps its size. Bounds of 1600 by 500 on a page of
    // 800 by 1100 give 0.5, as the width is the tighter side.
    float fScale = 1.0f;
    if (static_cast<float>(bounds.Width) > fPageWidth)
        fScale = fPageWidth / static_cast<float>(bounds.Width);
    if (static_cast<float>(bounds.Height) > fPageHeight)
        fScale = std::min(fScale, fPageHeight / static_cast<float>(bounds.Height));
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    // Printer dots per map unit: a scale of 0.5 at 6 dots per page unit makes 3.
    graphics.SetPageScale(fScale * m_layout.fResolution);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // In map units at this scale, the page is this wide and high; the map sits in its middle.
    const float fWidth = fPageWidth / fScale;
    const float fHeight = fPageHeight / fScale;
    graphics.SetClip(Gdiplus::RectF(0, 0, fWidth, fHeight));
    // With the 0.5 from above the page is 1600 by 2200 map units, so the map of 1600 by 500 starts
    // at 0 across and 850 down. Subtracting the bounds' corner takes out the map's own origin.
    graphics.TranslateTransform((fWidth - static_cast<float>(bounds.Width)) / 2 - bounds.X,
                                (fHeight - static_cast<float>(bounds.Height)) / 2 - bounds.Y);
    DrawObject(graphics, m_pCurrent == m_pWholeMap ? DRAW_WHOLE_MAP : 0);
}

// Prints one page per call and keeps nothing between pages except the fit request, so the page
// number alone decides which part of the spread appears.
void CNodaraPrint::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    if (IPrintableGantt* pChart = GetGanttView()) {
        PrintGanttPage(pDC, pInfo, pChart);
        return;
    }
    if (!m_pCurrent)
        return;
    if (m_bFitOnce) {
        PrintFitToPage(pDC);
        m_bFitOnce = false;
        return;
    }
    // The lower limit also keeps the divisions below from dividing by zero.
    const int nColumns = std::clamp(m_layout.nColumns, 1, kMaxPagesPerSide);
    // Pages run along a row before moving down. With 3 columns, page 5 has index 4 and lands in
    // column 1 of row 1, both counted from 0.
    const int nIndex = static_cast<int>(pInfo->m_nCurPage) - 1;
    const int nColumn = nIndex % nColumns;
    const int nRow = nIndex / nColumns;
    Gdiplus::Rect bounds = GetPrintBounds(m_pCurrent);
    // The same extra margin as in RenderPreviewImage, so offsets chosen in the preview fit the
    // paper.
    bounds.Inflate(10, 10);
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    graphics.ResetClip();
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    // Drawn before the map, which therefore lies over the strip where the two meet.
    if (m_bShowDocumentInfo && m_pDocumentInfoImage && nIndex == GetPageCount() - 1) {
        // Along the bottom of the spread's last page, over the page's whole width.
        const float fStrip = m_documentInfoSize.Height * m_layout.fResolution;
        graphics.DrawImage(m_pDocumentInfoImage.get(),
                           Gdiplus::RectF(0, m_layout.fPageHeight * m_layout.fResolution - fStrip,
                                          m_layout.fPageWidth * m_layout.fResolution, fStrip));
    }
    // The zoom is a divisor below, so zero or less is replaced by 1.
    const float fZoom = m_layout.fZoom > 0 ? m_layout.fZoom : 1.0f;
    // The page's own pixels, set before the scale so its edges fall on whole pixels and the
    // pages of a spread meet without a seam.
    graphics.SetClip(Gdiplus::Rect(0, 0,
                                   static_cast<INT>(m_layout.fPageWidth * m_layout.fResolution),
                                   static_cast<INT>(m_layout.fPageHeight * m_layout.fResolution)));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(fZoom * m_layout.fResolution);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // The translation is in map units, so page distances are divided by the zoom. At zoom 2 and a
    // page 800 wide, column 1 moves the map left by 400 units, which the scale turns back into one
    // full page.
    graphics.TranslateTransform(
        (static_cast<float>(m_layout.nOffsetX) - static_cast<float>(nColumn) * m_layout.fPageWidth)
                / fZoom
            - static_cast<float>(bounds.X),
        (static_cast<float>(m_layout.nOffsetY) - static_cast<float>(nRow) * m_layout.fPageHeight)
                / fZoom
            - static_cast<float>(bounds.Y));
    DWORD nFlags = GradientsDisabled() ? DRAW_NO_GRADIENTS : 0;
    if (m_pCurrent == m_pWholeMap)
        nFlags |= DRAW_WHOLE_MAP;
    DrawObject(graphics, nFlags);
}

// Each cast may fail: a view that is not a CView, another kind of document or no chart all give
// null, and callers then draw the map.
IPrintableGantt* CNodaraPrint::GetGanttView() const
{
    auto* pView = dynamic_cast<CView*>(m_pView);
    auto* pDocument = pView ? dynamic_cast<CMindMapDoc*>(pView->GetDocument()) : nullptr;
    return pDocument ? dynamic_cast<IPrintableGantt*>(pDocument->GetGanttView()) : nullptr;
}

CSize CNodaraPrint::DrawGantt(CDC* pDC, IPrintableGantt* pChart, float fScale)
{
    const CSize grid = pChart->GetTaskListExtent();
    const CPoint origin = pDC->GetViewportOrg();
    if (pChart->HasTaskList()) {
        // The grid draws in GDI: the scale goes into the mapping, which it keeps.
        constexpr int kExtent = 10000;
        const int nSaved = pDC->SaveDC();
        // The extents below take effect only in a mapping mode that allows scaling, so the mode is
        // set first.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowOrg(0, 0);
        pDC->SetWindowExt(kExtent, kExtent);
        // The ratio of the two extents is the scale. The large extent keeps its decimals: 1.2345
        // becomes 12345 over 10000. The viewport origin is left alone, so the list starts where
        // the caller put it.
        pDC->SetViewportExt(static_cast<int>(std::lround(kExtent * fScale)),
                            static_cast<int>(std::lround(kExtent * fScale)));
        pChart->PrintTaskList(pDC);
        // The chart must not inherit this mapping; its scale is passed to it as an argument.
        pDC->RestoreDC(nSaved);
    }
    // The chart draws in GDI+, which takes the DC's origin but not its scale.
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    // Starts the chart where the scaled task list ends: a list 300 wide at a scale of 2.5 moves it
    // 750 pixels right of the caller's origin.
    pDC->SetViewportOrg(origin.x + static_cast<int>(std::lround(grid.cx * fScale)), origin.y);
    CSize chart;
    pChart->DrawChartTo(pDC, &chart, fScale);
    pDC->RestoreDC(nSaved);
    return CSize(grid.cx + chart.cx, std::max(grid.cy, chart.cy));
}

void CNodaraPrint::RenderGanttPreviewImage(IPrintableGantt* pChart)
{
    m_pPreviewImage.reset();
    m_previewSize = Gdiplus::SizeF();
    const CSize grid = pChart->GetTaskListExtent();
    int nTaskRows = 0;
    const int nChartWidth = pChart->GetChartWidth(); // lays the rows out as they print
    // Rows without task times are left out of the count and add no height.
    for (CNode* pNode : pChart->GetRows())
        nTaskRows += pNode && dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) ? 1 : 0;
    // The chart's frame closes it one pixel right of its last column.
    const int nWidth = grid.cx + nChartWidth + 1;
    // The taller of list and chart decides: a header of 40 and 10 rows of 20 make 240, which wins
    // over a list of 200.
    const int nHeight =
        std::max<int>(grid.cy, pChart->GetHeaderHeight() + nTaskRows * pChart->GetRowHeight());
    if (nWidth <= 0 || nHeight <= 0)
        return;
    constexpr int kPictureWidth = 2000;
    // A width of 800 gives 2.5, so a height of 240 becomes 600. PrintGanttPage uses the same
    // factor, which keeps paper and preview in proportion.
    m_fGanttImageScale = static_cast<float>(kPictureWidth) / static_cast<float>(nWidth);
    // Rounded up so the last row is not cut, and at least one pixel high.
    const int nPictureHeight =
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(nHeight) * m_fGanttImageScale)));
    auto pPicture =
        RenderGdiToBitmap(kPictureWidth, nPictureHeight, RGB(255, 255, 255),
                          [this, pChart](CDC& dc) { DrawGantt(&dc, pChart, m_fGanttImageScale); });
    if (!pPicture)
        return;
    m_pPreviewImage = std::move(pPicture);
    m_previewSize = Gdiplus::SizeF(static_cast<Gdiplus::REAL>(kPictureWidth),
                                   static_cast<Gdiplus::REAL>(nPictureHeight));
}

// Splits the spread into pages as PrintPage does, but places it by moving the DC's origin.
// RenderGanttPreviewImage has to run first, since m_fGanttImageScale is 1 until then.
void CNodaraPrint::PrintGanttPage(CDC* pDC, CPrintInfo* pInfo, IPrintableGantt* pChart)
{
    const int nColumns = std::clamp(m_layout.nColumns, 1, kMaxPagesPerSide);
    const int nIndex = static_cast<int>(pInfo->m_nCurPage) - 1;
    const int nColumn = nIndex % nColumns;
    const int nRow = nIndex / nColumns;
    const float fResolution = m_layout.fResolution;
    {
        // The block ends the GDI+ graphics before GDI draws on the same DC, as the two must not be
        // mixed while it is alive.
        Gdiplus::Graphics graphics(pDC->GetSafeHdc());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        if (m_bShowDocumentInfo && m_pDocumentInfoImage && nIndex == GetPageCount() - 1) {
            const float fStrip = m_documentInfoSize.Height * fResolution;
            graphics.DrawImage(m_pDocumentInfoImage.get(),
                               Gdiplus::RectF(0, m_layout.fPageHeight * fResolution - fStrip,
                                              m_layout.fPageWidth * fResolution, fStrip));
        }
    }
    const float fZoom = m_layout.fZoom > 0 ? m_layout.fZoom : 1.0f;
    // The spread's origin, moved so that this page's part of it lands on the paper.
    const int nSaved = pDC->SaveDC();
    // Viewport origins are in device pixels, so offset and page step are multiplied by the
    // resolution and the zoom plays no part. A page 800 wide at 6 dots per unit puts column 1 at
    // -4800.
    pDC->SetViewportOrg(static_cast<int>(std::lround(
                            static_cast<float>(m_layout.nOffsetX) * fResolution
                            - static_cast<float>(nColumn) * fResolution * m_layout.fPageWidth)),
                        static_cast<int>(std::lround(
                            static_cast<float>(m_layout.nOffsetY) * fResolution
                            - static_cast<float>(nRow) * m_layout.fPageHeight * fResolution)));
    // Printer dots per chart pixel: a picture scale of 2.5, a zoom of 0.4 and 6 dots per unit make
    // 6.
    DrawGantt(pDC, pChart, m_fGanttImageScale * fZoom * fResolution);
    pDC->RestoreDC(nSaved);
}
