#pragma once

#include "states/State.h"

/// Undo and redo of the map: the commands, their keys and the several steps the frame's lists
/// ask for; afterwards the view, the outline and the selection are brought up to date.
class CStateUndoRedo : public CState
{
public:
    static constexpr UINT WM_REDO_STEPS = 0x8000 + 403;
    static constexpr UINT WM_UNDO_STEPS = 0x8000 + 404;

    CStateUndoRedo() = default;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void Undo(int nSteps);
    void Redo(int nSteps);

private:
    void Step(int nSteps, bool bRedo);
};
