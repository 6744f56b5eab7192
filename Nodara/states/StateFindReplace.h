#pragma once

#include "states/State.h"

#include <afx.h>

#include <deque>

class CFindReplaceDlg;

/// Connects the main frame's find and replace dialog with the map: opens it (Ctrl+F or the
/// command), walks the map's searchable objects in map order for Find Next, and replaces in
/// the current object or everywhere.
class CStateFindReplace : public CState
{
public:
    /// The dialog's notice, relayed by the main frame; lParam is the dialog's record.
    static constexpr UINT WM_FIND_REPLACE = 0x8000 + 649;

    CStateFindReplace() = default;
    ~CStateFindReplace() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    int DoSetFocus(CWnd* pOldWnd) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void EnableLookIn(CFindReplaceDlg* pDialog);
    virtual void BuildSearchList();
    /// Commits the open comment, the in-place editor and the object list, so that what is
    /// searched is what the map holds.
    virtual void EndOtherEdits();
    /// True when a match was found; at the end of the map it asks whether to go on.
    virtual bool FindNext(CFindReplaceDlg* pDialog);
    virtual void ReplaceCurrent(CFindReplaceDlg* pDialog);
    /// The number of replacements, also shown to the user.
    virtual int ReplaceAll(CFindReplaceDlg* pDialog);

    /// Handles one notice of the dialog as the relay hands it over.
    void OnDialogNotice(CFindReplaceDlg* pDialog);
    /// Opens the dialog, shows it and gives it the focus.
    void OpenDialog();

    /// The objects this pass has still to search, in map order.
    const std::deque<GUID>& GetSearchList() const { return m_searchList; }
    bool IsSearching() const { return m_bSearching; }
    const GUID& GetCurrentObject() const { return m_currentObject; }

protected:
    std::deque<GUID> m_searchList; // searched objects leave at the front, each in O(1)
    bool m_bSearching = false;
    CString m_strLastSearch;
    GUID m_currentObject{};
};
