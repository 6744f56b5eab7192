#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <speller_export.h>

class CTvSe;

/// The auto-correct list of one language: each change reaches the engine at once.
class SPELLER_EXPORT CAutoCorrectDlg : public CDialog
{
public:
    CAutoCorrectDlg(CTvSe* pSpellEngine, CWnd* pParent);

    BOOL OnInitDialog() override;
    /// Shows Replace (replace mode) or Add, enabled as asked, and enables Delete.
    void EnableCtrls(bool replaceMode, bool enableAction, bool enableDelete);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    int LanguageIndex();
    void OnTyping();
    void OnRowSelected();
    void OnAdd();
    void OnReplace();
    void OnDelete();
    void SelectRow(int row);
    int FindRow(const CString& word, bool exact) const;

    CTvSe* m_pSpellEngine = nullptr;
    bool m_bListUpdating = false;
    bool m_bEditUpdating = false;
    CListCtrl m_lstAutoCorrections;
};
