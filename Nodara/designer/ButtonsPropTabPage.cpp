/*
 * Carries link text colours and the same-width rule between an item group and the page. The
 * colours rest in the swatches' `m_color` from Show to Write, while Write takes the width rule as
 * an argument instead of reading the box.
 */
#include "designer/ButtonsPropTabPage.h"

#include "res/DesignerRes.h"

#include <Pagedefs/LinkDef.h>
#include <Pagedefs/PageItemGroupDef.h>

CButtonsPropTabPage::CButtonsPropTabPage()
    : CPropTabPage(IDD_PROP_BUTTONS_PAGE)
{}

BOOL CButtonsPropTabPage::OnInitDialog()
{
    CPropTabPage::OnInitDialog();
    m_normal.SubclassDlgItem(IDC_PROP_LINK_NORMAL, this);
    m_pressed.SubclassDlgItem(IDC_PROP_LINK_PRESSED, this);
    m_hovered.SubclassDlgItem(IDC_PROP_LINK_HOVERED, this);
    return TRUE;
}

void CButtonsPropTabPage::Show(CPageItemGroupDef& group)
{
    // The colours belong to the group's one link definition, not to single links. Without it, the
    // swatches keep their colours.
    if (auto* pLink = dynamic_cast<CLinkDef*>(group.GetChildItemDefinitionObject())) {
        m_normal.m_color = pLink->GetTextColor();
        m_pressed.m_color = pLink->GetPressedTextColor();
        m_hovered.m_color = pLink->GetHoveredTextColor();
    }
    Tick(IDC_PROP_SAME_WIDTH, group.GetMakeAllChildItemsSameWidth() != 0);
}

void CButtonsPropTabPage::Write(CPageItemGroupDef& group, bool bSameWidth)
{
    if (auto* pLink = dynamic_cast<CLinkDef*>(group.GetChildItemDefinitionObject())) {
        pLink->SetTextColor(m_normal.m_color);
        pLink->SetPressedTextColor(m_pressed.m_color);
        pLink->SetHoveredTextColor(m_hovered.m_color);
    }
    group.SetMakeAllChildItemsSameWidth(bSameWidth ? 1 : 0);
}

void CButtonsPropTabPage::FixSameWidth()
{
    // Must follow Show, which would set the tick from the group again.
    Tick(IDC_PROP_SAME_WIDTH, true);
    ShowItem(IDC_PROP_SAME_WIDTH, false);
}

bool CButtonsPropTabPage::IsSameWidthTicked() const
{
    return IsTicked(IDC_PROP_SAME_WIDTH);
}
