/*
 * Asks a yes-or-no question and writes the answer to the profile, together with whether to ask
 * again. Both buttons go through Store before they close the dialog, so No is kept as an answer
 * just as Yes is.
 */
#include "editing/DropFloatingPictureDlg.h"

#include "app/OptionsDlg.h"
#include "res/EditingRes.h"

BEGIN_MESSAGE_MAP(CDropFloatingPictureDlg, CDialog)
ON_BN_CLICKED(IDOK, OnYes)
ON_BN_CLICKED(IDCANCEL, OnNo)
ON_BN_CLICKED(IDC_FLOATING_PICTURE_HELP, OnHelpButton)
END_MESSAGE_MAP()

CDropFloatingPictureDlg::CDropFloatingPictureDlg(CWnd* pParent)
    : CDialog(IDD_DROP_FLOATING_PICTURE, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

BOOL CDropFloatingPictureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_FLOATING_PICTURE_HELP, this);
    return TRUE;
}

void CDropFloatingPictureDlg::Store(int nAnswer)
{
    // The box says the opposite of the stored value: ticked writes ShowDropFloatingPictureDlg as
    // 0.
    const bool bAskAgain = IsDlgButtonChecked(IDC_FLOATING_PICTURE_DEFAULT) != BST_CHECKED;
    // The map's drop reads the profile; an options dialog already made keeps in step with it.
    if (COptionsDlg* pOptions = FindOptionsDialog())
        pOptions->m_bShowDropFloatingPictureDialog = bAskAgain;
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->WriteProfileInt("Options", "DropFloatingImage", nAnswer);
        pApp->WriteProfileInt("Options", "ShowDropFloatingPictureDlg", bAskAgain ? 1 : 0);
    }
}

void CDropFloatingPictureDlg::OnYes()
{
    Store(1);
    EndDialog(IDOK);
}

// Escape arrives as IDCANCEL too, so it also stores 2.
void CDropFloatingPictureDlg::OnNo()
{
    Store(2);
    EndDialog(IDCANCEL);
}

void CDropFloatingPictureDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(38);
}
