#pragma once

#include "designer/TemplateDesignBarDlg.h"

/// The side-bar designer: the bar, its title and its link area as buttons, hyperlinks, a tree
/// list or a level list. Opening gives a bar without a title one, which stays after Cancel.
class CTemplateDesignSidebarDlg : public CTemplateDesignBarDlg
{
public:
    CTemplateDesignSidebarDlg(CBarDef* pBar, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKindChosen();
    afx_msg void OnBrowseIcon();
    DECLARE_MESSAGE_MAP()

private:
    enum class Kind { None, Buttons, Links, Tree, Levels };
    Kind TickedKind();
    /// Enables the control groups the kind of link area uses.
    void EnableForKind(Kind kind);
    /// Child 1 as a T, a new one in place of another kind or of none; null when none can be
    /// made.
    template <class T> T* LinkAreaOf(const char* pszType);

    CColorPickerButton m_lineColor;
    CFontStyleComboBox m_level2Style;
    CFontStyleComboBox m_level3Style;
};
