#include "PrimarySurface.h"

#include "DisplayManager.h"

#include <Px8ImpExp/PixelRoutines.h>
#include <Px8ImpExp/Surface.h>

#include <winuser_display.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kPrimaryMethodNames[CPrimarySurface::kMethodCount] = {
    "StretchDIBits", "BltBuffered", "BltDirect", "BltNoConvert"};
constexpr int kPrimaryTestWidth = 640;
constexpr int kPrimaryTestHeight = 480;
constexpr int kPrimaryRuns = 10;

std::int64_t PrimaryCounter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The priorities of a measurement: the whole process at real time for its duration.
class PrimaryTimeCritical
{
public:
    PrimaryTimeCritical()
    {
        SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    PrimaryTimeCritical(const PrimaryTimeCritical&) = delete;
    PrimaryTimeCritical& operator=(const PrimaryTimeCritical&) = delete;
    ~PrimaryTimeCritical()
    {
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
};

} // namespace

CPrimarySurface::~CPrimarySurface()
{
    CPrimarySurface::Free();
}

const char* CPrimarySurface::GetChosenMethod() const
{
    if (m_pBlt == &CPrimarySurface::BltGDI)
        return kPrimaryMethodNames[0];
    if (m_pBlt == &CPrimarySurface::BltBuffered)
        return kPrimaryMethodNames[1];
    if (m_pBlt == &CPrimarySurface::BltDirect)
        return kPrimaryMethodNames[2];
    if (m_pBlt == &CPrimarySurface::BltNoConvert)
        return kPrimaryMethodNames[3];
    return "";
}

BOOL CPrimarySurface::Create(CDisplayManager* pManager)
{
    Free();
    if (!pManager)
        return FALSE;
    m_pManager = pManager;
    m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (HDC hdc = GetDC()) {
        m_nDisplayBits = GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL);
        ReleaseDC(hdc);
    }
    Profile();
    return TRUE;
}

void CPrimarySurface::Free()
{
    ReleaseBackSurface();
    if (m_hdc)
        ReleaseDC(m_hdc);
}

BOOL CPrimarySurface::SetWindow(HWND hWnd)
{
    m_hWnd = hWnd;
    return TRUE;
}

HDC CPrimarySurface::GetDC()
{
    if (m_hdc)
        return m_hdc;
    if (m_hWnd) {
        m_hdc = ::GetDC(m_hWnd);
        m_bDisplayDC = false;
    } else {
        m_hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        m_bDisplayDC = true;
        if (m_hdc)
            SetViewportOrgEx(m_hdc, m_origin.x, m_origin.y, nullptr);
    }
    return m_hdc;
}

void CPrimarySurface::ReleaseDC(HDC hdc)
{
    if (!hdc)
        return;
    if (m_bDisplayDC)
        DeleteDC(hdc);
    else
        ::ReleaseDC(m_hWnd, hdc);
    if (hdc == m_hdc)
        m_hdc = nullptr;
}

BOOL CPrimarySurface::Blt(int x, int y, CSurface* pSource, const RECT* pSrcRect)
{
    if (!m_pBlt || !pSource)
        return FALSE;
    if (m_hWnd) {
        POINT origin = {0, 0};
        ClientToScreen(m_hWnd, &origin);
        m_origin = origin;
    }
    RECT src = {0, 0, pSource->GetWidth(), pSource->GetHeight()};
    if (pSrcRect && !IntersectRect(&src, &src, pSrcRect))
        return TRUE;
    if (x + m_origin.x < 0) {
        src.left -= x + m_origin.x;
        x = -m_origin.x;
    }
    if (y + m_origin.y < 0) {
        src.top -= y + m_origin.y;
        y = -m_origin.y;
    }
    src.right = std::min<LONG>(src.right, src.left + m_nScreenWidth - x - m_origin.x);
    src.bottom = std::min<LONG>(src.bottom, src.top + m_nScreenHeight - y - m_origin.y);
    if (src.right <= src.left || src.bottom <= src.top)
        return TRUE;
    return (this->*m_pBlt)(x, y, pSource, &src);
}

