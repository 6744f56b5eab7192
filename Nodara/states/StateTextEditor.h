#pragma once

#include "editing/INoteEditorState.h"
#include "states/State.h"

#include <Speller/TvSe.h>
#include <Tools/IObserver.h>

class CBaseNode;
class CInternalTextObjectRes;
class CMindMapBaseDoc;
class CTextEditControlBar;

/// Ties the map's selection to the note editor bar: the bar shows the note of the one selected
/// topic, F8 moves the focus between map and bar, the bar is saved and reloaded around undo,
/// saving and closing, and the spelling of the note runs through this state's front end.
class CStateTextEditor : public CState, public CTvSe, public IObserver, public INoteEditorState
{
public:
    /// Where a spelling range of the current line lies in the bar.
    struct BarRange
    {
        LONG firstLine = 0;
        int firstColumn = 0;
        LONG lastLine = 0;
        int lastColumn = 0;
    };

    CStateTextEditor();
    ~CStateTextEditor() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    int DoSetFocus(CWnd* pOldWnd) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void SetMsgHookManager(CMsgHookManager* pManager) override;
    CTvSe* GetSpellEngine() override { return this; }
    bool IsActive() override { return CState::IsActive(); }
    void Activate(bool bActivate) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void ShowTextObject(CInternalTextObjectRes* pText);
    virtual void SyncWithSelection();
    void FillSpellingMenu(HMENU hMenu, const CString& word, bool bFollowedByPeriod) override;
    virtual void ReplaceAllInEditor(const CString& word, const CString& replacement);
    int CheckEditorSpelling(int, int, bool bShowCompletion, int) override;
    virtual void AddWordToDictionary();

    bool HandleMenuCmds(unsigned id) override;
    bool CmdReplaceWithSuggestion(unsigned id) override;
    bool CmdAddReplaceAutocorrection(unsigned id) override;
    void ReplaceTextA(int start, int end, const CString& text) override;
    void SetSelection(int start, int end) override;
    void IgnoreAll() override;
    void IgnoreAll(const char* word) override;
    void IgnoreWord(int position, int length) override;
    void AddToDictionary(CString word) override;
    void ShowAutoCorrectDlg() override;

    void OnNotify(unsigned int code) override;

    /// Maps [start, end) of the current line to the bar (previous and next lines included);
    /// false for an empty range.
    static bool MapRange(int start, int end, int previousLength, int lineLength, int correction,
                         LONG line, BarRange& range);
    /// Characters of the bar line before its paragraph or cell end.
    static int VisibleLength(CTextEditControlBar* pBar, LONG line);

    /// The node's note, or null.
    static CInternalTextObjectRes* NoteOf(CBaseNode* pNode);

    const CString& GetMenuWord() const { return m_menuWord; }
    bool IsWalking() const { return m_bWalking; }

private:
    CTextEditControlBar* Bar() const;
    void Recheck();
    void UnmarkEverywhere(const CString& word);

    CString m_menuWord;
    bool m_bWalking = false;
    LONG m_nCurrentLine = 0;
    int m_nLengthDelta = 0;
    int m_nColumnCorrection = 0;
    CMindMapBaseDoc* m_pObserved = nullptr;
};
