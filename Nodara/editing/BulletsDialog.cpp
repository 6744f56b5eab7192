/*
 * Shows eight pictures on two tabs, with their bitmap ids taken from one table by tab, choice and
 * chosen state. The tab and the choice are the shared state: a click or a tab change updates them,
 * then all eight pictures are set again from the table. A bitmap that gets replaced is deleted,
 * and the last ones are deleted when the window goes.
 */
#include "editing/BulletsDialog.h"

#include "res/EditingRes.h"

namespace bulletsDialog {

// Normal and chosen pictures of the choices 0 to 7, bulleted then numbered.
constexpr UINT kPictures[2][CBulletsDialog::kChoices][2] = {
    {{894, 895},
     {882, 883},
     {884, 885},
     {887, 889},
     {892, 893},
     {890, 891},
     {896, 897},
     {898, 899}},
    {{894, 895},
     {900, 901},
     {910, 914},
     {908, 909},
     {904, 905},
     {915, 911},
     {902, 903},
     {906, 907}},
};

} // namespace bulletsDialog

BEGIN_MESSAGE_MAP(CBulletsDialog, CDialog)
ON_CONTROL_RANGE(STN_CLICKED, IDC_BULLETS_PICTURE_FIRST, IDC_BULLETS_PICTURE_FIRST + 7, OnPicture)
ON_NOTIFY(TCN_SELCHANGE, IDC_BULLETS_TABS, OnTabChanged)
ON_BN_CLICKED(IDC_BULLETS_HELP, OnHelpButton)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBulletsDialog::CBulletsDialog(CWnd* pParent)
    : CDialog(IDD_BULLETS, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

// Input out of range gives 0 instead of a read past the table. Numbered tab, choice 2, chosen
// gives 914; the same choice not chosen gives 910.
UINT CBulletsDialog::PictureOf(int nTab, int nChoice, bool bChosen)
{
    if (nTab < kBulleted || nTab > kNumbered || nChoice < 0 || nChoice >= kChoices)
        return 0;
    return bulletsDialog::kPictures[nTab][nChoice][bChosen ? 1 : 0];
}

BOOL CBulletsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_BULLETS_HELP, this);
    m_tabs.SubclassDlgItem(IDC_BULLETS_TABS, this);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.SetItemSize(CSize(20, 20));
    CString text;
    text.LoadString(IDS_BULLETS_BULLETED);
    m_tabs.InsertItem(kBulleted, text);
    text.LoadString(IDS_BULLETS_NUMBERED);
    m_tabs.InsertItem(kNumbered, text);
    // Must come before SetCurSel and ShowPictures, which both use the tab: a caller's value other
    // than the two tabs becomes the bulleted one.
    if (m_nTab != kNumbered)
        m_nTab = kBulleted;
    m_tabs.SetCurSel(m_nTab);
    ShowPictures(true);
    return TRUE;
}

void CBulletsDialog::SetPicture(int nChoice, bool bChosen)
{
    auto* pPicture = static_cast<CStatic*>(GetDlgItem(IDC_BULLETS_PICTURE_FIRST + nChoice));
    if (!pPicture)
        return;
    HBITMAP hBitmap =
        ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(PictureOf(m_nTab, nChoice, bChosen)));
    // SetBitmap hands back the bitmap shown before, which the control does not free, so it is
    // deleted here.
    if (HBITMAP hOld = pPicture->SetBitmap(hBitmap))
        ::DeleteObject(hOld);
}

void CBulletsDialog::ShowPictures(bool bShowChoice)
{
    // Resetting all eight first also takes the chosen image off the previous choice.
    for (int i = 0; i < kChoices; ++i)
        SetPicture(i, false);
    if (bShowChoice && m_nChoice >= 0 && m_nChoice < kChoices)
        SetPicture(m_nChoice, true);
}

void CBulletsDialog::OnPicture(UINT nID)
{
    m_nChoice = static_cast<int>(nID) - IDC_BULLETS_PICTURE_FIRST;
    ShowPictures(true);
}

void CBulletsDialog::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    m_nTab = m_tabs.GetCurSel() == kNumbered ? kNumbered : kBulleted;
    // The choice stays, but is not shown on the other tab: OK applies it with this tab's meaning.
    ShowPictures(false);
    *pResult = 0;
}

void CBulletsDialog::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(1);
}

void CBulletsDialog::OnDestroy()
{
    for (int i = 0; i < kChoices; ++i)
        if (auto* pPicture = static_cast<CStatic*>(GetDlgItem(IDC_BULLETS_PICTURE_FIRST + i)))
            if (HBITMAP hOld = pPicture->SetBitmap(nullptr))
                ::DeleteObject(hOld);
    CDialog::OnDestroy();
}