BOOL CPrimarySurface::BltGDI(int x, int y, CSurface* pSource, const RECT* r)
{
    HDC hdc = GetDC();
    if (!hdc)
        return FALSE;
    const int width = pSource->GetWidth();
    const int height = pSource->GetHeight();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int saved = SaveDC(hdc);
    // The whole source is drawn where r lands; the clip keeps only r.
    const int left = x - r->left;
    const int top = y - r->top;
    IntersectClipRect(hdc, x, y, x + (r->right - r->left), y + (r->bottom - r->top));
    if (const BYTE* bits = pSource->Lock()) {
        if (pSource->GetPitch() == 4 * width) {
            StretchDIBits(hdc, left, top, width, height, 0, 0, width, height, bits, &info,
                          DIB_RGB_COLORS, SRCCOPY);
        } else {
            info.bmiHeader.biHeight = -1;
            for (int row = r->top; row < r->bottom; ++row)
                StretchDIBits(hdc, left, top + row, width, 1, 0, 0, width, 1,
                              bits + static_cast<std::ptrdiff_t>(pSource->GetPitch()) * row, &info,
                              DIB_RGB_COLORS, SRCCOPY);
        }
        pSource->Unlock();
    }
    RestoreDC(hdc, saved);
    ReleaseDC(hdc);
    return TRUE;
}

// Without DirectDraw there is no converter: these copy through the device context, as on a
// display they cannot drive; while profiling the one without a fallback fails instead.
BOOL CPrimarySurface::BltBuffered(int x, int y, CSurface* pSource, const RECT* r)
{
    return BltGDI(x, y, pSource, r);
}

BOOL CPrimarySurface::BltDirect(int x, int y, CSurface* pSource, const RECT* r)
{
    return BltGDI(x, y, pSource, r);
}

BOOL CPrimarySurface::BltNoConvert(int x, int y, CSurface* pSource, const RECT* r)
{
    return m_bProfiling ? FALSE : BltGDI(x, y, pSource, r);
}

std::int64_t CPrimarySurface::TimeMethod(BltMethod method, CSurface* pTest, bool bWarmUp)
{
    const int x = (m_nScreenWidth - kPrimaryTestWidth) / 2;
    const int y = (m_nScreenHeight - kPrimaryTestHeight) / 2;
    const RECT r = {0, 0, kPrimaryTestWidth, kPrimaryTestHeight};
    if (bWarmUp && !(this->*method)(x, y, pTest, &r))
        return 0;
    const std::int64_t start = PrimaryCounter();
    for (int i = 0; i < kPrimaryRuns; ++i)
        if (!(this->*method)(x, y, pTest, &r))
            return 0;
    // A method too fast for the counter still counts as available.
    return std::max<std::int64_t>((PrimaryCounter() - start) / kPrimaryRuns, 1);
}

