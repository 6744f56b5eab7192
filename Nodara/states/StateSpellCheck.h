#pragma once

#include "document/ISpellCheckBase.h"
#include "states/State.h"

#include <Speller/TvSe.h>

/// A state that is also a spelling front end: it checks texts of the map and names the undo
/// steps of the changes that spelling makes.
class CStateSpellCheck : public CState, public CTvSe, public ISpellCheckBase
{
public:
    /// The front end checks in the default language.
    CStateSpellCheck();
    ~CStateSpellCheck() override;

    /// A state has no text of its own: the check goes on.
    bool CheckSpelling(CMindMapDoc* pDocument) override;

    /// Replaces the word, as a whole word and matching case, in every text of the map, updates
    /// the views and records the step "Replace All".
    virtual void ReplaceAll(const CString& word, const CString& replacement);
    /// Announces the change to the selection's windows and, when the map holds unsaved changes,
    /// records them as one undo step so named; false when there was nothing to record.
    virtual bool CommitChange(const CString& description);

protected:
    /// The state's map, or for a state outside a view the map of the main frame's active view.
    virtual CMindMapDoc* SpellingDocument() const;
};
