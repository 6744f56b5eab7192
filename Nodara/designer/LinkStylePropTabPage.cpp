/*
 * Edits the font and colours of a content area's links and picks its button style from a scanned
 * folder. Show loads the controls and records whether the stored style was found in the list,
 * while OnVScroll records whether the user moved to another one. Write needs both facts to decide
 * if the stored style may be replaced, so Show has to run before it.
 */
#include "designer/LinkStylePropTabPage.h"

#include "res/DesignerRes.h"

#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/LinkDef.h>

BEGIN_MESSAGE_MAP(CLinkStylePropTabPage, CPropTabPage)
ON_WM_VSCROLL()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CLinkStylePropTabPage::CLinkStylePropTabPage()
    : CPropTabPage(IDD_PROP_LINK_STYLE_PAGE)
{}

BOOL CLinkStylePropTabPage::OnInitDialog()
{
    CPropTabPage::OnInitDialog();
    m_face.SubclassDlgItem(IDC_PROP_FACE, this);
    m_style.SubclassDlgItem(IDC_PROP_STYLE, this);
    m_size.SubclassDlgItem(IDC_PROP_SIZE, this);
    m_normal.SubclassDlgItem(IDC_PROP_LINK_NORMAL, this);
    m_pressed.SubclassDlgItem(IDC_PROP_LINK_PRESSED, this);
    m_hovered.SubclassDlgItem(IDC_PROP_LINK_HOVERED, this);
    // A folder set beforehand wins. It must be settled before Build, since Show and Write also use
    // it to convert between full and relative paths.
    if (m_buttonFolder.IsEmpty())
        m_buttonFolder = nodara::internal::DesignerButtonFolder();
    m_styles.Build(m_buttonFolder);
    return TRUE;
}

void CLinkStylePropTabPage::Show(CContentAreaDef& area)
{
    if (CLinkDef* pLink = area.GetLinkDefinitionObject()) {
        ShowFont({pLink->GetFontFace(), pLink->GetFontSize(), pLink->GetFontWeight(),
                  pLink->GetFontItalic(), pLink->GetFontUnderline()},
                 m_face, m_size, m_style);
        m_normal.m_color = pLink->GetTextColor();
        m_pressed.m_color = pLink->GetPressedTextColor();
        m_hovered.m_color = pLink->GetHoveredTextColor();
    }
    // With the folder "C:\Buttons\" and a stored "red.btn", the full path "C:\Buttons\red.btn" is
    // tried first, then "red.btn" as it stands, which finds names stored in full. No separator is
    // added, so the folder has to end in one.
    const CString stored = area.GetBtnFile();
    m_bStoredStyleListed =
        !stored.IsEmpty() && (m_styles.Select(m_buttonFolder + stored) || m_styles.Select(stored));
    if (CWnd* pPreview = GetDlgItem(IDC_PROP_BUTTON_PREVIEW))
        pPreview->Invalidate();
}

void CLinkStylePropTabPage::Write(CContentAreaDef& area)
{
    if (CLinkDef* pLink = area.GetLinkDefinitionObject()) {
        const Font font = ReadFont(m_face, m_size, m_style);
        pLink->SetFontFace(font.face);
        pLink->SetFontWeight(font.nWeight);
        pLink->SetFontItalic(font.bItalic);
        pLink->SetFontUnderline(font.bUnderline);
        pLink->SetFontSize(font.nSize);
        pLink->SetTextColor(m_normal.m_color);
        pLink->SetPressedTextColor(m_pressed.m_color);
        pLink->SetHoveredTextColor(m_hovered.m_color);
    }
    // The list's first style must not replace one the person never looked away from.
    if (!m_bStyleStepped && !m_bStoredStyleListed && !area.GetBtnFile().IsEmpty())
        return;
    const CString selected = m_styles.SelectedStyle();
    // The folder prefix is cut off, so "C:\Buttons\round\a.btn" is stored as "round\a.btn". With
    // nothing selected, or a path that does not begin with the folder, an empty name is stored.
    area.SetBtnFile(!selected.IsEmpty() && selected.Find(m_buttonFolder) == 0
                        ? selected.Mid(m_buttonFolder.GetLength())
                        : CString());
}

void CLinkStylePropTabPage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->GetDlgCtrlID() == IDC_PROP_BUTTON_SCROLL) {
        // Line and page clicks both move by one style; thumb drags and the end-of-scroll message
        // leave the delta at 0.
        int nDelta = 0;
        if (nSBCode == SB_LINEDOWN || nSBCode == SB_PAGEDOWN)
            nDelta = 1;
        else if (nSBCode == SB_LINEUP || nSBCode == SB_PAGEUP)
            nDelta = -1;
        // Only a step that succeeded counts as a choice, so a refused one does not let Write
        // replace an unlisted style.
        if (nDelta != 0 && m_styles.Step(nDelta)) {
            m_bStyleStepped = true;
            GetDlgItem(IDC_PROP_BUTTON_PREVIEW)->Invalidate();
        }
        return;
    }
    CPropTabPage::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CLinkStylePropTabPage::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Other owner-drawn controls on the page are left to the base class.
    if (nIDCtl != IDC_PROP_BUTTON_PREVIEW) {
        CPropTabPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    nodara::internal::DrawButtonPreview(lpDrawItemStruct->hDC, lpDrawItemStruct->rcItem,
                                        m_styles.SelectedPreview());
}
