/*
 * Offers the languages in a combo box and hands the choice to the engine, or to the manager's
 * default when there is no engine. The parent window hears of it only if the language differs from
 * the current one.
 */
#include "SelectLanguageDlg.h"

#include "SCManager.h"
#include "TvSe.h"
#include "resource.h"

CSelectLanguageDlg::CSelectLanguageDlg(CTvSe* pSpellEngine, CWnd* pParent)
    : CDialog(IDD_SELECT_LANGUAGE, pParent)
    , m_pSpellEngine(pSpellEngine)
{}

int CSelectLanguageDlg::CurrentLanguage()
{
    return m_pSpellEngine ? m_pSpellEngine->GetCurrentLanguageIndex()
                          : CSCManager::GetInstance()->GetDefaultLanguageIndex();
}

void CSelectLanguageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENT_LANGUAGE, m_cmbLanguage);
}

BOOL CSelectLanguageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSCManager::GetInstance()->PopulateCombo(&m_cmbLanguage, CurrentLanguage());
    return TRUE;
}

void CSelectLanguageDlg::OnOK()
{
    const int selected = m_cmbLanguage.GetCurSel();
    if (selected >= 0) {
        // The item data is the language index, not the position in the list.
        const int index = static_cast<int>(m_cmbLanguage.GetItemData(selected));
        if (index != CurrentLanguage()) {
            if (m_pSpellEngine)
                m_pSpellEngine->SetCurrentLanguageIndex(index);
            else
                CSCManager::GetInstance()->SetDefaultLanguageIndex(index);
            // Posted rather than sent, so OnOK does not wait for the parent to react.
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_SPELL_LANGUAGE_CHANGED, 0, 0);
        }
    }
    CDialog::OnOK();
}
