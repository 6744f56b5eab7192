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
    // Dragging the left or right edge of a selected, wrapped text changes its width.
    bool WantsActivation() override;
    void Activate(bool bActivate) override;
    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void Draw(CDrawingEngine* pEngine) override;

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

    /// The text under the cursor whose edge the cursor is on: -1 left, 1 right, 0 none.
    int EdgeUnderCursor(CTextView** ppText) const;
    void InvalidateMarker();

    CEditPopupView m_editor;
    CTextView* m_pWidthText = nullptr;
    CRect m_marker{0, 0, 0, 0}; // map units
    int m_nMarkerLow = 0;
    int m_nMarkerHigh = 0;
    bool m_bRightEdge = false;
    CPoint m_cursor{0, 0};
};
