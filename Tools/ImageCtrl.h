#pragma once

#include <afxwin.h>
#include <gdiplus.h>
#include <tools_export.h>

#include <memory>

/// A child window showing one picture inside a black outline on white: scaled with or without
/// its aspect ratio, or at its natural size (zoomed when the border is on).
class TOOLS_EXPORT CImageCtrl : public CWnd
{
    DECLARE_DYNAMIC(CImageCtrl)

public:
    CImageCtrl() = default;
    ~CImageCtrl() override;

    /// A missing or empty path gives a window without a picture.
    BOOL Create(CString path, const RECT& rect, CWnd* parent, bool keepRatio, bool stretch);
    /// Redraws at once.
    void LoadImageA(CString path);
    /// A copy of the image; the caller keeps its own.
    void SetImage(Gdiplus::Image* image);
    void SetImage(HBITMAP bitmap);
    void RemoveImage();
    void KeepXYRatio(bool keep) { m_bKeepRatio = keep; }
    void StrecthToFit(bool stretch) { m_bStretch = stretch; }
    void ShowBorder(bool show) { m_bBorder = show; }
    /// Sizes the window to the picture times the zoom; nothing without a picture.
    void SetSizeToImage(float zoom);
    int GetWidth();
    int GetHeight();

    /// Where the picture goes in a client area of the size, in client pixels.
    Gdiplus::Rect Placement(CSize client) const;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    static std::unique_ptr<Gdiplus::Image> Load(const CString& path);

    std::unique_ptr<Gdiplus::Image> m_pImage;
    bool m_bKeepRatio = true;
    bool m_bStretch = true;
    float m_zoom = 1.0f;
    bool m_bBorder = true;
};
