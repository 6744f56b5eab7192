#pragma once

#include <afxstr.h>
#include <tools_export.h>

/// Removes the characters a file name cannot hold and turns line breaks and tabs into blanks.
TOOLS_EXPORT void MakeFileNameValid(CString& name);
/// The identifier form: letters, digits and '_' kept, common accented Latin letters spelt out
/// ("Ä" as "AE"), every other character replaced by one '_'. Reads UTF-8; bytes that are no
/// valid UTF-8 are taken as Windows-1252.
TOOLS_EXPORT CString ReplaceInvalidCharacters(CString text);
