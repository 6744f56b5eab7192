/*
 * Asks what to do with a dropped picture file, starting from the choice stored in the profile.
 * OnOK keeps the choice for GetChoice and writes it to the profile only when the default box is
 * ticked.
 */
#include "editing/PictureDropDlg.h"

#include "res/StatesRes.h"

namespace {

constexpr const char* kDropOptions = "Options";
constexpr const char* kDropPictureState = "DropPictureState";

} // namespace

CPictureDropDlg::CPictureDropDlg(CWnd* pParent, const CString& fileName)
    : CDialog(IDD_PICTURE_DROP, pParent)
    , m_fileName(fileName)
{}

BOOL CPictureDropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PICTURE_DROP_FILE, m_fileName);
    int nChoice = IDC_DROP_AS_BRANCH_PICTURE;
    if (CWinApp* pApp = AfxGetApp())
        nChoice = static_cast<int>(pApp->GetProfileInt(kDropOptions, kDropPictureState, nChoice));
    // The stored value is a control id; one outside the three consecutive ids 1106 to 1108 falls
    // back to the branch picture, so that one button is checked.
    if (nChoice < IDC_DROP_AS_BRANCH_PICTURE || nChoice > IDC_DROP_AS_ATTACHED_FILE)
        nChoice = IDC_DROP_AS_BRANCH_PICTURE;
    CheckRadioButton(IDC_DROP_AS_BRANCH_PICTURE, IDC_DROP_AS_ATTACHED_FILE, nChoice);
    return TRUE;
}

void CPictureDropDlg::OnOK()
{
    m_nChoice = GetCheckedRadioButton(IDC_DROP_AS_BRANCH_PICTURE, IDC_DROP_AS_ATTACHED_FILE);
    if (!m_nChoice)
        m_nChoice = IDC_DROP_AS_BRANCH_PICTURE;
    if (IsDlgButtonChecked(IDC_PICTURE_DROP_DEFAULT) == BST_CHECKED) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileInt(kDropOptions, kDropPictureState, m_nChoice);
    }
    EndDialog(IDOK);
}
