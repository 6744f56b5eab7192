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

BOOL CSelectLanguageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSCManager::GetInstance()->PopulateCombo(
        static_cast<CComboBox*>(GetDlgItem(IDC_CURRENT_LANGUAGE)), CurrentLanguage());
    return TRUE;
}

void CSelectLanguageDlg::OnOK()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CURRENT_LANGUAGE));
    const int selected = combo->GetCurSel();
    if (selected >= 0) {
        const int index = static_cast<int>(combo->GetItemData(selected));
        if (index != CurrentLanguage()) {
            if (m_pSpellEngine)
                m_pSpellEngine->SetCurrentLanguageIndex(index);
            else
                CSCManager::GetInstance()->SetDefaultLanguageIndex(index);
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_SPELL_LANGUAGE_CHANGED, 0, 0);
        }
    }
    CDialog::OnOK();
}
