#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/internal/ButtonStyles.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

#include <afxwin.h>

class CContentAreaDef;

/// The content-area designer: background, where link-like objects go, the hyperlinks' look,
/// the button style, the "Where Am I" locator and the content's top margin. The area is
/// written on OK only. The button style is stored relative to the button folder.
class CTemplateDesignContentAreaDlg : public CDialog
{
public:
    CTemplateDesignContentAreaDlg(CContentAreaDef* pArea, CWnd* pParent = nullptr);

    /// The folder scanned for button styles; by default the template generator's.
    void SetButtonFolder(const CString& folder) { m_buttonFolder = folder; }
    const nodara::internal::ButtonStyleList& GetButtonStyles() const { return m_styles; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    int GetNumber(UINT nID);
    void SetNumber(UINT nID, int nValue);
    CString GetText(UINT nID);
    bool IsTicked(UINT nID);
    void TickPair(UINT nTextID, UINT nButtonID, bool bOnButton);

    CContentAreaDef* m_pArea; // not owned
    CString m_buttonFolder;
    nodara::internal::ButtonStyleList m_styles;
    bool m_bStoredStyleListed = false;
    bool m_bStyleStepped = false;
    CColorPickerButton m_bkgColor;
    CColorPickerButton m_textColor;
    CColorPickerButton m_pressedColor;
    CColorPickerButton m_hoveredColor;
    CFontFaceComboBox m_linkFace;
    CFontSizeComboBox m_linkSize;
    CFontStyleComboBox m_linkStyle;
};
