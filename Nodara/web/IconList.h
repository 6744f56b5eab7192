#pragma once

// A topic's row of icons and the text it is stored as: the names in order, each followed by
// ";".

#include <afxstr.h>

#include <vector>

namespace Gdiplus {
class Bitmap;
}

/// One icon: its name in the picture cache, lower case, and the cache's picture, which the
/// record borrows.
struct CIconRecord
{
    CString name;
    Gdiplus::Bitmap* pBitmap = nullptr;
};

using CIconList = std::vector<CIconRecord>;

/// Replaces `list` with the icons `text` names that the picture cache holds; a name the cache
/// knows only with ".png" for ".ico" is taken in that form, an unknown one is dropped, and
/// characters after the last ";" are no name. Returns 0.
int ParseIconList(CIconList& list, const CString& text);
/// Appends the stored text of `list` to `text`. Returns 0.
int JoinIconList(const CIconList& list, CString& text);
