#pragma once

#include <afxdlgs.h>
#include <afxwin.h>
#include <inspector_export.h>

#include <memory>

class CFontInfo;

/// The font chooser with a reduced template (face, style, size) and a "default font" command.
class INSPECTOR_EXPORT CInspectorFontDlg : public CFontDialog
{
public:
    /// A non-null defaultFont is copied.
    CInspectorFontDlg(LOGFONT* initial, CFontInfo* defaultFont,
                      DWORD flags = CF_EFFECTS | CF_SCREENFONTS, CDC* printer = nullptr,
                      CWnd* pParent = nullptr);
    ~CInspectorFontDlg() override;

    /// Runs the chooser from template 1543 of the current resources; the chosen font is m_lf.
    INT_PTR DoModal() override;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnDefaultFont();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CFontInfo> m_pDefaultFont;
    CComboBox* m_pSizeCombo = nullptr;
    CComboBox* m_pStyleCombo = nullptr;
    CComboBox* m_pFaceCombo = nullptr;
};
