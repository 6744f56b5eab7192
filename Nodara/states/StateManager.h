#pragma once

#include <winext/MsgHookManager.h>

#include <map>

class CDrawingEngine;
class CMindMapBaseDoc;
class CState;
struct AFX_CMDHANDLERINFO;

/// Owns the states of one view and hands them its messages, commands and timers, under the
/// document's mutex: first its own handlers, then the active state, then every other state,
/// newest first. At most one state is active.
class CStateManager : public CMsgHookManager
{
public:
    /// One id for the timer by which a second click starts editing a topic's text and for the
    /// command that ends the edit.
    static constexpr UINT ID_EDIT_TEXT = 33176;

    CStateManager() = default;
    /// Forgets the timers without killing them; the base deletes the states.
    ~CStateManager() override;

    BOOL ProcessWindowMessageEx(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                LRESULT& lResult, DWORD dwMsgMapID) override;
    /// Puts the hook first: the newest state is asked first.
    void AddHook(CMsgHook* pHook) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int RButtonDown(UINT nFlags, CPoint& point) override;

    /// Always true. Any call, even with the state already active, kills every state timer.
    virtual bool SetActiveState(CState* pState);
    virtual CState* GetActiveState() const { return m_pActiveState; }
    virtual void SetDocument(CMindMapBaseDoc* pDocument) { m_pDocument = pDocument; }
    virtual bool QueryNothing() { return false; }
    virtual void BroadcastScrolled(int dx, int dy);
    virtual void BroadcastRefresh();
    /// The active state alone, else every state that would take over.
    virtual void DrawStates(CDrawingEngine* pEngine);
    /// A state timer fired: it is stopped, then its state is told.
    virtual void OnTimer(UINT nID);
    virtual BOOL RouteCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL RoutePreTranslateMessage(MSG* pMsg);

    /// A one-shot timer on the view's window; a running timer of that id is taken over.
    /// False before the first message gave the window, or when the timer cannot be made.
    bool StartTimer(UINT nID, CState* pState, UINT nElapse);
    bool StopTimer(UINT nID);
    bool IsTimerRunning(UINT nID) const { return m_timers.count(nID) != 0; }
    static void CALLBACK TimerProc(HWND hWnd, UINT uMsg, UINT_PTR nID, DWORD dwTime);

    CMindMapBaseDoc* GetDocument() const { return m_pDocument; }
    HWND GetWindow() const { return m_hWnd; }
    CPoint GetLastClickPoint() const { return m_lastClick; }

private:
    /// Takes the document's mutex; false when there is none to take or the wait fails.
    bool Lock();
    void Unlock();

    std::map<UINT, CState*> m_timers;
    CState* m_pActiveState = nullptr;
    HWND m_hWnd = nullptr;
    CMindMapBaseDoc* m_pDocument = nullptr;
    CPoint m_lastClick{0, 0};
};

// Key tests of the states: the virtual-key code of a key press with the Shift and Ctrl keys as
// the keyboard has them now.
bool IsCopyKey(UINT nChar);
bool IsCutKey(UINT nChar);
bool IsPasteKey(UINT nChar);
bool IsUndoKey(UINT nChar);
bool IsRedoKey(UINT nChar);
bool IsShiftEnterKey(UINT nChar);
bool IsEnterKey(UINT nChar);
bool IsInsertKey(UINT nChar);
bool IsEditKey(UINT nChar);
