#pragma once

#include "FontElement.h"

/// The process's shared GDI fonts: text runs in one face, size and style hold one entry.
class PX8IMPEXP_EXPORT CFontsPool : public pravex::JList<CFontElement>
{
public:
    CFontsPool() = default;

    /// An entry matches on the face without case, height, weight, italic and underline; charset
    /// and pitch take no part, so a new entry keeps the charset of the call that made it.
    /// height is passed as the LOGFONT holds it (negative for a character height).
    virtual CFontElement* AddRef(EFont* pFont);
    virtual CFontElement* GetFont(const char* pszFace, int height, int weight, BOOL italic,
                                  BOOL underline, BYTE charset, BYTE pitchAndFamily);
    /// At count 0 the entry and its GDI font go.
    virtual void Release(CFontElement* pElement);

    int GetCount() const;
};

/// The one pool of the library, emptied when the library unloads.
PX8IMPEXP_EXPORT CFontsPool* GetFontsPool();
