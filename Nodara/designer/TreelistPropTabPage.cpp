/*
 * Copies a tree list's font and text colour into four dialog controls and back; Show and Write are
 * each handed the definition, so the page keeps no pointer to it between calls.
 */
#include "designer/TreelistPropTabPage.h"

#include "res/DesignerRes.h"

#include <Pagedefs/TreeListDef.h>

CTreelistPropTabPage::CTreelistPropTabPage()
    : CPropTabPage(IDD_PROP_TREE_LIST_PAGE)
{}

BOOL CTreelistPropTabPage::OnInitDialog()
{
    CPropTabPage::OnInitDialog();
    m_face.SubclassDlgItem(IDC_PROP_FACE, this);
    m_style.SubclassDlgItem(IDC_PROP_STYLE, this);
    m_size.SubclassDlgItem(IDC_PROP_SIZE, this);
    m_color.SubclassDlgItem(IDC_PROP_TEXT_COLOR, this);
    return TRUE;
}

void CTreelistPropTabPage::Show(CTreeListDef& tree)
{
    ShowFont({tree.GetFontFace(), tree.GetFontSize(), tree.GetFontWeight(), tree.GetFontItalic(),
              tree.GetFontUnderline()},
             m_face, m_size, m_style);
    m_color.m_color = tree.GetTextColor();
}

void CTreelistPropTabPage::Write(CTreeListDef& tree)
{
    // All the font values are read from the three combo boxes in one call, before the first setter
    // changes the tree list.
    const Font font = ReadFont(m_face, m_size, m_style);
    tree.SetFontFace(font.face);
    tree.SetFontWeight(font.nWeight);
    tree.SetFontItalic(font.bItalic);
    tree.SetFontUnderline(font.bUnderline);
    tree.SetFontSize(font.nSize);
    tree.SetTextColor(m_color.m_color);
}
