#pragma once

#include <afxwin.h>

/// "Document Info": the page footer printed under a map, with a menu of the summary's macros
/// that expand as it prints.
class CEditDocInfoDlg : public CDialog
{
public:
    explicit CEditDocInfoDlg(CWnd* pParent = nullptr);

    /// The macros in menu order; menu command n inserts the n-th (from 1).
    static constexpr int kMacroCount = 13;
    static const char* MacroOf(int nCommand);

    /// Replaces the footer's selection with the macro of the menu command, as one undoable
    /// edit, and gives the footer the focus.
    void InsertMacro(int nCommand);

    CString m_strFooter;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowMacroMenu();
};
