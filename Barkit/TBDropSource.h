#pragma once

#include <afxcmn.h>
#include <afxole.h>
#include <barkit_export.h>

/// The drop source of a toolbar button dragged out: draws an icon or the first image of a list
/// at the pointer while the drag goes on.
class BARKIT_EXPORT CTBDropSource : public COleDropSource
{
public:
    CTBDropSource() = default;
    explicit CTBDropSource(HICON hIcon);
    explicit CTBDropSource(CImageList* pImageList);

    SCODE GiveFeedback(DROPEFFECT dropEffect) override;

private:
    HICON m_hIcon = nullptr;            // not owned
    CImageList* m_pImageList = nullptr; // not owned
};
