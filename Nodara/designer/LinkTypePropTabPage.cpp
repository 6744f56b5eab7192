/*
 * Shows three settings of a content area as pairs of options, text or button. Write looks only at
 * the button half, so Show must leave the two halves of a pair opposite.
 */
#include "designer/LinkTypePropTabPage.h"

#include "res/DesignerRes.h"

#include <Pagedefs/ContentAreaDef.h>

CLinkTypePropTabPage::CLinkTypePropTabPage()
    : CPropTabPage(IDD_PROP_LINK_TYPE_PAGE)
{}

void CLinkTypePropTabPage::Show(CContentAreaDef& area)
{
    TickPair(IDC_PROP_BRANCH_TEXT, IDC_PROP_BRANCH_BUTTON,
             area.GetPlaceBranchConnectionsOnButtons() != 0);
    TickPair(IDC_PROP_SOUND_TEXT, IDC_PROP_SOUND_BUTTON, area.GetPlaceSoundOnButtons() != 0);
    TickPair(IDC_PROP_DOC_TEXT, IDC_PROP_DOC_BUTTON, area.GetPlaceTextDocumentsOnButtons() != 0);
}

void CLinkTypePropTabPage::Write(CContentAreaDef& area)
{
    // Stores exactly 1 or 0: a setting of 5 shows as the button option and comes back as 1.
    area.SetPlaceBranchConnectionsOnButtons(IsTicked(IDC_PROP_BRANCH_BUTTON) ? 1 : 0);
    area.SetPlaceSoundOnButtons(IsTicked(IDC_PROP_SOUND_BUTTON) ? 1 : 0);
    area.SetPlaceTextDocumentsOnButtons(IsTicked(IDC_PROP_DOC_BUTTON) ? 1 : 0);
}

void CLinkTypePropTabPage::TickPair(int nTextID, int nButtonID, bool bOnButton)
{
    Tick(nTextID, !bOnButton);
    Tick(nButtonID, bOnButton);
}
