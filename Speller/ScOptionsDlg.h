/*
 * Declares a dialog that keeps no copy of the settings: besides its controls it holds just the
 * engine whose language it changes.
 */
#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>
#include <speller_export.h>

class CTvSe;

/// Spell Checking Options: the manager's switches and the language, stored on OK.
class SPELLER_EXPORT CScOptionsDlg : public CDialog
{
public:
    CScOptionsDlg(CWnd* pParent, CTvSe* pSpellEngine);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void ApplyLanguage();
    void EnableCapitalRules();

    CNewIconButton m_btnHelp;
    CComboBox m_cmbLanguage;
    // Not owned; when null, the language choice goes to the manager's default.
    CTvSe* m_pSpellEngine = nullptr;
};
