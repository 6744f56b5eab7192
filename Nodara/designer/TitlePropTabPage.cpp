/*
 * Carries a title's font, colour and optional fixed text between a CTextDef and the page's
 * controls. Show fills the controls and Write reads them back, both through controls attached in
 * OnInitDialog, so the page's window must exist first. The tick box decides whether the title has
 * a text of its own, and it enables or disables the text field with its label.
 */
#include "designer/TitlePropTabPage.h"

#include "res/DesignerRes.h"

#include <Pagedefs/TextDef.h>

BEGIN_MESSAGE_MAP(CTitlePropTabPage, CPropTabPage)
ON_BN_CLICKED(IDC_PROP_TITLE_SAME, OnSameTitle)
END_MESSAGE_MAP()

CTitlePropTabPage::CTitlePropTabPage()
    : CPropTabPage(IDD_PROP_TITLE_PAGE)
{}

BOOL CTitlePropTabPage::OnInitDialog()
{
    CPropTabPage::OnInitDialog();
    m_face.SubclassDlgItem(IDC_PROP_FACE, this);
    m_style.SubclassDlgItem(IDC_PROP_STYLE, this);
    m_size.SubclassDlgItem(IDC_PROP_SIZE, this);
    m_color.SubclassDlgItem(IDC_PROP_TEXT_COLOR, this);
    return TRUE;
}

void CTitlePropTabPage::Show(CTextDef& title)
{
    ShowFont({title.GetFontFace(), title.GetFontSize(), title.GetFontWeight(),
              title.GetFontItalic(), title.GetFontUnderline()},
             m_face, m_size, m_style);
    m_color.m_color = title.GetTextColor();
    if (title.GetTextIsFixed()) {
        Tick(IDC_PROP_TITLE_SAME, true);
        SetDlgItemText(IDC_PROP_TITLE_TEXT, title.GetText());
        EnableCustomTitle(true);
    }
}

void CTitlePropTabPage::Write(CTextDef& title)
{
    const Font font = ReadFont(m_face, m_size, m_style);
    title.SetFontFace(font.face);
    title.SetFontSize(font.nSize);
    title.SetFontWeight(font.nWeight);
    title.SetFontItalic(font.bItalic);
    title.SetFontUnderline(font.bUnderline);
    title.SetTextColor(m_color.m_color);
    // The text is stored only while the box is ticked; unticking clears the flag and leaves the
    // title's stored text as it was.
    if (IsTicked(IDC_PROP_TITLE_SAME)) {
        // The title keeps the size the designer gave it, whatever the text.
        title.SetText(ItemText(IDC_PROP_TITLE_TEXT), 0);
        title.SetTextIsFixed(1);
    } else {
        title.SetTextIsFixed(0);
    }
}

void CTitlePropTabPage::OnSameTitle()
{
    EnableCustomTitle(IsTicked(IDC_PROP_TITLE_SAME));
}

void CTitlePropTabPage::EnableCustomTitle(bool bEnable)
{
    EnableItem(IDC_PROP_TITLE_TEXT, bEnable);
    EnableItem(IDC_PROP_TITLE_TEXT_LABEL, bEnable);
}
