#pragma once

#include <afxwin.h>

#include <memory>

namespace Gdiplus {
class Bitmap;
}

/// A borderless window that shows one picture stretched over it, framed in black: the
/// thumbnail list's enlarged view of the template under the pointer.
class CPreviewPopupWnd : public CWnd
{
public:
    CPreviewPopupWnd();
    ~CPreviewPopupWnd() override;

    /// Takes the picture at `path`, stretched to the client size; a picture that cannot be
    /// read leaves the window blank but framed. TRUE always.
    BOOL LoadPicture(const CString& path);
    /// The picture as held, the client size; null before LoadPicture.
    Gdiplus::Bitmap* GetPicture() const { return m_pPicture.get(); }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<Gdiplus::Bitmap> m_pPicture;
};
