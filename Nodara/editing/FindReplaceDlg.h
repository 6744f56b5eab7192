#pragma once

#include <afxdlgs.h>

/// The map's modeless find and replace dialog: the system dialog with a "Look in" group that
/// says which kinds of text take part.
class CFindReplaceDlg : public CFindReplaceDialog
{
public:
    /// Control ids of the "Look in" boxes.
    enum {
        IDC_LOOK_IN_COMMENTS = 1039,
        IDC_LOOK_IN_FLOATING_COMMENTS = 1042,
        IDC_LOOK_IN_BRANCH_TEXT = 1302,
        IDC_LOOK_IN_OBJECT_LABELS = 1303,
        IDC_LOOK_IN_TEXT_NOTES = 1304,
    };

    CFindReplaceDlg() = default;

    /// "Object &labels" is checked.
    BOOL IncludeObjectLabels() const { return IsIncluded(IDC_LOOK_IN_OBJECT_LABELS); }
    /// "&Branch text" is checked.
    BOOL IncludeBranchText() const { return IsIncluded(IDC_LOOK_IN_BRANCH_TEXT); }
    /// "&Floating comments" is checked.
    BOOL IncludeFloatingComments() const { return IsIncluded(IDC_LOOK_IN_FLOATING_COMMENTS); }
    /// "&Comments" is checked.
    BOOL IncludeComments() const { return IsIncluded(IDC_LOOK_IN_COMMENTS); }
    /// "&Text notes" is checked.
    BOOL IncludeTextNotes() const { return IsIncluded(IDC_LOOK_IN_TEXT_NOTES); }

protected:
    /// Set while the options are written, so that disabled boxes give their real state.
    bool m_bSaving = false;

private:
    /// A box that is missing, or disabled while the options are not being saved, counts as
    /// unchecked: a view that disables a kind of text must not have it searched.
    BOOL IsIncluded(int nID) const;
};
