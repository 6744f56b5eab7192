/*
 * Shows an item's keywords and description for editing. OnInitDialog copies them from the item to
 * the fields and OnOK copies them back, so cancelling changes nothing. The item is borrowed and
 * must outlive the dialog.
 */
#include "KeywordEditorDlg.h"

#include "ResourceItem.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CKeywordEditorDlg, CDialog)
ON_BN_CLICKED(IDC_SHELF_KEYWORD_HELP, OnHelpButton)
END_MESSAGE_MAP()

CKeywordEditorDlg::CKeywordEditorDlg(CWnd* pParent)
    : CDialog(IDD_SHELF_KEYWORD_EDITOR, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

BOOL CKeywordEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_SHELF_KEYWORD_HELP, this);
    // Without an item the fields keep the template's state, and OnOK closes without storing.
    if (!m_pResourceItem)
        return TRUE;
    SetDlgItemText(IDC_SHELF_KEYWORDS, m_pResourceItem->GetKeywords());
    SetDlgItemText(IDC_SHELF_DESCRIPTION, m_pResourceItem->GetDescription());
    // The fields are disabled one by one, while OK and the help button stay usable.
    if (!m_pResourceItem->CanUserChangeProperties())
        for (const int id : {IDC_SHELF_KEYWORDS, IDC_SHELF_DESCRIPTION})
            if (CWnd* pField = GetDlgItem(id))
                pField->EnableWindow(FALSE);
    return TRUE;
}

void CKeywordEditorDlg::OnOK()
{
    if (m_pResourceItem) {
        CString keywords;
        CString description;
        GetDlgItemText(IDC_SHELF_KEYWORDS, keywords);
        GetDlgItemText(IDC_SHELF_DESCRIPTION, description);
        m_pResourceItem->SetKeywords(keywords);
        m_pResourceItem->SetDescription(description);
    }
    CDialog::OnOK();
}

void CKeywordEditorDlg::OnHelpButton()
{
    shelf::internal::ShowProgramHelp();
}
