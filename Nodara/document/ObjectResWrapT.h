#pragma once

#include "document/IFindReplaceBase.h"
#include "document/ISpellCheckBase.h"

/// An object attached to a node (T: one of the model's object classes) whose label takes part
/// in the whole-map spelling check and in find and replace. It stores nothing of its own, so
/// maps read and write exactly what T does.
template <class T> class CObjectResWrapT : public T, public ISpellCheckBase, public IFindReplaceBase
{
public:
    CObjectResWrapT() = default;
    ~CObjectResWrapT() override = default;

    /// A misspelt label selects the object alone and goes to the object-dot state of the active
    /// view; without that view or state the check goes on as if the label were right.
    bool CheckSpelling(CMindMapDoc* pDocument) override;
    bool FindNext(CFindReplaceDlg* pDialog, bool bRestart) override;
    int ReplaceAll(CFindReplaceDlg* pDialog) override;
    /// Replaces the remembered match; the match stays where it was, so that the next search
    /// goes on after the old match's length.
    bool ReplaceCurrent(CFindReplaceDlg* pDialog) override;

    int GetFoundStart() const { return m_iFoundStart; }
    int GetFoundLength() const { return m_iFoundLength; }

protected:
    /// After a replacement: a selected object has its selection announced and its node's list
    /// shown again.
    void RefreshAfterReplace();

    /// The current match in the label; not stored.
    int m_iFoundStart = 0;
    int m_iFoundLength = 0;
};

// The members are made once, in ObjectResWrapT.cpp, for every attached-object class of the
// model.

class CDisplayableObject;

/// Expands the collapsed branches above an object's node; the expansion becomes the undo step
/// "Branch expanded ".
void RevealObject(CDisplayableObject* pObject);
