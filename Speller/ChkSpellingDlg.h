#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>
#include <speller_export.h>

#include <vector>

class CTvSe;

/// The modal Spelling dialog: walks the problems of one text and carries each change into the
/// front end's control at once, when it has one.
class SPELLER_EXPORT CChkSpellingDlg : public CDialog
{
public:
    CChkSpellingDlg(CTvSe* pSpellEngine, CWnd* pParent);
    ~CChkSpellingDlg() override;

    /// 1 checked to the end (the dialog is not shown when nothing is wrong), 2 Cancel, 3 Change
    /// All while ReturnIfChangeAll is set. offset: the text's position in the front end's
    /// control, given back as the cursor (answer 3) or the text's length; cursor: where
    /// checking starts and ended. Either may be null.
    int CheckString(CString text, int* offset, int* cursor);
    CString GetInputString() const { return m_strInput; }
    void ReturnIfChangeAll(bool value) { m_bReturnIfChangeAll = value; }
    bool ReturnIfChangeAll() const { return m_bReturnIfChangeAll; }
    CString GetChangeAllString() const { return m_strChangeAll; }
    void SetChangeAllString(const CString& text) { m_strChangeAll = text; }
    CString GetChangeAllNewString() const { return m_strChangeAllNew; }
    void SetChangeAllNewString(const CString& text) { m_strChangeAllNew = text; }
    void SetSpellEngine(CTvSe* pSpellEngine) { m_pSpellEngine = pSpellEngine; }

    CString GetErrorDescription(short result);
    int GetSuggestionList(CString word, CStringArray& list);
    void FillSuggestionsList(CString word);
    void RunChecker();
    void EnableEditText(bool enable);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    int LanguageIndex();
    int SessionId();
    void SetBoxText(const CString& text);
    CString BoxText() const;
    void ReplaceInBox(int start, int length, const CString& text);
    void ReplaceInControl(int start, int length, const CString& text);
    void OnIgnoreOnce();
    void OnIgnoreAll();
    void OnAddToDictionary();
    void OnChange();
    void OnChangeAll();
    void OnAutoCorrect();
    void OnOptions();
    void OnLanguageChange();
    void OnHelp();
    CString ChosenSuggestion() const;
    bool EnsureCapacity(int length);

    CNewIconButton m_btnHelp;
    CComboBox m_cmbLanguage;
    CString m_strChangeAll;
    CString m_strChangeAllNew;
    bool m_bReturnIfChangeAll = true;
    short m_nTempLexId = -1;
    bool m_bWatchEdits = true;
    bool m_bEditMode = false;
    int m_nTextOffset = 0;
    CTvSe* m_pSpellEngine = nullptr;
    CString m_strInput;
    CString m_strIgnoreOnceCaption;
    int m_nCursor = 0;
    std::vector<char> m_pszBuffer; // the working copy the engine edits in place
    short m_nSuggestDepth = 15;
    char m_szProblemWord[81] = {};
    int m_nBufferSize = 2048;
};
