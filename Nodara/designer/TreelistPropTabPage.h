#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/PropTabPage.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

class CTreeListDef;

/// The "Tree List" page: the font and text colour of a side bar's tree list.
class CTreelistPropTabPage : public CPropTabPage
{
public:
    CTreelistPropTabPage();

    void Show(CTreeListDef& tree);
    void Write(CTreeListDef& tree);

protected:
    BOOL OnInitDialog() override;

private:
    CFontFaceComboBox m_face;
    CFontStyleComboBox m_style;
    CFontSizeComboBox m_size;
    CColorPickerButton m_color;
};
