#pragma once

#include <winext/NewIconButton.h>

#include <afxcmn.h>
#include <afxwin.h>

/// "Bullets and Numbering": eight bullet styles and eight numbering styles shown as pictures.
/// The caller sets the tab and the choice before the dialog opens and reads them back on OK.
class CBulletsDialog : public CDialog
{
public:
    static constexpr int kBulleted = 0;
    static constexpr int kNumbered = 1;
    static constexpr int kChoices = 8;

    explicit CBulletsDialog(CWnd* pParent);

    /// The bitmap resource of a choice on a tab, as shown normally or as the chosen one.
    static UINT PictureOf(int nTab, int nChoice, bool bChosen);

    int m_nTab = kBulleted;
    int m_nChoice = -1; // 0 to 7, or -1 for none

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPicture(UINT nID);
    afx_msg void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    /// Every picture in its normal image for the tab, then the choice's in its chosen one.
    void ShowPictures(bool bShowChoice);
    void SetPicture(int nChoice, bool bChosen);

    CTabCtrl m_tabs;
    CNewIconButton m_helpButton;
};
