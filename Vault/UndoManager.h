#pragma once

#include "POM.h"

#include <afx.h>
#include <vault_export.h>

#include <deque>
#include <functional>

class CUndoState;

/// An object table that records what happens to its objects in states that can be undone and
/// redone. Recording is off until EnableUndo(true).
class VAULT_EXPORT CUndoManager : public CPOM
{
public:
    explicit CUndoManager(CCreator* pCreator = nullptr);
    ~CUndoManager() override;

    CPersistentObject* CreateObject(const char* pszType, const GUID& id) override;
    bool DeleteObject(CPersistentObject* pObject) override;
    bool DirtyObject(CPersistentObject* pObject) override;

    /// Reverts the pending state, then up to `nCount` committed states (all for a negative
    /// count); the description of the last one reverted, empty when none.
    virtual CString Undo(LONG nCount);
    virtual CString Redo(LONG nCount);
    /// Off also clears both stacks.
    virtual void EnableUndo(bool bEnable);
    /// Stops recording and keeps the stacks.
    virtual void DisableUndo();
    virtual bool Clear();
    /// Commits the pending state with its description; the oldest state goes beyond the
    /// queue size.
    virtual void SaveState(const char* pszDescription);
    /// While off, SaveState commits nothing and changes gather in one pending state.
    virtual void EnableSaveState(bool bEnable);

    void SetQueueSize(LONG nSize) { m_nQueueSize = nSize; }
    LONG GetQueueSize() const { return m_nQueueSize; }
    bool HasPendingChanges() const { return m_pPending != nullptr; }
    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
    /// The pending state's (empty) description first, then the undo stack's, newest first.
    void GetUndoDescription(CStringArray& descriptions);
    void GetRedoDescription(CStringArray& descriptions);
    /// Told, with a text and a caption for the user, when a list of descriptions could not be
    /// made whole; the library shows nothing itself.
    using FailureHandler = std::function<void(const CString& text, const CString& caption)>;
    void SetFailureHandler(FailureHandler handler) { m_failureHandler = std::move(handler); }
    /// The pending state, made when there is none; owned by the manager.
    CUndoState* GetActiveState();
    /// Writes every state's snapshot as a binary object stream to files named after `prefix`.
    void DebugDump(CString prefix);

private:
    CString RevertPending();
    CString Step(std::deque<CUndoState*>& from, LONG nCount, bool bRedo);
    void CommitPending(const CString& description);
    void ReportDescriptionFailure(UINT nTextId);

    std::deque<CUndoState*> m_undo; // front: the most recent; owned
    std::deque<CUndoState*> m_redo; // front: the most recently undone; owned
    bool m_bRecording = false;
    CUndoState* m_pPending = nullptr; // owned
    LONG m_nQueueSize = 10;
    bool m_bInRedo = false;
    bool m_bSaveState = true;
    FailureHandler m_failureHandler;
};
