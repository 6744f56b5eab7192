#pragma once

#include <afxwin.h>
#include <gdiplus.h>
#include <shelf_export.h>

#include <memory>

/// A picture that plays an animated GIF into a window by itself: a worker keeps each frame's
/// delay, the window's own thread draws the frames. The animation can be paused and resumed
/// until Destroy.
class SHELF_EXPORT ImageEx : public Gdiplus::Image
{
public:
    /// From a resource of the module whose resources are current now.
    ImageEx(LPCTSTR type, LPCTSTR resource);
    ImageEx(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    ~ImageEx() override;

    bool IsAnimatedGIF() const { return m_nFrameCount > 1; }
    bool IsPaused() const { return m_bPause; }
    bool IsInitialized() const { return m_bIsInitialized; }
    /// The delay before frame `index`, in milliseconds.
    UINT GetFrameDelay(int index) const;
    CSize GetSize();
    /// Plays the animation at `point` of `hWnd`; true when it started, false for a picture that
    /// wasn't loaded, has one frame or plays already.
    bool InitAnimation(HWND hWnd, CPoint point);
    void SetPause(bool bPause);
    /// Ends the animation and waits for it; final.
    void Destroy();
    /// Whether the animation's worker runs.
    bool IsAnimating() const { return m_hThread != nullptr; }

protected:
    void Initialize();
    bool Load(LPCTSTR type, LPCTSTR resource);
    bool GetResource(LPCTSTR name, LPCTSTR type, void* pBuffer, size_t& size);
    bool LoadFromBuffer(const BYTE* pBytes, size_t size);
    bool TestForAnimatedGIF();
    /// Waits for the frame's turn and has it drawn; true when the animation is to end.
    bool DrawFrameGIF();
    void ThreadAnimation();
    static DWORD WINAPI _ThreadAnimationProc(LPVOID pImage);
    /// On the window's thread: draws the active frame and makes the next one active.
    void DrawActiveFrame();
    static LRESULT CALLBACK PainterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    IStream* m_pStream = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hPause = nullptr;
    HANDLE m_hExitEvent = nullptr;
    int m_nFramePosition = 0;
    HINSTANCE m_hInst = nullptr;
    int m_nFrameCount = 0;
    bool m_bPause = false;
    bool m_bIsInitialized = false;
    std::unique_ptr<BYTE[]> m_pPropertyItem;
    HWND m_hWnd = nullptr;
    CPoint m_pt;
    // The window-thread side: a message window the worker posts to, and its own frame count.
    HWND m_hPainter = nullptr;
    int m_nDrawPosition = 0;
};
