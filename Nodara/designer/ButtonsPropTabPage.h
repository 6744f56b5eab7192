#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/PropTabPage.h"

class CLinkDef;
class CPageItemGroupDef;

/// The "Links" page: the colours of a bar's link texts, and whether the links share one width.
class CButtonsPropTabPage : public CPropTabPage
{
public:
    CButtonsPropTabPage();

    /// Shows the colours of the group's link definition and the group's width rule; a group
    /// without a definition shows only the rule.
    void Show(CPageItemGroupDef& group);
    /// Writes the colours into the group's link definition, and `bSameWidth` as the group's
    /// width rule.
    void Write(CPageItemGroupDef& group, bool bSameWidth);
    /// Side-bar links always share one width: the box is ticked and hidden.
    void FixSameWidth();
    bool IsSameWidthTicked() const;

protected:
    BOOL OnInitDialog() override;

private:
    CColorPickerButton m_normal;
    CColorPickerButton m_pressed;
    CColorPickerButton m_hovered;
};
