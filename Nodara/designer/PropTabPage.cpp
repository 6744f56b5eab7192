/*
 * Gives property pages their window, their key handling and helpers for controls addressed by id.
 * CreatePage makes the page modeless and hidden, and the owner decides when it shows. ShowFont and
 * ReadFont are a pair: the first puts a font into three boxes, the second rebuilds it from them,
 * using the style rules of CTemplateDesignBarDlg.
 */
#include "designer/PropTabPage.h"

#include "designer/TemplateDesignBarDlg.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

#include <cstdlib>

CPropTabPage::CPropTabPage(UINT nIDTemplate)
    : CDialog(nIDTemplate)
    , m_nIDTemplate(nIDTemplate)
{}

bool CPropTabPage::CreatePage(CWnd* pOwner)
{
    if (!Create(m_nIDTemplate, pOwner))
        return false;
    ShowWindow(SW_HIDE);
    return true;
}

// A page is no dialog of its own to the person: the keys that close a dialog close its owner.
void CPropTabPage::OnOK()
{
    // The owner receives what a click on its own OK button sends, so its OnOK runs; the base
    // version would only end this page.
    if (CWnd* pOwner = GetParent())
        pOwner->SendMessage(WM_COMMAND, IDOK);
}

void CPropTabPage::OnCancel()
{
    if (CWnd* pOwner = GetParent())
        pOwner->SendMessage(WM_COMMAND, IDCANCEL);
}

void CPropTabPage::ShowFont(const Font& font, CFontFaceComboBox& face, CFontSizeComboBox& size,
                            CFontStyleComboBox& style)
{
    CTemplateDesignBarDlg::ShowFace(face, font.face);
    size.FillAndSelect(font.nSize);
    // The style box knows bold or not bold: weight 600 is shown as regular and is read back as
    // 500.
    style.FillAndSelect(font.nWeight >= 700, font.bItalic != 0, font.bUnderline != 0);
}

CPropTabPage::Font CPropTabPage::ReadFont(CFontFaceComboBox& face, CFontSizeComboBox& size,
                                          CFontStyleComboBox& style)
{
    Font font;
    face.GetWindowText(font.face);
    CString points;
    size.GetWindowText(points);
    // Text that does not start with a number gives size 0.
    font.nSize = std::atoi(points);
    CTemplateDesignBarDlg::StyleOfIndex(style.GetCurSel(), font.nWeight, font.bItalic,
                                        font.bUnderline);
    return font;
}

bool CPropTabPage::IsTicked(int nID) const
{
    return IsDlgButtonChecked(nID) == BST_CHECKED;
}

void CPropTabPage::Tick(int nID, bool bTicked)
{
    CheckDlgButton(nID, bTicked ? BST_CHECKED : BST_UNCHECKED);
}

CString CPropTabPage::ItemText(int nID) const
{
    CString text;
    GetDlgItemText(nID, text);
    return text;
}

void CPropTabPage::EnableItem(int nID, bool bEnable)
{
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->EnableWindow(bEnable);
}

void CPropTabPage::ShowItem(int nID, bool bShow)
{
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
