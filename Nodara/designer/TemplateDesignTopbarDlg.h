#pragma once

#include "designer/TemplateDesignBarDlg.h"

class CPageItemGroupDef;

/// The top-bar designer: the bar, its title and its row of buttons or hyperlinks. Opening
/// gives a bar without them a title and a hyperlink area, which stay even after Cancel.
class CTemplateDesignTopbarDlg : public CTemplateDesignBarDlg
{
public:
    CTemplateDesignTopbarDlg(CBarDef* pBar, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnUseButtons();
    afx_msg void OnUseLinks();
    afx_msg void OnExtendToFit();
    DECLARE_MESSAGE_MAP()

private:
    CPageItemGroupDef* m_pGroup = nullptr;
};
