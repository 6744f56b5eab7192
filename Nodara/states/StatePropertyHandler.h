#pragma once

#include "states/State.h"

struct CPropertyChangeRequest;

/// Carries the property panel's changes into the map: each one is applied to every selected
/// object as one undo step named after the property.
class CStatePropertyHandler : public CState
{
public:
    static constexpr UINT WM_PROPERTY_CHANGE = 0x8000 + 409;
    /// Posted to the view: the same change, later. Posted to the panel: rebuild for this view.
    static constexpr UINT WM_PROPERTIES_READY = 0x8000 + 412;
    static constexpr UINT TIMER_REFRESH_PANEL = 33180;

    CStatePropertyHandler() = default;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    void SetMsgHookManager(CMsgHookManager* pManager) override;
    int DoSetFocus(CWnd* pOldWnd) override;
    void OnStateTimer(UINT nID) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// The request's name is the property id, its propertyId the key (empty: the id). Always 1.
    LRESULT ApplyPropertyChange(const CPropertyChangeRequest& request);

    /// The undo name of a change of the property: its label (the id when it has none) and
    /// " changed".
    static CString ChangeName(CMindMapBaseDoc& document, const CString& id);

private:
    void MakeTargetOfPanel();
    void RefreshPanel();
};
