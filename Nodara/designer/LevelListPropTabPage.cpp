/*
 * Carries a level list's depth, font face and three link colours between the definition and the
 * page's controls. Show and Write both work on controls that OnInitDialog sets up, so the page has
 * to be created first.
 */
#include "designer/LevelListPropTabPage.h"

#include "designer/TemplateDesignBarDlg.h"
#include "res/DesignerRes.h"

#include <Pagedefs/LevelListDef.h>

CLevelListPropTabPage::CLevelListPropTabPage()
    : CPropTabPage(IDD_PROP_LEVEL_LIST_PAGE)
{}

BOOL CLevelListPropTabPage::OnInitDialog()
{
    CPropTabPage::OnInitDialog();
    m_face.SubclassDlgItem(IDC_PROP_FACE, this);
    m_normal.SubclassDlgItem(IDC_PROP_LEVEL_NORMAL, this);
    m_pressed.SubclassDlgItem(IDC_PROP_LEVEL_PRESSED, this);
    m_hovered.SubclassDlgItem(IDC_PROP_LEVEL_HOVERED, this);
    // The entries must run from 1 upwards without gaps, because Show and Write convert between
    // count and list index by adding or subtracting one.
    if (auto* pLevels = static_cast<CComboBox*>(GetDlgItem(IDC_PROP_LEVELS)))
        for (const char* pszCount : {"1", "2", "3"})
            pLevels->AddString(pszCount);
    return TRUE;
}

void CLevelListPropTabPage::Show(CLevelListDef& levels)
{
    // A count of 2 selects index 1. A count of 0 or 7 selects index 2, and a following Write then
    // stores 3.
    const int nLevels = levels.GetMaxLevels();
    static_cast<CComboBox*>(GetDlgItem(IDC_PROP_LEVELS))
        ->SetCurSel(nLevels >= 1 && nLevels <= 3 ? nLevels - 1 : 2);
    CTemplateDesignBarDlg::ShowFace(m_face, levels.GetFontFace());
    m_normal.m_color = levels.GetTextColor();
    m_pressed.m_color = levels.GetPressedTextColor();
    m_hovered.m_color = levels.GetHoveredTextColor();
}

void CLevelListPropTabPage::Write(CLevelListDef& levels)
{
    levels.SetMaxLevels(static_cast<CComboBox*>(GetDlgItem(IDC_PROP_LEVELS))->GetCurSel() + 1);
    levels.SetFontFace(ItemText(IDC_PROP_FACE));
    levels.SetTextColor(m_normal.m_color);
    levels.SetPressedTextColor(m_pressed.m_color);
    levels.SetHoveredTextColor(m_hovered.m_color);
}
