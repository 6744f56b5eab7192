#pragma once

#include <Vault/Storage.h>

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <cstring>
#include <string>

/// A view's colour: an id of the map's colour list, resolved on demand and not owned, or a
/// colour of the view's own. Stored under a key ending in "ID" or in "Value".
struct NDBASE_EXPORT ColorStruct
{
    ColorStruct() = default;
    ColorStruct(const ColorStruct&) = delete;
    ColorStruct& operator=(const ColorStruct&) = delete;
    ~ColorStruct() { ReleaseOwned(); }

    void ReleaseOwned() { pColor = nullptr; }
    /// Forgets any owned colour; the id is resolved by the next colour check.
    void SetID(unsigned int id)
    {
        ReleaseOwned();
        bUseID = true;
        nColorID = id;
    }
    void SetValue(DWORD argb)
    {
        ReleaseOwned();
        bUseID = false;
        nColorID = 0;
        ownColor = Gdiplus::Color(argb);
        pColor = &ownColor;
    }
    /// Keys `prefix`"ID" when by id (or without colour), else `prefix`"Value".
    void Save(CStorage* pStorage, const char* pszPrefix) const
    {
        const CString prefix(pszPrefix);
        if (bUseID || !pColor)
            pStorage->Save(prefix + "ID", static_cast<LONG>(nColorID));
        else
            pStorage->Save(prefix + "Value", static_cast<LONG>(pColor->GetValue()));
    }
    /// A stored id makes the colour by id and unresolved; else an own colour of the stored
    /// value, 0x00000001 when that is missing too.
    void Load(CStorage* pStorage, const char* pszPrefix);

    bool bUseID = true;
    unsigned int nColorID = 0;
    Gdiplus::Color* pColor = nullptr; // &ownColor unless bUseID
    // Kept in place: every text view has a colour of its own, and a block of the heap for
    // four bytes cost more to free than the rest of the colour.
    Gdiplus::Color ownColor;
};