void CPrimarySurface::Profile()
{
    if (!m_pManager)
        return;
    // The measurement draws on the screen: what was there is put back afterwards.
    const int saveX = (m_nScreenWidth - kPrimaryTestWidth) / 2;
    const int saveY = (m_nScreenHeight - kPrimaryTestHeight) / 2;
    HDC hdc = GetDC();
    HDC hSaved = hdc ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hBitmap =
        hdc ? CreateCompatibleBitmap(hdc, kPrimaryTestWidth, kPrimaryTestHeight) : nullptr;
    HGDIOBJ hOld = hSaved && hBitmap ? SelectObject(hSaved, hBitmap) : nullptr;
    if (hOld)
        BitBlt(hSaved, 0, 0, kPrimaryTestWidth, kPrimaryTestHeight, hdc, saveX, saveY, SRCCOPY);
    if (hdc)
        ReleaseDC(hdc);

    CSurface* pTest = m_pManager->CreateSurface(kPrimaryTestWidth, kPrimaryTestHeight);
    if (pTest) {
        pTest->Fill(nullptr, RGB(0, 0, 0), nullptr);
        if (HDC hText = pTest->GetDC()) {
            HFONT hFont = CreateFontA(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                      DEFAULT_PITCH, "Arial");
            HGDIOBJ hOldFont = SelectObject(hText, hFont);
            SetTextColor(hText, RGB(255, 255, 255));
            SetBkColor(hText, RGB(0, 0, 0));
            const char* pszText = "Profiling Display...";
            SIZE extent = {};
            GetTextExtentPoint32A(hText, pszText, static_cast<int>(std::strlen(pszText)), &extent);
            TextOutA(hText, 320 - extent.cx / 2, 220 - extent.cy / 2, pszText,
                     static_cast<int>(std::strlen(pszText)));
            SelectObject(hText, hOldFont);
            DeleteObject(hFont);
            pTest->ReleaseDC(hText);
        }
        m_bProfiling = true;
        {
            PrimaryTimeCritical critical;
            std::int64_t timing = m_pManager->ReadProfileValue(kPrimaryMethodNames[0]);
            if (timing < 0)
                timing = TimeMethod(&CPrimarySurface::BltGDI, pTest, false);
            m_timings[0] = timing;
            m_pBlt = &CPrimarySurface::BltGDI;
            std::int64_t best = timing;
            const BltMethod others[] = {&CPrimarySurface::BltBuffered, &CPrimarySurface::BltDirect,
                                        &CPrimarySurface::BltNoConvert};
            for (int i = 1; i < kMethodCount; ++i) {
                timing = m_pManager->ReadProfileValue(kPrimaryMethodNames[i]);
                // Only a display of 32-bit pixels takes a surface's pixels unconverted.
                if (timing < 0)
                    timing = i == 3 ? 0 : TimeMethod(others[i - 1], pTest, i == 1);
                m_timings[i] = timing;
                if (timing != 0 && timing < best) {
                    m_pBlt = others[i - 1];
                    best = timing;
                }
            }
        }
        ReleaseBackSurface();
        m_bProfiling = false;
        pTest->Release();
        for (int i = 0; i < kMethodCount; ++i)
            m_pManager->WriteProfileValue(kPrimaryMethodNames[i], m_timings[i]);
    }

    if (hOld) {
        if (HDC hScreen = GetDC()) {
            BitBlt(hScreen, saveX, saveY, kPrimaryTestWidth, kPrimaryTestHeight, hSaved, 0, 0,
                   SRCCOPY);
            ReleaseDC(hScreen);
        }
        SelectObject(hSaved, hOld);
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    if (hSaved)
        DeleteDC(hSaved);
    ProfilePrimitives();
}

void CPrimarySurface::ProfilePrimitives()
{
    std::int64_t timings[pixels::kPrimitiveCount];
    for (int i = 0; i < pixels::kPrimitiveCount; ++i)
        timings[i] = m_pManager->ReadProfileValue(pixels::PrimitiveName(i));
    const bool bMeasure = timings[0] <= 0;
    if (bMeasure) {
        CSurface* pTarget = m_pManager->CreateSurface(kPrimaryTestWidth, kPrimaryTestHeight);
        CSurface* pSource = m_pManager->CreateSurface(kPrimaryTestWidth, kPrimaryTestHeight);
        if (!pTarget || !pSource) {
            if (pTarget)
                pTarget->Release();
            if (pSource)
                pSource->Release();
            return;
        }
        const RECT all = {0, 0, kPrimaryTestWidth, kPrimaryTestHeight};
        {
            PrimaryTimeCritical critical;
            for (int p = 0; p < pixels::kPrimitiveCount; ++p) {
                const std::int64_t start = PrimaryCounter();
                for (int i = 0; i < kPrimaryRuns; ++i) {
                    const COLORREF colour = static_cast<COLORREF>(i);
                    switch (p) {
                    case 0:
                        pTarget->FillColor(&all, colour);
                        break;
                    case 1:
                        pTarget->CSurface::FillColor(&all, colour);
                        break;
                    case 2:
                        pTarget->FillColorGDI(&all, colour);
                        break;
                    case 3:
                        pTarget->CopyBlt(0, 0, pSource, &all);
                        break;
                    case 4:
                        pTarget->CSurface::CopyBlt(0, 0, pSource, &all);
                        break;
                    default:
                        pTarget->CopyBltGDI(0, 0, pSource, &all);
                        break;
                    }
                }
                timings[p] = (PrimaryCounter() - start) / kPrimaryRuns;
            }
        }
        pTarget->Release();
        pSource->Release();
    }
    pixels::FillRoutine fill = pixels::FillRoutine::Own;
    std::int64_t best = timings[0];
    if (timings[2] < best) {
        fill = pixels::FillRoutine::GDI;
        best = timings[2];
    }
    if (timings[1] < best)
        fill = pixels::UseMMX() ? pixels::FillRoutine::Paired : pixels::FillRoutine::Loop;
    pixels::CopyRoutine copy = pixels::CopyRoutine::Own;
    best = timings[3];
    if (timings[4] < timings[3]) {
        copy = pixels::UseMMX() ? pixels::CopyRoutine::Paired : pixels::CopyRoutine::Rows;
        best = timings[4];
    }
    if (timings[5] < best)
        copy = pixels::CopyRoutine::GDI;
    pixels::ChooseRoutines(fill, copy);
    for (int i = 0; i < pixels::kPrimitiveCount; ++i) {
        pixels::SetPrimitiveTiming(i, timings[i]);
        if (bMeasure)
            m_pManager->WriteProfileValue(pixels::PrimitiveName(i), timings[i]);
    }
}

void CPrimarySurface::GetProfile(double rates[kRateCount])
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < kRateCount; ++i) {
        const std::int64_t t =
            i < kMethodCount ? m_timings[i] : pixels::PrimitiveTiming(i - kMethodCount);
        rates[i] = t > 0 ? static_cast<double>(frequency.QuadPart) / static_cast<double>(t) : 0.0;
    }
}
