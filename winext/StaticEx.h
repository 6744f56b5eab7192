#pragma once

#include <afxwin.h>
#include <winext_export.h>

/// A static text with a transparent background whose text changes without leaving the old
/// text behind: the parent repaints the background first.
class WINEXT_EXPORT CStaticEx : public CStatic
{
    DECLARE_DYNAMIC(CStaticEx)

public:
    CStaticEx() = default;
    ~CStaticEx() override = default;

    virtual void SetText(CString text);

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bPaint = true;
};
