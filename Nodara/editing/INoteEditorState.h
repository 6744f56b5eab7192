#pragma once

#include <afxwin.h>

class CTvSe;

/// The interaction state that edits the selected topic's note in the note editor bar, as the bar
/// calls it back: the bar sits below the states and does not include them.
class INoteEditorState
{
public:
    /// The speller the bar's editor checks with while this state edits; not owned.
    virtual CTvSe* GetSpellEngine() = 0;
    virtual bool IsActive() = 0;
    virtual void Activate(bool bActivate) = 0;
    /// Puts the spelling items of a misspelt word at the top of the bar's context menu.
    virtual void FillSpellingMenu(HMENU hMenu, const CString& word, bool bFollowedByPeriod) = 0;
    /// Runs the Spelling dialog over the bar's lines; 2 when the user stopped, else 1.
    virtual int CheckEditorSpelling(int, int, bool bShowCompletion, int) = 0;

protected:
    ~INoteEditorState() = default;
};
