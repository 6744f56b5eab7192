/*
 * Runs the dialog that edits a top bar's row of links, a group held as child 1 of the bar.
 * OnInitDialog finds that group, or makes one along with a link definition, and keeps it in
 * m_pGroup for the life of the dialog. OnOK writes the layout to the group first and then swaps
 * the definition if buttons and hyperlinks were exchanged. While m_pGroup is null, only the bar
 * and its title are written.
 */
#include "designer/TemplateDesignTopbarDlg.h"

#include "designer/internal/DesignerItems.h"
#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ButtonDef.h>
#include <Pagedefs/LinkDef.h>
#include <Pagedefs/PageItemGroupDef.h>

namespace {

// Matched by position with the members of Ids in the base class, so the order matters.
const CTemplateDesignBarDlg::Ids kTopbarDesignIds = {IDC_TBD_HOME,
                                                     IDC_TBD_SITEMAP,
                                                     IDC_TBD_IMAGE_BROWSE,
                                                     IDC_TBD_IMAGE_NORMAL_BROWSE,
                                                     IDC_TBD_IMAGE_PRESSED_BROWSE,
                                                     IDC_TBD_IMAGE_HOVERED_BROWSE};

} // namespace

BEGIN_MESSAGE_MAP(CTemplateDesignTopbarDlg, CTemplateDesignBarDlg)
ON_BN_CLICKED(IDC_TBD_USE_BUTTONS, OnUseButtons)
ON_BN_CLICKED(IDC_TBD_USE_LINKS, OnUseLinks)
ON_BN_CLICKED(IDC_TBD_EXTEND, OnExtendToFit)
ON_BN_CLICKED(IDC_TBD_IMAGE_BROWSE, OnBrowseImage)
ON_BN_CLICKED(IDC_TBD_IMAGE_NORMAL_BROWSE, OnBrowseNormal)
ON_BN_CLICKED(IDC_TBD_IMAGE_PRESSED_BROWSE, OnBrowsePressed)
ON_BN_CLICKED(IDC_TBD_IMAGE_HOVERED_BROWSE, OnBrowseHovered)
END_MESSAGE_MAP()

CTemplateDesignTopbarDlg::CTemplateDesignTopbarDlg(CBarDef* pBar, CWnd* pParent)
    : CTemplateDesignBarDlg(IDD_TEMPLATE_DESIGN_TOPBAR, kTopbarDesignIds, pBar, pParent)
{}

BOOL CTemplateDesignTopbarDlg::OnInitDialog()
{
    CTemplateDesignBarDlg::OnInitDialog();
    if (!m_pBar)
        return TRUE;
    m_pGroup = dynamic_cast<CPageItemGroupDef*>(m_pBar->GetChildItem(1));
    // A group is made only when the bar has exactly one child, because appending then puts it at
    // index 1. A second child of another type is left alone, and m_pGroup stays null.
    if (!m_pGroup && m_pBar->GetChildItemCount() == 1) {
        m_pGroup =
            nodara::internal::NewDesignerItem<CPageItemGroupDef>(m_pBar, "CPageItemGroupDef");
        if (m_pGroup)
            m_pBar->AddChildItem(m_pGroup);
    }
    if (!m_pGroup)
        return TRUE;
    ReadGroupLayout(m_pGroup);
    Tick(IDC_TBD_EXTEND, m_pGroup->GetExtendToRightParentEdge() != 0);
    // A group that extends to its parent's right edge needs no width of its own, so the field is
    // off; OnExtendToFit keeps this in step.
    EnableItem(IDC_TBD_AREA_W, !IsTicked(IDC_TBD_EXTEND));
    Tick(IDC_TBD_SAME_WIDTH, m_pGroup->GetMakeAllChildItemsSameWidth() != 0);
    auto* pDefinition = dynamic_cast<CLinkDef*>(m_pGroup->GetChildItemDefinitionObject());
    // Only a missing definition is created. One of another type is neither replaced nor read here.
    if (!pDefinition && !m_pGroup->GetChildItemDefinitionObject()) {
        pDefinition = nodara::internal::NewDesignerItem<CLinkDef>(m_pGroup, "CLinkDef");
        if (pDefinition)
            m_pGroup->SetChildItemDefinitionObject(pDefinition);
    }
    if (pDefinition)
        ReadDefinition(pDefinition);
    return TRUE;
}

void CTemplateDesignTopbarDlg::OnOK()
{
    if (m_pBar) {
        WriteBarAndTitle();
        if (m_pGroup) {
            m_pGroup->SetExtendToRightParentEdge(IsTicked(IDC_TBD_EXTEND));
            m_pGroup->SetMakeAllChildItemsSameWidth(IsTicked(IDC_TBD_SAME_WIDTH));
            WriteGroupLayout(m_pGroup);
            CPageItemDef* pOld = m_pGroup->GetChildItemDefinitionObject();
            const bool bButtons = IsTicked(IDC_TBD_USE_BUTTONS);
            // False for a missing definition as well as for a hyperlink. The definition is
            // exchanged only when the tick and the type differ: buttons ticked over a hyperlink
            // gives true against false and swaps, while buttons over a button keeps the existing
            // item.
            const bool bIsButton = dynamic_cast<CButtonDef*>(pOld) != nullptr;
            if (bButtons != bIsButton) {
                auto* pNew =
                    bButtons ? static_cast<CLinkDef*>(
                        nodara::internal::NewDesignerItem<CButtonDef>(m_pGroup, "CButtonDef"))
                             : nodara::internal::NewDesignerItem<CLinkDef>(m_pGroup, "CLinkDef");
                // The old definition is dropped only once its successor exists, so the group keeps
                // it when creation fails.
                if (pNew) {
                    nodara::internal::DropDesignerItem(m_pGroup, pOld);
                    m_pGroup->SetChildItemDefinitionObject(pNew);
                }
            }
            // Read again, since the pointer taken above may refer to the dropped definition.
            if (auto* pDefinition =
                    dynamic_cast<CLinkDef*>(m_pGroup->GetChildItemDefinitionObject()))
                WriteDefinition(pDefinition);
        }
    }
    CDialog::OnOK();
}

// Changes only which fields are enabled; the definition is exchanged in OnOK.
void CTemplateDesignTopbarDlg::OnUseButtons()
{
    EnableImageFields(true);
}

void CTemplateDesignTopbarDlg::OnUseLinks()
{
    EnableImageFields(false);
}

// The typed width stays in the disabled field and comes back when the tick is removed.
void CTemplateDesignTopbarDlg::OnExtendToFit()
{
    EnableItem(IDC_TBD_AREA_W, !IsTicked(IDC_TBD_EXTEND));
}
