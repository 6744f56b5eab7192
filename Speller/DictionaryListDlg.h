/*
 * Declares a dialog class that holds dictionary paths in a string array beside the list box for
 * them, takes its command messages through its own OnCommand override, and keeps its row helpers
 * and button handlers private.
 */
#pragma once

#include <afxwin.h>
#include <speller_export.h>

/// The list of custom dictionaries; the first is the default one.
class SPELLER_EXPORT CDictionaryListDlg : public CDialog
{
public:
    explicit CDictionaryListDlg(CWnd* pParent);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();
    void Select(int row);
    CString SelectedPath() const;
    void AppendRow(const CString& path);
    void OnNew();
    void OnAdd();
    void OnRemove();
    void OnDefault();
    void OnModify();

    CStringArray m_Dictionaries;
    CListBox m_lstDictionaries;
};
