/*
 * Keeps three yes/no placement choices, each shown as a pair of radio buttons and stored under its
 * own key, with one table driving saving, loading and display. Showing the page copies the flags
 * to the buttons and hiding it copies them back. Save therefore writes a changed choice only after
 * the page has been hidden, and Load belongs before it is shown.
 */
#include "web/DialogSelectPlacement.h"

#include "res/WebRes.h"

#include <Vault/Storage.h>

namespace {

struct SelectPlacementRadio
{
    const char* key;
    bool CDialogSelectPlacement::*flag;
    int nOnText;
    int nOnButton;
};

// The loops below handle whatever stands here, so a further pair needs a public bool, its two
// controls and a row.
const SelectPlacementRadio kSelectPlacementRadios[] = {
    {"PlaceBranchOnText", &CDialogSelectPlacement::m_bPlaceBranchOnText, IDC_PLACE_BRANCH_ON_TEXT,
     IDC_PLACE_BRANCH_ON_BUTTON},
    {"PlaceSoundOnText", &CDialogSelectPlacement::m_bPlaceSoundOnText, IDC_PLACE_SOUND_ON_TEXT,
     IDC_PLACE_SOUND_ON_BUTTON},
    {"PlaceTextDocOnText", &CDialogSelectPlacement::m_bPlaceTextDocOnText,
     IDC_PLACE_TEXTDOC_ON_TEXT, IDC_PLACE_TEXTDOC_ON_BUTTON},
};

} // namespace

BEGIN_MESSAGE_MAP(CDialogSelectPlacement, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CDialogSelectPlacement::CDialogSelectPlacement(CWnd* pParent)
    : CDialog(IDD_SELECT_PLACEMENT, pParent)
{
    m_title.LoadString(IDS_WEB_LINK_TYPES);
}

bool CDialogSelectPlacement::Save(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    for (const auto& radio : kSelectPlacementRadios)
        pStorage->Save(radio.key, this->*radio.flag);
    return true;
}

bool CDialogSelectPlacement::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    for (const auto& radio : kSelectPlacementRadios) {
        // The flag changes only when the storage reports success; otherwise the current choice
        // stays.
        bool bValue = this->*radio.flag;
        if (pStorage->Load(radio.key, bValue))
            this->*radio.flag = bValue;
    }
    return true;
}

void CDialogSelectPlacement::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow) {
        if (CWnd* pParent = GetParent()) {
            pParent->SendMessage(WM_WEB_PAGE_TITLE, reinterpret_cast<WPARAM>(&m_title));
            pParent->SendMessage(WM_WEB_PAGE_READY, 1);
        }
        for (const auto& radio : kSelectPlacementRadios) {
            CheckDlgButton(radio.nOnText, this->*radio.flag ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(radio.nOnButton, this->*radio.flag ? BST_UNCHECKED : BST_CHECKED);
        }
        return;
    }
    // Reading one button of the pair is enough: if it is not checked, the flag becomes false.
    for (const auto& radio : kSelectPlacementRadios)
        this->*radio.flag = IsDlgButtonChecked(radio.nOnText) == BST_CHECKED;
}
