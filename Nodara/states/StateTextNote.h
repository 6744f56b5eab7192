#pragma once

#include "document/IItemState.h"
#include "editing/TextNotePopup.h"
#include "states/StateSpellCheck.h"

#include <gdiplus.h>

class CNode;

/// The state of node comments: a comment pops up when the mouse rests on its mark, opens for
/// editing (F11, the Comment command, a click on the mark), and what was typed, the popup's
/// size and its place beside the node are stored as one undo step. It also deletes comments
/// and checks their spelling.
class CStateTextNote : public CStateSpellCheck, public IItemState
{
public:
    static constexpr UINT TIMER_SHOW = 33261;
    static constexpr UINT TIMER_HIDE = 33262;
    static constexpr UINT TIMER_OBJECT_DOT = 33266;
    static constexpr UINT kHoverDelay = 500;
    /// HitTest results.
    static constexpr int kHitNothing = 1;
    static constexpr int kHitMark = 2;
    static constexpr int kHitPopup = 4;

    CStateTextNote() = default;
    ~CStateTextNote() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    /// Makes the popup in the view's window.
    void SetMsgHookManager(CMsgHookManager* pManager) override;
    /// Off: an open comment is stored and closed first.
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void OnStateTimer(UINT nID) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    /// Checks the comment of the first selected node with the Spelling dialog; false when the
    /// user stopped the check.
    bool CheckSpelling(CMindMapDoc* pDocument) override;

    /// Stores and closes the open comment; nothing when none is open.
    virtual void CommitNotePopup();
    /// Opens the comment of the first selected node for editing, without animation, and
    /// activates the state; false when that node has no comment.
    virtual bool OpenCommentForSpelling();
    /// kHitMark over the comment mark of the node, kHitPopup inside the shown popup, else
    /// kHitNothing. The point is in the view's client coordinates.
    virtual int HitTest(CPoint point);
    /// The top-right corner of the node, in the view's client coordinates.
    virtual Gdiplus::Point GetAnchorPoint(CNode* pNode);
    /// The comment's stored offset from its node; (100, -100) without a comment or for an
    /// offset beyond 800 pixels either way.
    virtual Gdiplus::Point GetCommentOffset(CNode* pNode);
    /// Takes the popup's size and place into the comment; true when either changed.
    virtual bool StoreGeometry();
    virtual bool StoreSize();

    /// Opens the node's comment (an empty one without comment) beside it.
    void ShowNotePopup(CNode* pNode, bool bEditable, bool bAnimate);
    /// Deletes the comment of the state's node, else of the first selected node.
    void DeleteComment();

    bool IsErrorText(CString& text) override { return CStateSpellCheck::IsErrorText(text); }
    bool OpenSelectedItem() override { return OpenCommentForSpelling(); }
    void SetSelection(int start, int end) override;
    void CommitOpenItem() override { CommitNotePopup(); }

    /// The node whose comment is open, or null; a node deleted meanwhile is none.
    CNode* GetNode() const;
    bool IsEditing() const { return m_popup.IsEditing(); }
    CTextNotePopup& GetPopup() { return m_popup; }
    int GetHitFlags() const { return m_nHitFlags; }

private:
    /// Hides the popup and stores what it holds into the node's comment, as one undo step.
    void StorePopup();
    bool StoreRect(bool bOffset);
    void SetNode(CNode* pNode);
    bool IsTimeLineMap() const;
    void StopStateTimer(UINT nID);
    void StartStateTimer(UINT nID);
    bool IsStateTimerRunning(UINT nID) const;
    void SaveStep(UINT nDescription);

    CTextNotePopup m_popup;
    GUID m_nodeId{};
    int m_nHitFlags = kHitNothing;
};
