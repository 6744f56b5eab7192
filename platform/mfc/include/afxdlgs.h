#pragma once

#pragma GCC visibility push(default)

// MFC's common dialog classes over the layer's common dialogs.

#include "afxdlg.h"
#include "afxtempl.h"

#include <commdlg.h>

/// The base of the common dialogs: modal through their API function, not a template.
class CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

protected:
    /// The owner the dialog runs over: the parent given, else the main window's last popup.
    HWND GetOwnerHwnd() const;
    /// The dialog's own procedure handles OK and Cancel: these only pass them on.
    void OnOK() override;
    void OnCancel() override;
};

/// The hook MFC's common dialogs install: WM_INITDIALOG reaches the object's OnInitDialog.
UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    /// lpszFilter uses '|' between descriptions and patterns: "Text (*.txt)|*.txt||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                         LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr,
                         DWORD dwSize = 0);

    /// IDOK or IDCANCEL (also on failure; CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }

    /// Iterates the chosen files of a multiple selection (or the single one): null when none.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    /// While the dialog runs (a template or hook makes it the layer's own): its controls.
    void SetControlText(int nID, LPCTSTR lpsz);
    void HideControl(int nID);
    void SetDefExt(LPCSTR lpsz);

    OPENFILENAME m_ofn;

protected:
    // The dialog's notifications, while it runs with a template or hook.
    virtual UINT OnShareViolation(LPCTSTR lpszPathName);
    /// TRUE refuses the name and keeps the dialog open.
    virtual BOOL OnFileNameOK();
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    /// The running dialog (the parent of this object's window) answering a CDM_ message.
    CString AskDialog(UINT message) const;

    BOOL m_bOpenFileDialog;
    CString m_strFilter; // with NULs in place of the '|'
    CString m_strDefExt;
    TCHAR m_szFileTitle[64];
    TCHAR m_szFileName[MAX_PATH];
};

class CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    /// IDOK or IDCANCEL (also on failure; CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    /// The sixteen custom colours every colour dialog shares unless m_cc points elsewhere.
    static COLORREF* PASCAL GetSavedCustomColors();

    CHOOSECOLOR m_cc;
};

class CFontDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr,
                         DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);

    /// IDOK or IDCANCEL (also on failure; CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    void GetCurrentFont(LPLOGFONT lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return m_lf.lfFaceName; }
    CString GetStyleName() const { return m_szStyleName; }
    int GetSize() const { return m_cf.iPointSize; } // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

protected:
    TCHAR m_szStyleName[64];
};

/// Modeless: create it with new; it deletes itself when its window is destroyed.
class CFindReplaceDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();
    ~CFindReplaceDialog() override;

    /// FALSE when the dialog could not be made (CommDlgExtendedError tells why).
    virtual BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat,
                        LPCTSTR lpszReplaceWith = nullptr, DWORD dwFlags = FR_DOWN,
                        CWnd* pParentWnd = nullptr);

    /// The dialog behind a FINDMSGSTRING message's lParam; null when it is none of ours.
    static CFindReplaceDialog* PASCAL GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_fr.lpstrFindWhat; }
    CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) ? TRUE : FALSE; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) ? TRUE : FALSE; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) ? TRUE : FALSE; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) ? TRUE : FALSE; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) ? TRUE : FALSE; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) ? TRUE : FALSE; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) ? TRUE : FALSE; }

    FINDREPLACE m_fr;

protected:
    void PostNcDestroy() override;

    TCHAR m_szFindWhat[128];
    TCHAR m_szReplaceWith[128];
};

/// The print dialog; the DEVMODE and DEVNAMES blocks it returns in m_pd are the caller's.
class CPrintDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    /// A set-up-only dialog chooses the printer; the full one also returns a printer DC.
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS
                                          | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);

    /// IDOK or IDCANCEL (also on failure; CommDlgExtendedError tells why).
    INT_PTR DoModal() override;
    /// The default printer's blocks in m_pd without a dialog (and its DC with PD_RETURNDC).
    BOOL GetDefaults();

    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    /// The DC PrintDlg returned (PD_RETURNDC); the caller deletes it.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    /// A DC for the chosen printer, also kept in m_pd.hDC; the caller deletes it.
    HDC CreatePrinterDC();
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) ? TRUE : FALSE; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) ? TRUE : FALSE; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    /// The chosen settings, locked in place; null before a printer was chosen.
    LPDEVMODE GetDevMode() const;

    PRINTDLG& m_pd;

protected:
    PRINTDLG m_pdActual;
};

/// Page set-up; frees its DEVMODE and DEVNAMES blocks when destroyed.
class CPageSetupDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CPageSetupDialog)
public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INWININIINTLMEASURE,
                              CWnd* pParentWnd = nullptr);
    ~CPageSetupDialog() override;

    /// IDOK or IDCANCEL (also on failure; CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    /// In the unit m_psd.Flags name after the dialog ran.
    CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
    /// Either pointer may be null.
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    LPDEVMODE GetDevMode() const;
    /// A DC for the chosen printer; the caller deletes it.
    HDC CreatePrinterDC();

    PAGESETUPDLG m_psd;
};

#pragma GCC visibility pop
