/*
 * Gives surface tests a display manager and direct access to single pixels and bytes. Make creates
 * a filled surface whose reference the caller owns, usually handing it to Held, and the static
 * helpers lock, touch one element and unlock again.
 */
#pragma once

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Surface.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

/// A display manager for the test, and helpers to make and probe small surfaces.
class SurfaceFixture : public testing::Test
{
protected:
    SurfaceFixture()
        : m_manager(std::make_unique<CDisplayManager>())
    {}

    /// A surface filled with one COLORREF; the caller releases it.
    CAdvSurface* Make(int width, int height, COLORREF fill, bool alpha = false)
    {
        CAdvSurface* surface = m_manager->CreateAdvSurface(width, height, alpha);
        EXPECT_NE(surface, nullptr);
        // EXPECT_NE does not stop the test, so a failed creation must skip the fill; the caller
        // then gets null.
        if (surface)
            EXPECT_TRUE(surface->Fill(nullptr, fill, nullptr));
        return surface;
    }

public:
    /// The pixel in pixel order (0x00RRGGBB).
    static DWORD Pixel(CSurfaceBase* surface, int x, int y)
    {
        // This value is returned when the lock fails.
        DWORD pixel = 0xFFFFFFFF;
        if (const BYTE* bits = surface->Lock()) {
            // Rows are GetPitch bytes apart, which may be more than width * 4.
            std::memcpy(&pixel, bits + surface->GetPitch() * y + x * 4, 4);
            surface->Unlock();
        }
        return pixel;
    }
    static void SetPixel(CSurfaceBase* surface, int x, int y, DWORD pixel)
    {
        if (BYTE* bits = surface->Lock()) {
            std::memcpy(bits + surface->GetPitch() * y + x * 4, &pixel, 4);
            surface->Unlock();
        }
    }
    static int Byte(CSurfaceBase* channel, int x, int y)
    {
        // No byte can be -1, so a failed lock is distinguishable from any value.
        int value = -1;
        if (const BYTE* bits = channel->Lock()) {
            value = bits[channel->GetPitch() * y + x];
            channel->Unlock();
        }
        return value;
    }
    static void SetByte(CSurfaceBase* channel, int x, int y, BYTE value)
    {
        if (BYTE* bits = channel->Lock()) {
            bits[channel->GetPitch() * y + x] = value;
            channel->Unlock();
        }
    }

protected:
    std::unique_ptr<CDisplayManager> m_manager;
};

/// Releases a surface at the end of the scope.
template <class T> struct Held
{
    // Takes over the caller's reference without adding one.
    explicit Held(T* pSurface)
        : p(pSurface)
    {}
    // A copy would release the same reference twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    T* p;
};
