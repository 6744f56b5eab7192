#pragma once

// The Options dialog and, at the same time, the program's store of user preferences: one
// instance per run, loaded when made, saved after OK and when the main frame destroys it.

#include "editing/ColorPickButton.h"

#include <afxcmn.h>
#include <afxwin.h>

class COptionsGeneralDlg;
class COptionsFontsDlg;
class CCalendarOptionsDlg;

class COptionsDlg : public CDialog
{
public:
    explicit COptionsDlg(CWnd* pParent = nullptr);
    ~COptionsDlg() override;

    void LoadSettings();
    void SaveSettings();

    CString GetHeaderFooterFont() const { return m_strFooterFont; }
    CString GetHeaderFooterText() const { return m_strFooterText; }
    /// The stored flags, but off over a remote desktop connection.
    bool IsCommentAnimationOn() const;
    bool IsObjectListAnimationOn() const;

    // Validation of the General page's entries.
    /// Undo levels are taken from 1 to 1000.
    static bool IsValidUndoLevels(int levels) { return levels >= 1 && levels <= 1000; }
    /// The auto-save interval is taken from 1 to 60 minutes.
    static bool IsValidAutosaveMinutes(int minutes) { return minutes >= 1 && minutes <= 60; }
    /// A days entry above 30 becomes 30.
    static int LimitUpdateDays(int days) { return days > 30 ? 30 : days; }
    /// The days after a spin step: the spin's default range runs backwards, so its delta is
    /// subtracted; the result stays within 0..30.
    static int SpinUpdateDays(int days, int delta);

    BOOL OnInitDialog() override;
    COptionsGeneralDlg* GetGeneralPage() const { return m_pGeneral; }
    COptionsFontsDlg* GetFontsPage() const { return m_pFonts; }

    bool m_bShelfDisplayJPG = true;
    bool m_bUndoEnabled = true;
    int m_nAutosaveTime = 300;
    int m_nSmoothingMode = 4;
    int m_nTextRenderingHint = 0;
    int m_nUndoLevels = 100;
    bool m_bShowDropPictureDialog = true;
    bool m_bShowDropFloatingPictureDialog = true;
    bool m_bCommentAnimation = true;
    bool m_bObjectListAnimation = true;
    bool m_bZoomAnimation = false;
    bool m_bShowIntroScreen = true;
    bool m_bAdvancedDocking = false;
    int m_nCheckInterval = 14;
    bool m_bProgramUpdateEnabled = true;
    CString m_strTextNoteFontFace;
    int m_nTextNoteFontSize = 12;
    COLORREF m_crTextNoteFontColor = 0;
    CString m_strFooterFont = "arial\t12\t0";
    CString m_strFooterText = "$(TITLE) | $(AUTHOR) | $(CURRENTDATE)";
    int m_nFooterAlignment = 2;

protected:
    void OnOK() override;
    afx_msg void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    void ShowPage(int index);

    CTabCtrl m_tabs;
    COptionsGeneralDlg* m_pGeneral = nullptr;
    COptionsFontsDlg* m_pFonts = nullptr;
    CCalendarOptionsDlg* m_pCalendar = nullptr;
};

/// The one options object; made with pParent the first time.
COptionsDlg* GetOptionsDialog(CWnd* pParent = nullptr);
/// The options object when one exists, without making one.
COptionsDlg* FindOptionsDialog();
/// Forgets the options object without deleting it (its owner deletes it).
void ReleaseOptionsDialog(COptionsDlg* pOptions);

/// The General page: every control writes straight into the options.
class COptionsGeneralDlg : public CDialog
{
public:
    explicit COptionsGeneralDlg(COptionsDlg* pOptions);
    BOOL OnInitDialog() override;

    /// Takes the edits' values as the page's rules allow, putting back what is refused.
    void CommitEdits();

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnCheck(UINT nID);
    afx_msg void OnUpdateEnabled();
    afx_msg void OnAdvancedDocking();
    afx_msg void OnUndoLevelsKillFocus();
    afx_msg void OnAutosaveKillFocus();
    afx_msg void OnDaysChange();
    afx_msg void OnSpin(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    COptionsDlg* m_pOptions;
    bool m_bInitialised = false;
};

/// The Fonts page: the text-note editor's default font, taken over on Apply.
class COptionsFontsDlg : public CDialog
{
public:
    explicit COptionsFontsDlg(COptionsDlg* pOptions);
    BOOL OnInitDialog() override;
    void Commit();

protected:
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    COptionsDlg* m_pOptions;
    CColorPickButton m_colorButton;
};
