/*
 * Translates between three radio buttons and the page widths 640, 800 and 1024, with 800 standing
 * in for everything else.
 */
#include "WizPage2.h"

#include "res/WizardRes.h"

CWizPage2::CWizPage2()
    : CWizPageBase(IDD_WIZ_PAGE_SIZE)
{}

BOOL CWizPage2::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WIZ_PAGE_SIZE);
    return TRUE;
}

int CWizPage2::GetPageWidth() const
{
    if (IsDlgButtonChecked(IDC_WIZ_SIZE_640))
        return 640;
    if (IsDlgButtonChecked(IDC_WIZ_SIZE_1024))
        return 1024;
    return 800;
}

void CWizPage2::CheckPageWidth(int nWidth)
{
    const int nButton = nWidth == 640    ? IDC_WIZ_SIZE_640
                        : nWidth == 1024 ? IDC_WIZ_SIZE_1024
                                         : IDC_WIZ_SIZE_800;
    // The call clears the ID range from 640 to 800, so the 1024 button's ID must lie between them.
    CheckRadioButton(IDC_WIZ_SIZE_640, IDC_WIZ_SIZE_800, nButton);
}
