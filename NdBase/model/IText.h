#pragma once

#include <afxstr.h>
#include <ndbase_export.h>

/// The text of an object that takes part in find and replace and in spelling.
class NDBASE_EXPORT IText
{
public:
    virtual ~IText() = default;

    virtual CString GetText() = 0;
    virtual void SetText(CString text) = 0;
    /// Replaces every match; the number of replacements.
    virtual int ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord) = 0;
    /// Nonzero when the text contains `find`.
    virtual int FindTextA(CString find, int matchCase, int wholeWord) = 0;

protected:
    IText() = default;
    IText(const IText&) = default;
    IText& operator=(const IText&) = default;
};
