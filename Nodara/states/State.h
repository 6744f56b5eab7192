#pragma once

#include <winext/MsgHook.h>

#include <initializer_list>

class CCmdUI;
class CDrawingEngine;
class CBaseNode;
class CDisplayableObject;
class CMindMapBaseDoc;
class CMindMapDoc;
class CMindMapView;
class CStateManager;
struct AFX_CMDHANDLERINFO;

/// One interaction gesture of a view: it sees the view's messages, commands and timers before
/// the view does, through the view's state manager.
class CState : public CMsgHook
{
public:
    CState() = default;
    explicit CState(CStateManager* pManager)
        : m_pStateManager(pManager)
    {}
    ~CState() override = default;

    void SetMsgHookManager(CMsgHookManager* pManager) override;

    /// 1 when the command is one that would change or replace the document (disabling its
    /// command UI when given); `nAllowedID` stays available.
    virtual int BlockCommand(UINT nID, CCmdUI* pCmdUI, int nAllowedID);
    virtual bool IsActive();
    virtual void Activate(bool bActivate);
    /// Whether the state would take over with the input as it is now.
    virtual bool WantsActivation() { return false; }
    virtual void OnScrolled(int, int) {}
    virtual void OnRefresh() {}
    /// Paints the state's feedback while the map is painted.
    virtual void Draw(CDrawingEngine*) {}
    virtual void OnStateTimer(UINT) {}
    virtual BOOL OnCmdMsg(UINT, int, void*, AFX_CMDHANDLERINFO*) { return 0; }
    virtual BOOL PreTranslateMessage(MSG*) { return 0; }

    CStateManager* GetStateManager() const { return m_pStateManager; }
    /// Null until the state is registered with a manager that shows a document.
    CMindMapBaseDoc* GetDocument() const;
    bool IsOtherStateActive() const;
    /// The map view the state works in, or null (in another view or panel).
    CMindMapView* GetMapView() const;
    CMindMapDoc* GetMapDocument() const;
    /// The registered state of that class name, or null.
    CState* LookupState(const char* pszClassName) const;
    /// The first object under the cursor stored under one of the names (null-terminated list).
    CDisplayableObject* ObjectUnderCursor(std::initializer_list<const char*> names) const;
    /// The selected object at the 1-based index, or null.
    CDisplayableObject* SelectedAt(int nIndex) const;
    /// Selects the object (when it is not selected), with or without the notice.
    void Select(CDisplayableObject* pObject, bool bNotify) const;
    /// The view's window, or null.
    HWND GetViewWindow() const;

private:
    CStateManager* m_pStateManager = nullptr;
};
