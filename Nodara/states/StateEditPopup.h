#pragma once

#include "editing/EditPopupView.h"
#include "states/State.h"

class CTextView;

/// Opens the in-place editor on the selected node's text (F2, the Edit Text command, or a
/// typed character), takes the text back when the editor reports the end, and stores it as one
/// undo step; in brainstorm mode it goes on to the next idea.
class CStateEditPopup : public CState
{
public:
    static constexpr UINT ID_EDIT_TEXT = 32781;
    static constexpr UINT ID_END_EDIT = 33176;
    static constexpr UINT WM_END_EDIT = 0x8000 + 408;
    static constexpr UINT WM_PAUSE_EDITOR = 0x8000 + 615;
    static constexpr UINT WM_RESUME_EDITOR = 0x8000 + 616;
    static constexpr UINT WM_EDIT_SELECTED_TEXT = 0x8000 + 651;

    CStateEditPopup() = default;
    ~CStateEditPopup() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    int DoSetFocus(CWnd* pOldWnd) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int DoOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void StartEditing();
    void SetEditorText(const CString& text);
    void EndEditing(WPARAM nKey, LPARAM lParam);
    void PauseEditor(bool bPause);
    /// The editor window exists and shows.
    bool IsEditing();
    CEditPopupView& GetEditor() { return m_editor; }

private:
    /// The text the selection edits: the selected node's text view, or a selected text view.
    CTextView* SelectedText() const;
    void CloseEditor();

    CEditPopupView m_editor;
};
