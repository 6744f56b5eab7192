#pragma once

#include <afxwin.h>

/// Asks what a picture file dropped on a topic becomes: its branch picture, a floating picture
/// beside it, or an attached file. The choice holds for this drop; ticked "Use as default", it
/// also becomes what later drops do without asking.
class CPictureDropDlg : public CDialog
{
public:
    CPictureDropDlg(CWnd* pParent, const CString& fileName);

    /// The chosen control id (1106, 1107 or 1108), valid after IDOK.
    int GetChoice() const { return m_nChoice; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_fileName;
    int m_nChoice = 0;
};
