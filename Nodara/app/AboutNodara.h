#pragma once

// The About box: the program's name, edition, version and build, the registered user, and the
// installation's about text.

#include <afxwin.h>

class CAboutNodara : public CDialog
{
    DECLARE_DYNAMIC(CAboutNodara)
public:
    explicit CAboutNodara(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    /// "Tarnvale Nodara QX version 2.0 (build 190)".
    static CString BuildVersionLine();
    /// The file's lines, each ended by a line break, or empty when it does not open.
    static CString ReadAboutText(const CString& path);

protected:
    DECLARE_MESSAGE_MAP()

    CFont m_font;
};
