#pragma once

class CFindReplaceDlg;

/// An object whose text the find dialog searches and changes.
class IFindReplaceBase
{
public:
    IFindReplaceBase() = default;
    virtual ~IFindReplaceBase() = default;

    /// Searches from the start of the text (bRestart) or after the current match; true when a
    /// match was found and shown, which the object then holds.
    virtual bool FindNext(CFindReplaceDlg* pDialog, bool bRestart) = 0;
    /// Replaces every occurrence; the number of replacements.
    virtual int ReplaceAll(CFindReplaceDlg* pDialog) = 0;
    /// Replaces the current match; true when the text was changed.
    virtual bool ReplaceCurrent(CFindReplaceDlg* pDialog) = 0;

protected:
    IFindReplaceBase(const IFindReplaceBase&) = default;
    IFindReplaceBase& operator=(const IFindReplaceBase&) = default;
};
