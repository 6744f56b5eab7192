#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/PropTabPage.h"
#include "editing/FontFaceComboBox.h"

class CLevelListDef;

/// The "Level List" page: how many levels a side bar's level list shows, its face and the
/// colours of its links.
class CLevelListPropTabPage : public CPropTabPage
{
public:
    CLevelListPropTabPage();

    /// A level count outside 1 to 3 shows as 3.
    void Show(CLevelListDef& levels);
    void Write(CLevelListDef& levels);

protected:
    BOOL OnInitDialog() override;

private:
    CFontFaceComboBox m_face;
    CColorPickerButton m_normal;
    CColorPickerButton m_pressed;
    CColorPickerButton m_hovered;
};
