#pragma once

#include <afxstr.h>

class CMindMapDoc;

/// What the comment and attached-object wrappers ask of the map view's state that shows their
/// item: the comment state or the attached-objects state. The wrappers find it among the view's
/// hooks under the state's name, so the document need not know the states.
class IItemState
{
public:
    /// The names the two states are registered under.
    static constexpr const char* kCommentState = "CStateTextNote";
    static constexpr const char* kObjectState = "CStateObjectDot";

    /// True when the text holds a word the speller does not know.
    virtual bool IsErrorText(CString& text) = 0;
    /// Checks the selected item's text with the Spelling dialog; false when the user stopped
    /// the check.
    virtual bool CheckSpelling(CMindMapDoc* pDocument) = 0;
    /// Opens the selected item where the user sees it (a comment beside its node, the list of
    /// a node's attached objects) and activates the state; false when there is nothing to open.
    virtual bool OpenSelectedItem() = 0;
    /// Selects characters of the open item's text.
    virtual void SetSelection(int start, int end) = 0;
    /// Stores what was typed into the open item; nothing when none is open.
    virtual void CommitOpenItem() = 0;

protected:
    ~IItemState() = default;
};
