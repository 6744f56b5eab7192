#pragma once

#include "states/State.h"

class CWnd;

/// F12 and Ctrl+F12 open the time-information panel on the selected topic.
class CStateTimeInfo : public CState
{
public:
    static constexpr UINT WM_TIME_INFO_START = 0x8000 + 268;
    static constexpr UINT WM_TIME_INFO_END = 0x8000 + 269;

    CStateTimeInfo() = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    /// Selection changes are passed on to the panel, which shows the first selected topic.
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;

private:
    /// The frame's time-information panel when a topic is selected, else null.
    CWnd* PanelForSelection() const;
};
