#pragma once

#include <afxwin.h>
#include <speller_export.h>

/// The spelling front end of one text or text control: its language, checks in that
/// language's session, the Spelling dialog over the control, the spelling items of the
/// control's context menu, and check-as-you-type once BackgroundCheckCtrl hooked the control.
/// The program derives from it and overrides its virtual operations, whose order is fixed.
class SPELLER_EXPORT CTvSe
{
public:
    /// -1: the default language; above 55 an engine language id; otherwise a language index.
    explicit CTvSe(int language = -1);
    explicit CTvSe(CString code);
    /// Follows the master's language; fetches no session.
    explicit CTvSe(CTvSe* pMaster);

    int GetCurrentLanguageIndex();
    int GetSessionId();
    void BackgroundCheckCtrl(HWND hWnd);
    /// Whether word has a problem; autoChange and replacement tell an automatic change.
    bool IsErrorWord(CString& word, int& autoChange, CString& replacement);

    CString GetChangeAllString() const { return m_strChangeAll; }
    void SetChangeAllString(const CString& text) { m_strChangeAll = text; }
    CString GetChangeAllNewString() const { return m_strChangeAllNew; }
    void SetChangeAllNewString(const CString& text) { m_strChangeAllNew = text; }
    int GetSuggestDepth() const { return m_nSuggestDepth; }
    void SetSuggestDepth(int depth) { m_nSuggestDepth = depth; }
    int GetMinSuggestScore() const { return m_nMinSuggestScore; }
    void SetMinSuggestScore(int score) { m_nMinSuggestScore = score; }
    int GetMaxSuggestionCount() const { return m_nMaxSuggestionCount; }
    void SetMaxSuggestionCount(int count) { m_nMaxSuggestionCount = count; }
    COLORREF GetUnderLineColor() const { return m_clrUnderLine; }
    void SetUnderLineColor(COLORREF color) { m_clrUnderLine = color; }
    COLORREF GetBackGrundColor() const { return m_clrBackGround; }
    void SetBackGroundColor(COLORREF color) { m_clrBackGround = color; }
    HWND GetBgChkHWND() const { return m_hBgChkWnd; }
    WNDPROC GetOldCtrlWndProc() const { return m_pfnOldCtrlWndProc; }
    void SetOldCtrlWndProc(WNDPROC proc) { m_pfnOldCtrlWndProc = proc; }
    WNDPROC GetOldParentWndProc() const { return m_pfnOldParentWndProc; }
    void SetOldParentWndProc(WNDPROC proc) { m_pfnOldParentWndProc = proc; }
    void SetUndoAutoCorrect(BYTE value) { m_bUndoAutoCorrect = value; }
    int GetCaretPos() const { return m_nCaretPos; }
    CPoint GetContextPoint() const { return m_ptContext; }
    const CStringArray& GetSuggestions() const { return m_Suggestions; }

    virtual void ShowEditContextMenu(CPoint point);
    virtual void Init();
    virtual void UndoRedoAutoCorrection(unsigned message);
    virtual ~CTvSe();
    virtual void SetMasterSpellEngine(CTvSe* pMaster);
    virtual void SetBgChkCtrl(HWND hWnd) { m_hBgChkWnd = hWnd; }
    virtual LRESULT HookedCtrlMessageHandler(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT HookedParentCtrlMessageHandler(HWND hWnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
    /// Returns the session of the resulting language.
    virtual int SetCurrentLanguageIndex(int index);
    /// The engine's result for text from cursor on; cursor moves to the word reported.
    virtual int CheckString(CString& text, long& cursor, CString& problemWord, CString& otherWord);
    virtual void BgChk_ENChange(WPARAM wParam, LPARAM lParam);
    virtual void BgChk_OnChar(WPARAM wParam, LPARAM lParam);
    virtual void BgChk_OnPaint(const CRect& rect);
    virtual void BgChk_CheckForAutoCorrections(int start, int end, char typed);
    virtual void GetHotWordSuggestionList(CStringArray& list, CPoint point);
    /// -1 for a number takes the front end's setting. Returns the list's size.
    virtual int GetWordSuggestionList(const char* word, CStringArray& list, int count, int minScore,
                                      int depth);
    virtual CString GetHotWordPositions(CPoint point, int* start, int* end);
    virtual void FillPopupMenu(HMENU hMenu, CPoint& point);
    virtual bool HandleMenuCmds(unsigned id);
    virtual void BgChk_CheckText(int start, int end);
    virtual CRect MakeUnderlineDrawRect(const CPoint& start, const CPoint& end);
    virtual void NotifyUnderlinePos(int position, int length) {}
    virtual void DrawCustomUnderline(HDC hDC, const CRect& rect);
    virtual bool CmdReplaceWithSuggestion(unsigned id);
    virtual bool CmdAddReplaceAutocorrection(unsigned id);
    virtual bool IsErrorText(CString& text);
    /// 1 done, 2 cancelled (or no control), 3 Change All to be carried out by the caller.
    virtual int CheckTextCtrl(CWnd* pParent, long* position, bool returnOnChangeAll,
                              bool reportCompletion);
    virtual void ReplaceTextA(int start, int end, const CString& text);
    virtual void ReplaceAutoCorrectText(int start, int end, const CString& text);
    virtual void SetSelection(int start, int end);
    virtual void IgnoreAll();
    virtual void IgnoreAll(const char* word) {}
    virtual void IgnoreWord(int position, int length) {}
    virtual void AddToDictionary();
    virtual void AddToDictionary(CString word) {}
    virtual bool IsTrailingPeriodPartOfWord(CString& word);
    virtual void ShowAutoCorrectDlg();
    virtual void InsertSpellingMenuItem(HMENU hMenu);
    virtual void InsertAutoCorrectMenuItem(HMENU hMenu);
    virtual void InsertAddToDictMenuItem(HMENU hMenu);
    virtual void InsertIgnoreAllMenuItem(HMENU hMenu);
    virtual void InsertCorrectionsMenu(HMENU hMenu);
    virtual HMENU CreateCorrectionsMenuPopup(HMENU hMenu);

    /// The pattern brush of the marks (a zigzag of period four); made on first use.
    static HBRUSH m_CustomBrush;

private:
    CString m_strChangeAll;
    CString m_strChangeAllNew;
    int m_nSuggestDepth = 50;
    int m_nMinSuggestScore = 65;
    int m_nMaxSuggestionCount = 10;
    int m_bCharTyped = 0;
    int m_nUnderlineInset = 2;
    COLORREF m_clrUnderLine = RGB(255, 0, 0);
    COLORREF m_clrBackGround = RGB(255, 255, 255);
    int m_nLanguageIndex = -1;
    HWND m_hBgChkWnd = nullptr;
    WNDPROC m_pfnOldCtrlWndProc = nullptr;
    WNDPROC m_pfnOldParentWndProc = nullptr;
    CPoint m_ptContext{-1, -1};
    CStringArray m_Suggestions;
    BYTE m_bReserved = 0;
    BYTE m_bUndoAutoCorrect = 0;
    int m_nCaretPos = 0;
    CTvSe* m_pMaster = nullptr;
    int m_nSelStart = -1;
    int m_nSelEnd = -1;
    int m_nAutoCorrections = 0;
    BYTE m_bInUndo = 0;
};
