#pragma once

#include <afxwin.h>
#include <speller_export.h>

/// The words of one custom dictionary, changed in every session that has it open.
class SPELLER_EXPORT CModifyDictionaryDlg : public CDialog
{
public:
    explicit CModifyDictionaryDlg(CWnd* pParent);

    void SetDictionary(const CString& path) { m_strDictionary = path; }
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnTyping();
    void OnAdd();
    void OnDelete();
    void EnableButtons(bool add, bool remove);

    CString m_strDictionary;
    CListBox m_lstWords;
};
