#pragma once

#include <afxwin.h>
#include <speller_export.h>

class CTvSe;

/// Chooses a front end's language (or the default one without a front end).
class SPELLER_EXPORT CSelectLanguageDlg : public CDialog
{
public:
    CSelectLanguageDlg(CTvSe* pSpellEngine, CWnd* pParent);

    void SetSpellEngine(CTvSe* pSpellEngine) { m_pSpellEngine = pSpellEngine; }
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    int CurrentLanguage();

    CTvSe* m_pSpellEngine = nullptr;
    CComboBox m_cmbLanguage;
};
