/*
 * Converts a topic's icon row between its stored text and pictures borrowed from the cache. Names
 * without a picture are lost, so text parsed and joined again can be shorter.
 */
#include "web/IconList.h"

#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>

namespace {

Gdiplus::Bitmap* IconListCached(const CString& name)
{
    CPixelpackager* pCache = CPixelpackager::GetInstance();
    return pCache ? pCache->GetBitmap(name) : nullptr;
}

} // namespace

int ParseIconList(CIconList& list, const CString& text)
{
    list.clear();
    CString name;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != ';') {
            name += text[i];
            continue;
        }
        if (name.IsEmpty())
            continue;
        // Lowering first also lets "X.ICO" match the case-sensitive Replace below.
        name.MakeLower();
        Gdiplus::Bitmap* pBitmap = IconListCached(name);
        if (!pBitmap) {
            // Older maps name icons of the ".ico" set that the program now ships as ".png".
            name.Replace(".ico", ".png");
            pBitmap = IconListCached(name);
        }
        // The form that was found is kept, so joining writes "a.png" for a stored "a.ico".
        if (pBitmap)
            list.push_back({name, pBitmap});
        name.Empty();
    }
    return 0;
}

int JoinIconList(const CIconList& list, CString& text)
{
    for (const CIconRecord& icon : list)
        text += icon.name + ";";
    return 0;
}
