#include "app/NodaraPrint.h"

#include "app/PrintPreviewDlg.h"
#include "res/StatesRes.h"

#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawObjectHolder.h>

#include <afxdlgs.h>
#include <afxdocview.h>

#include <algorithm>

namespace {

constexpr const char* kOptionsSection = "Options";
constexpr const char* kDisableGradient = "PrintDisableGradient";
// Draw flags of a print: the whole map even while the view shows one branch, a printed
// rendering, and no gradients.
constexpr DWORD kDrawWholeMap = 0x20;
constexpr DWORD kDrawPreview = 0x400;
constexpr DWORD kDrawNoGradient = 0x800;

CString LoadText(UINT nID)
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

bool CNodaraPrint::GradientsDisabled() const
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileInt(kOptionsSection, kDisableGradient, 0) != 0;
}

void CNodaraPrint::SetObjects(CDisplayableObject* pWholeMap, CDisplayableObject* pCurrent)
{
    m_pWholeMap = pWholeMap;
    m_pCurrent = pCurrent;
}

bool CNodaraPrint::UpdatePageSize()
{
    CPrintDialog printer(FALSE);
    printer.m_pd.Flags |= PD_RETURNDC;
    if (!printer.GetDefaults() || !printer.m_pd.hDC)
        return false;
    HDC hDC = printer.m_pd.hDC;
    int nQuality = 0;
    if (LPDEVMODE pMode = printer.GetDevMode()) {
        m_layout.nPortrait = pMode->dmOrientation == DMORIENT_LANDSCAPE ? 0 : 1;
        nQuality = pMode->dmPrintQuality;
        ::GlobalUnlock(printer.m_pd.hDevMode);
    }
    const int nDpi = nQuality > 0 ? nQuality : ::GetDeviceCaps(hDC, LOGPIXELSX);
    m_layout.fResolution = static_cast<float>(nDpi) * 0.01f;
    if (m_layout.fResolution > 0) {
        m_layout.fPageWidth =
            static_cast<float>(::GetDeviceCaps(hDC, HORZRES)) / m_layout.fResolution;
        m_layout.fPageHeight =
            static_cast<float>(::GetDeviceCaps(hDC, VERTRES)) / m_layout.fResolution;
    }
    ::DeleteDC(hDC);
    if (printer.m_pd.hDevMode)
        ::GlobalFree(printer.m_pd.hDevMode);
    if (printer.m_pd.hDevNames)
        ::GlobalFree(printer.m_pd.hDevNames);
    return true;
}

void CNodaraPrint::SetPortrait(bool bPortrait)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_hDevMode) {
        if (auto* pMode = static_cast<LPDEVMODE>(::GlobalLock(pApp->m_hDevMode))) {
            pMode->dmFields |= DM_ORIENTATION;
            pMode->dmOrientation = bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
            ::GlobalUnlock(pApp->m_hDevMode);
        }
    }
    UpdatePageSize();
}

void CNodaraPrint::SetCopies(int nCopies)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_hDevMode) {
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
    UpdatePageSize();
}

Gdiplus::Rect CNodaraPrint::GetPrintBounds(CDisplayableObject* pObject)
{
    Gdiplus::Rect bounds;
    if (pObject)
        pObject->GetFilteredBoundingRect(bounds, pObject == m_pWholeMap ? 0x220 : 0x200);
    bounds.Inflate(10, 10);
    const int nError = !pObject                                  ? kErrorNoObject
                       : bounds.Width <= 0 || bounds.Height <= 0 ? kErrorEmptyBounds
                                                                 : 0;
    if (nError) {
        CString message;
        message.Format(LoadText(IDS_STATE_PRINT_FAILED), nError);
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
    }
    return bounds;
}

bool CNodaraPrint::DoPrintPreview(CDisplayableObject* pWholeMap, CDisplayableObject* pFilteredMap)
{
    if (!UpdatePageSize())
        return false;
    m_bPrinting = true;
    m_pWholeMap = pWholeMap;
    m_pFilteredMap = pFilteredMap;
    m_pCurrent = pFilteredMap;
    CPrintPreviewDlg dialog(this, m_pView);
    CDisplayableObject* pRoot = pWholeMap ? pWholeMap : pFilteredMap;
    if (pRoot && pRoot->GetType() == "CTimeLineDocumentNode") {
        // A time line prints whole.
        m_pCurrent = pWholeMap;
        dialog.SetRangeChoices(false, false, false, true);
    } else if (!pWholeMap || pWholeMap == pFilteredMap) {
        dialog.SetRangeChoices(pWholeMap != nullptr, false, pWholeMap != nullptr, !pWholeMap);
    } else {
        dialog.SetRangeChoices(true, true, false, true);
    }
    RenderPreviewImage(m_pCurrent);
    return dialog.DoModal() == IDOK;
}

