#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/PropTabPage.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

class CTextDef;

/// The "Title" page: the bar title's font and colour, and a text of its own that every page
/// then shows in place of the page's name.
class CTitlePropTabPage : public CPropTabPage
{
public:
    CTitlePropTabPage();

    void Show(CTextDef& title);
    void Write(CTextDef& title);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSameTitle();
    DECLARE_MESSAGE_MAP()

private:
    void EnableCustomTitle(bool bEnable);

    CFontFaceComboBox m_face;
    CFontStyleComboBox m_style;
    CFontSizeComboBox m_size;
    CColorPickerButton m_color;
};
