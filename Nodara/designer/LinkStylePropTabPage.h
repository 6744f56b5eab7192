#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/PropTabPage.h"
#include "designer/internal/ButtonStyles.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

class CContentAreaDef;

/// The "Link Style" page: the look of a content area's hypertext links and the button style,
/// chosen among the ".btn" files of the button folder by their previews.
class CLinkStylePropTabPage : public CPropTabPage
{
public:
    CLinkStylePropTabPage();

    /// Set before the page is made; by default the template generator's folder.
    void SetButtonFolder(const CString& folder) { m_buttonFolder = folder; }
    const nodara::internal::ButtonStyleList& GetButtonStyles() const { return m_styles; }

    /// Shows the link definition's font and colours and selects the stored button style,
    /// given relative to the button folder or in full, in any letter case.
    void Show(CContentAreaDef& area);
    /// Writes the font and colours, and the style relative to the button folder. A stored
    /// style that is not listed stays unless the person scrolled to another one.
    void Write(CContentAreaDef& area);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    CString m_buttonFolder;
    nodara::internal::ButtonStyleList m_styles;
    bool m_bStoredStyleListed = false;
    bool m_bStyleStepped = false;
    CFontFaceComboBox m_face;
    CFontStyleComboBox m_style;
    CFontSizeComboBox m_size;
    CColorPickerButton m_normal;
    CColorPickerButton m_pressed;
    CColorPickerButton m_hovered;
};
