#pragma once

#include "designer/ColorPickerButton.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

#include <afxwin.h>

class CBarDef;
class CLinkDef;
class CPageItemGroupDef;
class CTextDef;

/// What the top-bar and side-bar designers share: the bar, its title and the look of its links.
/// The bar is edited in place on OK; opening makes a missing title.
class CTemplateDesignBarDlg : public CDialog
{
public:
    /// Control ids that differ between the two designers.
    struct Ids
    {
        UINT nHome;
        UINT nSiteMap;
        UINT nImageBrowse;
        UINT nNormalBrowse;
        UINT nPressedBrowse;
        UINT nHoveredBrowse;
    };

    CTemplateDesignBarDlg(UINT nIDTemplate, const Ids& ids, CBarDef* pBar, CWnd* pParent);

    /// The style box index for a font: bold + 2 x italic + 4 x underline.
    static int StyleIndex(int nWeight, int bItalic, int bUnderline);
    /// The font a style box index stands for: weight 700 or 500, italic, underline.
    static void StyleOfIndex(int nIndex, int& nWeight, int& bItalic, int& bUnderline);
    /// Fills the face box and shows `face`, added to the list when it is not installed, so
    /// that OK keeps a template's face instead of the list's first.
    static void ShowFace(CFontFaceComboBox& box, const CString& face);

protected:
    BOOL OnInitDialog() override;
    /// Bar rectangle (0, 0, width, height), picture, colour, title; the bar's link flags.
    void WriteBarAndTitle();
    /// The group's rectangle and its seven spacing values, refused as a whole when a maximum
    /// is below its minimum.
    void WriteGroupLayout(CPageItemGroupDef* pGroup);
    /// The rectangle of the link area from its four fields.
    CRect LinkAreaRect();
    void ReadGroupLayout(CPageItemGroupDef* pGroup);
    /// Shows a link definition: font, colours, margin, alignment, and a button's pictures.
    void ReadDefinition(CLinkDef* pDefinition);
    void WriteDefinition(CLinkDef* pDefinition);
    void EnableImageFields(bool bEnable);

    int GetNumber(UINT nID);
    void SetNumber(UINT nID, int nValue);
    CString GetText(UINT nID);
    bool IsTicked(UINT nID);
    void Tick(UINT nID, bool bTicked);
    void EnableItem(UINT nID, bool bEnable);
    int SelectedIndex(UINT nID);

    afx_msg void OnBrowseImage();
    afx_msg void OnBrowseNormal();
    afx_msg void OnBrowsePressed();
    afx_msg void OnBrowseHovered();
    /// Puts a file chosen in the open dialog into the field; a cancelled dialog changes nothing.
    void BrowseInto(UINT nEditID);

    CBarDef* m_pBar; // not owned
    Ids m_ids;
    CTextDef* m_pTitle = nullptr;
    CColorPickerButton m_bkgColor;
    CColorPickerButton m_titleColor;
    CColorPickerButton m_textColor;
    CColorPickerButton m_pressedColor;
    CColorPickerButton m_hoveredColor;
    CFontFaceComboBox m_titleFace;
    CFontSizeComboBox m_titleSize;
    CFontStyleComboBox m_titleStyle;
    CFontFaceComboBox m_linkFace;
    CFontSizeComboBox m_linkSize;
    CFontStyleComboBox m_linkStyle;
};
