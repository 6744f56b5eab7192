#pragma once

#include "document/IFindReplaceBase.h"
#include "document/ISpellCheckBase.h"

/// A node's comment (T is the model's comment class) whose text takes part in the whole-map
/// spelling check and in find and replace. It stores nothing of its own.
///
/// Match positions count every line break as CR LF, as the comment's editor shows the text,
/// while the comment itself keeps a single line feed.
template <class T> class CCommentWrapT : public T, public ISpellCheckBase, public IFindReplaceBase
{
public:
    CCommentWrapT() = default;
    ~CCommentWrapT() override = default;

    /// A misspelt comment selects its node alone and goes to the comment state of the active
    /// view; without that view or state the check goes on.
    bool CheckSpelling(CMindMapDoc* pDocument) override;
    bool FindNext(CFindReplaceDlg* pDialog, bool bRestart) override;
    /// Refreshes nothing and leaves an open comment alone.
    int ReplaceAll(CFindReplaceDlg* pDialog) override;
    /// Stores an open comment first, so that what is replaced is what the user sees; false
    /// without the comment state of the document's first enabled view.
    bool ReplaceCurrent(CFindReplaceDlg* pDialog) override;

    int GetFoundStart() const { return m_iFoundStart; }
    int GetFoundLength() const { return m_iFoundLength; }

protected:
    int m_iFoundStart = 0;
    int m_iFoundLength = 0;
};

// The members are made once, in CommentWrapT.cpp, for the model's comment class.
