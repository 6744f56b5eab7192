/*
 * Checks a DirectDraw implementation, created through COM, against return codes and pixel values
 * that can be worked out by hand. A fixture makes and initialises one IDirectDraw2 for a test,
 * which then builds surfaces from it. Pixels are written by one route, such as a locked rectangle,
 * a device context or a blit, and read back by another, which shows that the routes share the same
 * memory. The last test ties the primary surface to a window with a clipper and compares it with
 * the window's back buffer.
 */
#include <ddraw.h>
#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <vector>

namespace {

// GoogleTest builds a new object for every test, so no surface or window carries over. A failed
// expectation in the constructor does not stop the test body, so each test first asserts that
// m_pDraw is not null.
class DirectDrawTest : public ::testing::Test
{
protected:
    DirectDrawTest()
    {
        // Has to run before CoCreateInstance, which looks the class up by its CLSID.
        platform::RegisterDirectDrawClass();
        EXPECT_EQ(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IDirectDraw2, reinterpret_cast<void**>(&m_pDraw)),
                  S_OK);
        if (m_pDraw) {
            EXPECT_EQ(m_pDraw->Initialize(nullptr), DD_OK);
        }
    }
    ~DirectDrawTest() override
    {
        // The DirectDraw object goes before the window that a test may have handed to it. Either
        // member can still be null here, as creation can fail and only one test makes a window.
        if (m_pDraw)
            m_pDraw->Release();
        if (m_hWnd)
            DestroyWindow(m_hWnd);
    }
    // No pixel format is asked for, so callers rely on the 32-bit default that the second test
    // checks. The caller owns the returned reference and has to release it.
    IDirectDrawSurface* Plain(int width, int height)
    {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface* pSurface = nullptr;
        EXPECT_EQ(m_pDraw->CreateSurface(&desc, &pSurface, nullptr), DD_OK);
        return pSurface;
    }
    // Steps down y rows of lPitch bytes, then along x pixels of four bytes: with a pitch of 64,
    // pixel (1, 1) starts at byte 68. The coordinates are not range checked, and the caller must
    // not hold a lock or a device context on the surface.
    static DWORD Pixel(IDirectDrawSurface* pSurface, int x, int y)
    {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        // The expected values in these tests have a zero top byte, so this result cannot pass for
        // a pixel when the lock fails.
        if (pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
            return 0xFFFFFFFF;
        const DWORD pixel =
            reinterpret_cast<const DWORD*>(static_cast<BYTE*>(desc.lpSurface) + desc.lPitch * y)[x];
        pSurface->Unlock(desc.lpSurface);
        return pixel;
    }

    IDirectDraw2* m_pDraw = nullptr;
    HWND m_hWnd = nullptr;
};

HRESULT CALLBACK DirectDrawTestMode(LPDDSURFACEDESC pDesc, LPVOID pContext)
{
    // Copied so that the description outlives the callback. DDENUMRET_OK asks for the next mode,
    // so a second one would show in the count.
    static_cast<std::vector<DDSURFACEDESC>*>(pContext)->push_back(*pDesc);
    return DDENUMRET_OK;
}

TEST_F(DirectDrawTest, TheScreensOneModeAtThirtyTwoBitsAndNoExclusiveMode)
{
    ASSERT_NE(m_pDraw, nullptr);
    std::vector<DDSURFACEDESC> modes;
    ASSERT_EQ(m_pDraw->EnumDisplayModes(0, nullptr, &modes, &DirectDrawTestMode), DD_OK);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].dwWidth, static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(modes[0].dwHeight, static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(modes[0].ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(m_pDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(m_pDraw->SetCooperativeLevel(nullptr,
                                           DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT),
              DDERR_UNSUPPORTED);
    EXPECT_EQ(m_pDraw->SetDisplayMode(640, 480, 16, 0, 0), DDERR_UNSUPPORTED);
    EXPECT_EQ(m_pDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    // Without Initialize nothing is made.
    IDirectDraw2* pFresh = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDraw2,
                               reinterpret_cast<void**>(&pFresh)),
              S_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    // Starts as a non-null marker, so the null check below proves that the failing call cleared
    // the pointer.
    IDirectDrawSurface* pSurface = reinterpret_cast<IDirectDrawSurface*>(1);
    EXPECT_EQ(pFresh->CreateSurface(&desc, &pSurface, nullptr), DDERR_NOTINITIALIZED);
    EXPECT_EQ(pSurface, nullptr);
    pFresh->Release();
}

TEST_F(DirectDrawTest, APlainSurfacesRowsAndDeviceContextAreTheSamePixels)
{
    ASSERT_NE(m_pDraw, nullptr);
    IDirectDrawSurface* pSurface = Plain(16, 8);
    ASSERT_NE(pSurface, nullptr);
    IDirectDrawSurface2* pSurface2 = nullptr;
    ASSERT_EQ(
        pSurface->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&pSurface2)),
        S_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(pSurface2->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 16u);
    // 16 pixels of four bytes each, with no padding between rows.
    EXPECT_EQ(desc.lPitch, 64);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x00FF0000u);
    EXPECT_EQ(desc.ddsCaps.dwCaps,
              static_cast<DWORD>(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY));

    RECT part = {4, 2, 8, 4};
    // Locking a part gives a pointer to that part's own top left pixel, so index 0 is surface
    // pixel (4, 2), the one GetPixel reads below.
    ASSERT_EQ(pSurface2->Lock(&part, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    static_cast<DWORD*>(desc.lpSurface)[0] = 0x00123456; // the rectangle's corner
    HDC hdc = nullptr;
    EXPECT_EQ(pSurface2->GetDC(&hdc), DDERR_SURFACEBUSY); // not while locked
    EXPECT_EQ(pSurface2->Unlock(desc.lpSurface), DD_OK);
    EXPECT_EQ(pSurface2->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(pSurface2->GetDC(&hdc), DD_OK);
    // A COLORREF keeps red in its lowest byte while the surface keeps it in bits 16 to 23, so
    // 0x00123456 comes back as RGB(0x12, 0x34, 0x56).
    EXPECT_EQ(GetPixel(hdc, 4, 2), RGB(0x12, 0x34, 0x56));
    RECT fill = {0, 0, 2, 2};
    HBRUSH brush = CreateSolidBrush(RGB(200, 10, 20));
    FillRect(hdc, &fill, brush);
    DeleteObject(brush);
    EXPECT_EQ(pSurface2->ReleaseDC(hdc), DD_OK);
    // 200, 10 and 20 are C8, 0A and 14 in hexadecimal. Pixel takes a lock, so the device context
    // has to be released first.
    EXPECT_EQ(Pixel(pSurface2, 1, 1), 0x00C80A14u);
    // The right edge of 20 lies past the width of 16; the lock is refused, not trimmed to fit.
    RECT outside = {10, 0, 20, 4};
    EXPECT_EQ(pSurface2->Lock(&outside, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);

    // A blit stretches when the rectangles differ.
    IDirectDrawSurface* pTarget = Plain(4, 4);
    // Stretching 2 x 2 onto 4 x 4 doubles each pixel, so target (3, 3) comes from source (1, 1),
    // inside the brushed square.
    RECT corner = {0, 0, 2, 2};
    ASSERT_EQ(pTarget->Blt(nullptr, pSurface2, &corner, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixel(pTarget, 3, 3), 0x00C80A14u);
    // A colour fill, then a copy that leaves out the key colour's pixels.
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x00010203;
    RECT box = {0, 0, 2, 2};
    ASSERT_EQ(pTarget->Blt(&box, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(Pixel(pTarget, 1, 1), 0x00010203u);
    // The low and high ends of the key range are equal, so exactly one colour is left out.
    fx.ddckSrcColorkey = {0x00C80A14, 0x00C80A14};
    RECT four = {0, 0, 4, 4};
    ASSERT_EQ(pTarget->Blt(nullptr, pSurface2, &four, DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT, &fx),
              DD_OK);
    EXPECT_EQ(Pixel(pTarget, 1, 1), 0x00010203u); // the key left it
    EXPECT_EQ(Pixel(pTarget, 3, 3), 0u);          // the source's black came
    EXPECT_EQ(pTarget->Restore(), DD_OK);
    EXPECT_EQ(pTarget->IsLost(), DD_OK);
    pTarget->Release();
    pSurface2->Release();
    pSurface->Release();
}

TEST_F(DirectDrawTest, ThePrimarySurfaceIsTheWindowsBackBufferWhereTheWindowLies)
{
    ASSERT_NE(m_pDraw, nullptr);
    // A popup without a border has a client area of the full 40 x 30, which the column numbers
    // below depend on.
    m_hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_EQ(m_pDraw->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* pPrimary = nullptr;
    ASSERT_EQ(m_pDraw->CreateSurface(&desc, &pPrimary, nullptr), DD_OK);
    ASSERT_EQ(pPrimary->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(desc.ddsCaps.dwCaps, static_cast<DWORD>(DDSCAPS_PRIMARYSURFACE));
    IDirectDrawClipper* pClipper = nullptr;
    ASSERT_EQ(m_pDraw->CreateClipper(0, &pClipper, nullptr), DD_OK);
    ASSERT_EQ(pClipper->SetHWnd(0, m_hWnd), DD_OK);
    ASSERT_EQ(pPrimary->SetClipper(pClipper), DD_OK);

    POINT origin = {0, 0};
    ClientToScreen(m_hWnd, &origin);
    IDirectDrawSurface* pSource = Plain(60, 10);
    ASSERT_NE(pSource, nullptr);
    HDC hdc = nullptr;
    ASSERT_EQ(pSource->GetDC(&hdc), DD_OK);
    RECT all = {0, 0, 60, 10};
    HBRUSH brush = CreateSolidBrush(RGB(20, 160, 60));
    FillRect(hdc, &all, brush);
    DeleteObject(brush);
    pSource->ReleaseDC(hdc);
    // Wider than the window: the clipper keeps the copy inside it.
    RECT dest = {origin.x + 5, origin.y + 5, origin.x + 65, origin.y + 15};
    // The copy would cover window columns 5 to 64 and rows 5 to 14, but the window ends at column
    // 39.
    ASSERT_EQ(pPrimary->Blt(&dest, pSource, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(platform::GetBackBufferPixel(m_hWnd, 10, 10), RGB(20, 160, 60));
    EXPECT_EQ(Pixel(pPrimary, origin.x + 39, origin.y + 10), 0x0014A03Cu);
    // On a narrower screen that column does not exist, and Pixel would read beyond the row.
    if (origin.x + 45 < GetSystemMetrics(SM_CXSCREEN)) {
        EXPECT_EQ(Pixel(pPrimary, origin.x + 45, origin.y + 10), 0u); // clipped away
    }

    // Written rows show in the window when the lock ends.
    RECT spot = {origin.x + 30, origin.y + 20, origin.x + 31, origin.y + 21};
    // One pixel at window position (30, 20), below the rows the blit painted, so its colour can
    // only come from this lock.
    ASSERT_EQ(pPrimary->Lock(&spot, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    *static_cast<DWORD*>(desc.lpSurface) = 0x00FF8000;
    ASSERT_EQ(pPrimary->Unlock(desc.lpSurface), DD_OK);
    EXPECT_EQ(platform::GetBackBufferPixel(m_hWnd, 30, 20), RGB(255, 128, 0));
    pSource->Release();
    pPrimary->Release();
    pClipper->Release();
}

} // namespace
