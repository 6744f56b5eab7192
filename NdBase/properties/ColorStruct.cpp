#include "ColorStruct.h"

#include <cstring>
#include <string>

namespace {

/// The keys of the colours the views keep. The storage remembers where a name was found by
/// the name's address, so keys composed afresh for every view missed that and searched the
/// records each time; these stay at one address.
struct CColorKeys
{
    const char* pszPrefix;
    const char* pszID;
    const char* pszValue;
};

constexpr CColorKeys kColorKeys[] = {
    {"BGColor", "BGColorID", "BGColorValue"},
    {"TextColor", "TextColorID", "TextColorValue"},
    {"BranchColor", "BranchColorID", "BranchColorValue"},
    {"BoundaryColor", "BoundaryColorID", "BoundaryColorValue"},
    {"BoundaryFillColor", "BoundaryFillColorID", "BoundaryFillColorValue"},
};

const CColorKeys* FindColorKeys(const char* pszPrefix)
{
    for (const CColorKeys& keys : kColorKeys)
        if (std::strcmp(keys.pszPrefix, pszPrefix) == 0)
            return &keys;
    return nullptr;
}

} // namespace

void ColorStruct::Load(CStorage* pStorage, const char* pszPrefix)
{
    const CColorKeys* pKeys = FindColorKeys(pszPrefix);
    std::string key; // another prefix's key, composed
    const auto keyOf = [&](const char* pszKnown, const char* pszSuffix) {
        if (pKeys)
            return pszKnown;
        key.assign(pszPrefix).append(pszSuffix);
        return key.c_str();
    };
    LONG value = 0;
    if (pStorage->Load(keyOf(pKeys ? pKeys->pszID : nullptr, "ID"), value)) {
        SetID(static_cast<unsigned int>(value));
        return;
    }
    value = 1;
    pStorage->Load(keyOf(pKeys ? pKeys->pszValue : nullptr, "Value"), value);
    SetValue(static_cast<DWORD>(value));
}
