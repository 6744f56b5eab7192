#pragma once

#include <winext/NewIconButton.h>

#include <afxdlgs.h>

class CCustomAutoComplete;

/// The map's modeless find and replace dialog: the system dialog with a "Look in" group that
/// says which kinds of text take part. Its options survive in the profile, and the texts
/// searched and replaced before drop down from the two boxes.
class CFindReplaceDlg : public CFindReplaceDialog
{
public:
    /// Control ids of the "Look in" boxes.
    enum {
        IDC_LOOK_IN_COMMENTS = 1039,
        IDC_LOOK_IN_FLOATING_COMMENTS = 1042,
        IDC_LOOK_IN_BRANCH_TEXT = 1302,
        IDC_LOOK_IN_OBJECT_LABELS = 1303,
        IDC_LOOK_IN_TEXT_NOTES = 1304,
    };

    CFindReplaceDlg();

    /// Takes Match case and Match whole word from the profile before the dialog is made.
    BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr,
                DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr) override;

    /// "Object &labels" is checked.
    BOOL IncludeObjectLabels() const { return IsIncluded(IDC_LOOK_IN_OBJECT_LABELS); }
    /// "&Branch text" is checked.
    BOOL IncludeBranchText() const { return IsIncluded(IDC_LOOK_IN_BRANCH_TEXT); }
    /// "&Floating comments" is checked.
    BOOL IncludeFloatingComments() const { return IsIncluded(IDC_LOOK_IN_FLOATING_COMMENTS); }
    /// "&Comments" is checked.
    BOOL IncludeComments() const { return IsIncluded(IDC_LOOK_IN_COMMENTS); }
    /// "&Text notes" is checked.
    BOOL IncludeTextNotes() const { return IsIncluded(IDC_LOOK_IN_TEXT_NOTES); }

    /// Enables or disables a control of the dialog, when it has one.
    void EnableItem(int nID, BOOL bEnable);

    /// The histories of the two boxes; null before the dialog is made or after it closed.
    CCustomAutoComplete* GetFindHistory() const { return m_pFindHistory; }
    CCustomAutoComplete* GetReplaceHistory() const { return m_pReplaceHistory; }

    /// The registry key path of a history ("RecentFind" or "RecentReplace") under the keys
    /// of the application's profile.
    static CString HistoryKeyPath(LPCTSTR lpszList);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnHelpButton();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    /// Set while the options are written, so that disabled boxes give their real state.
    bool m_bSaving = false;

private:
    /// A box that is missing, or disabled while the options are not being saved, counts as
    /// unchecked: a view that disables a kind of text must not have it searched.
    BOOL IsIncluded(int nID) const;
    void SaveOptions();
    /// Adds the box's text to the history when it holds one.
    void Remember(int nBoxID, CCustomAutoComplete* pHistory);

    CNewIconButton m_helpButton;
    CCustomAutoComplete* m_pFindHistory = nullptr;
    CCustomAutoComplete* m_pReplaceHistory = nullptr;
};