void CNodaraPrint::RenderPreviewImage(CDisplayableObject* pObject)
{
    DWORD nFlags = kDrawPreview | (GradientsDisabled() ? kDrawNoGradient : 0);
    if (!pObject) {
        m_pCurrent = m_pCurrent == m_pWholeMap ? m_pFilteredMap : m_pWholeMap;
        pObject = m_pCurrent;
        if (pObject && pObject == m_pWholeMap)
            nFlags |= kDrawWholeMap;
    } else if (m_pCurrent && m_pCurrent == m_pWholeMap) {
        nFlags |= kDrawWholeMap;
    }
    m_pPreviewImage.reset();
    m_previewSize = Gdiplus::SizeF();
    if (!pObject)
        return;
    Gdiplus::Rect bounds = GetPrintBounds(pObject);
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
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-bounds.X),
                                    static_cast<Gdiplus::REAL>(-bounds.Y));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetClip(bounds);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        CDisplayableObject* pSaved = m_pCurrent;
        m_pCurrent = pObject;
        DrawObject(graphics, nFlags);
        m_pCurrent = pSaved;
        status = graphics.GetLastStatus();
    }
    ::DeleteDC(hReference);
    if (status != Gdiplus::Ok) {
        CString message;
        message.Format(LoadText(IDS_STATE_PRINT_FAILED), static_cast<int>(status));
        AfxMessageBox("4. " + message, MB_OK | MB_ICONERROR);
        return;
    }
    m_pPreviewImage = std::move(pMetafile);
    m_previewSize = Gdiplus::SizeF(static_cast<Gdiplus::REAL>(bounds.Width),
                                   static_cast<Gdiplus::REAL>(bounds.Height));
}

void CNodaraPrint::BeginFitToPage(CDisplayableObject* pObject)
{
    m_bPrinting = true;
    UpdatePageSize();
    m_pCurrent = pObject;
    m_bFitOnce = true;
    m_layout.nRows = 1;
    m_layout.nColumns = 1;
}

void CNodaraPrint::DrawObject(Gdiplus::Graphics& graphics, DWORD nFlags)
{
    CDrawObjectHolder holder;
    holder.SetFlags(nFlags);
    holder.UpdateList(m_pCurrent, true);
    DrawInfo info;
    info.pGraphics = &graphics;
    info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
    info.nRenderMode = 0x101;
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
    float fScale = 1.0f;
    if (static_cast<float>(bounds.Width) > fPageWidth)
        fScale = fPageWidth / static_cast<float>(bounds.Width);
    if (static_cast<float>(bounds.Height) > fPageHeight)
        fScale = std::min(fScale, fPageHeight / static_cast<float>(bounds.Height));
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(fScale * m_layout.fResolution);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // In map units at this scale, the page is this wide and high; the map sits in its middle.
    const float fWidth = fPageWidth / fScale;
    const float fHeight = fPageHeight / fScale;
    graphics.SetClip(Gdiplus::RectF(0, 0, fWidth, fHeight));
    graphics.TranslateTransform((fWidth - static_cast<float>(bounds.Width)) / 2 - bounds.X,
                                (fHeight - static_cast<float>(bounds.Height)) / 2 - bounds.Y);
    DrawObject(graphics, m_pCurrent == m_pWholeMap ? kDrawWholeMap : 0);
}

void CNodaraPrint::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo || !m_pCurrent)
        return;
    if (m_bFitOnce) {
        PrintFitToPage(pDC);
        m_bFitOnce = false;
        return;
    }
    const int nColumns = std::clamp(m_layout.nColumns, 1, kMaxPagesPerSide);
    const int nIndex = static_cast<int>(pInfo->m_nCurPage) - 1;
    const int nColumn = nIndex % nColumns;
    const int nRow = nIndex / nColumns;
    Gdiplus::Rect bounds = GetPrintBounds(m_pCurrent);
    bounds.Inflate(10, 10);
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    graphics.ResetClip();
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    const float fZoom = m_layout.fZoom > 0 ? m_layout.fZoom : 1.0f;
    // The page's own pixels, set before the scale so its edges fall on whole pixels and the
    // pages of a spread meet without a seam.
    graphics.SetClip(Gdiplus::Rect(0, 0,
                                   static_cast<INT>(m_layout.fPageWidth * m_layout.fResolution),
                                   static_cast<INT>(m_layout.fPageHeight * m_layout.fResolution)));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(fZoom * m_layout.fResolution);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.TranslateTransform(
        (static_cast<float>(m_layout.nOffsetX) - static_cast<float>(nColumn) * m_layout.fPageWidth)
                / fZoom
            - static_cast<float>(bounds.X),
        (static_cast<float>(m_layout.nOffsetY) - static_cast<float>(nRow) * m_layout.fPageHeight)
                / fZoom
            - static_cast<float>(bounds.Y));
    DWORD nFlags = GradientsDisabled() ? kDrawNoGradient : 0;
    if (m_pCurrent == m_pWholeMap)
        nFlags |= kDrawWholeMap;
    DrawObject(graphics, nFlags);
}
