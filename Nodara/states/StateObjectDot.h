#pragma once

#include "document/IItemState.h"
#include "states/StateSpellCheck.h"

#include <memory>

class CBaseNode;
class CObjectDot;
class CObjectListPopup;
class CObjectRes;

/// The state that shows the objects attached to a node in a list beside its object dot, when
/// the mouse rests on the dot or the dot is clicked, and checks the spelling of their names.
class CStateObjectDot : public CStateSpellCheck, public IItemState
{
public:
    static constexpr UINT TIMER_HOVER_OPEN = 33266;
    static constexpr UINT TIMER_HOVER_CLOSE = 33267;
    /// What `HitTest` finds under the mouse.
    enum Hit { HIT_NOTHING = 1, HIT_DOT = 2, HIT_POPUP = 4 };

    CStateObjectDot();
    ~CStateObjectDot() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    /// Off: hides the list and forgets the node whose list was shown.
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void OnStateTimer(UINT nID) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    /// Checks the name of the first selected attached object with the Spelling dialog, shown
    /// beside the object's list; false when the user stopped the check.
    bool CheckSpelling(CMindMapDoc* pDocument) override;

    /// Shows the node's list at its object dot; animated only when asked and the options allow.
    virtual void ShowObjectList(CBaseNode* pNode, bool bAnimate);
    /// HIT_DOT over the remembered dot, HIT_POPUP inside the shown list (view client
    /// coordinates), else HIT_NOTHING. Takes the node from the dot under the mouse when it has
    /// none.
    virtual int HitTest(CPoint point);
    /// Opens the list of the node that holds the first selected attached object, with that
    /// object marked, and activates the state; false when no attached object is selected.
    virtual bool OpenForSelectedObject();
    /// The bottom-right corner of the node's object dot, in view client coordinates.
    virtual CPoint GetAnchorPoint();

    bool IsErrorText(CString& text) override { return CStateSpellCheck::IsErrorText(text); }
    bool OpenSelectedItem() override { return OpenForSelectedObject(); }
    void SetSelection(int start, int end) override { CStateSpellCheck::SetSelection(start, end); }
    /// The list holds nothing typed.
    void CommitOpenItem() override {}

    /// The node whose list is open, or null.
    CBaseNode* GetNode() const { return m_pNode; }
    /// The marked row: the object's place among its node's attached objects, -1 for none.
    int GetMarkedRow() const { return m_nMarkedRow; }
    CObjectListPopup* GetPopup() const { return m_pPopup.get(); }
    /// The animation option and the session allow the list's animation.
    static bool IsAnimationAllowed();

private:
    void CreatePopup();
    CObjectDot* DotUnderCursor() const;
    void StartTimer(UINT nID, UINT nElapse);
    void StopTimer(UINT nID);
    bool IsTimerRunning(UINT nID) const;

    /// Set when the list was opened for a selected object rather than by the mouse.
    bool m_bOpenedForObject = false;
    std::unique_ptr<CObjectListPopup> m_pPopup;
    CBaseNode* m_pNode = nullptr;
    int m_nHitFlags = HIT_NOTHING;
    CObjectDot* m_pDot = nullptr;
    /// The row marked for a selected object, kept also where no list window can be made.
    int m_nMarkedRow = -1;
};
