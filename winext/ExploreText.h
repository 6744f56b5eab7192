#pragma once

#include <afxwin.h>
#include <winext_export.h>

#include <memory>

/// A static text whose dialog caption "#size#text" sets its font's point size.
class WINEXT_EXPORT CExploreText : public CStatic
{
public:
    CExploreText() = default;
    ~CExploreText() override;

protected:
    void PreSubclassWindow() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CFont> m_font;
};
