#pragma once

#include <afxwin.h>
#include <shelf_export.h>

/// Asks for another file name when an added element would overwrite a file.
class SHELF_EXPORT CRenameFileDlg : public CDialog
{
public:
    explicit CRenameFileDlg(CWnd* pParent = nullptr);

    void SetFileName(const CString& name) { m_sFileName = name; }
    CString GetFileName() const { return m_sFileName; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    CString m_sFileName;
};
