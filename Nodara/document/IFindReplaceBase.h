#pragma once

#include <afx.h>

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
    /// Whether the remembered match still holds the search text: the user may have edited
    /// the text since it was found, and a replacement must not overwrite other characters.
    static bool HoldsMatch(const CString& text, int nStart, int nLength, const CString& search,
                           bool bMatchCase)
    {
        if (nLength <= 0 || nStart < 0 || nStart + nLength > text.GetLength())
            return false;
        const CString found = text.Mid(nStart, nLength);
        return bMatchCase ? found == search : found.CompareNoCase(search) == 0;
    }

    IFindReplaceBase(const IFindReplaceBase&) = default;
    IFindReplaceBase& operator=(const IFindReplaceBase&) = default;
};
