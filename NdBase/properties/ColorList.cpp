/*
 * Keeps named colours in a map ordered by id, hands out pointers to them and writes them to
 * storage. Each entry is saved under keys built from its id, and a separate list of ids tells Load
 * which keys to look up. Load also translates outdated names, with a second round of renaming for
 * lists not yet marked as current.
 */
#include "ColorList.h"

#include "PropertyIds.h"

#include <Vault/Storage.h>

#include <cstdlib>

namespace {

void RenameLegacy(CString& name, bool legacy)
{
    // The two rounds build on each other, so their order matters: in a legacy list "Background
    // Color 1" first becomes "Root Background Color" and then "!", while in a current one it stops
    // after the first step.
    if (name == "Hover Color" || name == "Forground Color" || name == "Hoover Color")
        name = "!";
    else if (name == "Background Color 1")
        name = "Root Background Color";
    else if (name == "Background Color 2")
        name = "Branch Background Color";
    if (!legacy)
        return;
    if (name == "Branch Color")
        name = PROP_BRANCH_COLOR;
    else if (name == "Root Background Color")
        name = "!";
    else if (name == "Branch Background Color")
        name = PROP_BRANCH_BG_COLOR;
    else if (name == "Text Color")
        name = PROP_TEXT_COLOR;
}

// Ids are positive decimal numbers; anything else in a damaged list is no id.
bool ParseId(const CString& text, unsigned int& id)
{
    if (text.IsEmpty())
        return false;
    char* pEnd = nullptr;
    const unsigned long value = std::strtoul(text.GetString(), &pEnd, 10);
    // strtoul accepts a minus sign and wraps the number, so "-1" would pass as a huge id without
    // the sign test. The end pointer catches trailing text such as "12x".
    if (*pEnd != '\0' || value == 0 || value > 0xFFFFFFFFul || text[0] == '-')
        return false;
    id = static_cast<unsigned int>(value);
    return true;
}

} // namespace

Gdiplus::Color* CColorList::CreateColor(DWORD argb, CString name)
{
    SetDirty();
    // The map inserts a new entry here. Its nodes do not move when others are added, so the
    // returned pointer stays valid until the entry is erased or the list is loaded again.
    ColorObject& entry = m_colors[GetValidID()];
    entry.m_name = name;
    entry.m_color.SetValue(argb);
    return &entry.m_color;
}

Gdiplus::Color* CColorList::CreateColor(Gdiplus::Color color, CString name)
{
    return CreateColor(static_cast<DWORD>(color.GetValue()), name);
}

Gdiplus::Color* CColorList::GetColor(unsigned int id)
{
    auto it = m_colors.find(id);
    return it == m_colors.end() ? nullptr : &it->second.m_color;
}

Gdiplus::Color* CColorList::GetColor(CString name)
{
    for (auto& [id, entry] : m_colors) {
        if (entry.m_name == name)
            return &entry.m_color;
    }
    return nullptr;
}

CString* CColorList::GetName(unsigned int id)
{
    auto it = m_colors.find(id);
    return it == m_colors.end() ? nullptr : &it->second.m_name;
}

bool CColorList::ColorExist(unsigned int id) const
{
    return m_colors.count(id) != 0;
}

bool CColorList::DeleteColor(unsigned int id) const
{
    return ColorExist(id);
}

bool CColorList::CreateStyle(DWORD, CString, unsigned int)
{
    return true;
}

bool CColorList::IsStyle(unsigned int) const
{
    return false;
}

bool CColorList::IsStyle(Gdiplus::Color*) const
{
    return false;
}

unsigned int CColorList::GetValidID() const
{
    // The map is sorted, so its last key is the largest: ids 1, 2 and 7 give 8, and gaps are not
    // filled.
    return m_colors.empty() ? 1 : m_colors.rbegin()->first + 1;
}

bool CColorList::Save(CStorage* pStorage, bool bDeep)
{
    CString ids;
    for (const auto& [id, entry] : m_colors) {
        CString key;
        key.Format("name_%u", id);
        pStorage->Save(key, entry.m_name);
        key.Format("color_%u", id);
        // Stored as a signed number with the same bits: 0xFF000000 becomes -16777216, and Load
        // casts it back.
        pStorage->Save(key, static_cast<LONG>(entry.m_color.GetValue()));
        CString idText;
        idText.Format("%u*", id);
        // Ids 1, 2 and 7 end up as "1*2*7*".
        ids += idText;
    }
    pStorage->Save("ColorCount", static_cast<LONG>(m_colors.size()));
    pStorage->Save("ColorIDs", ids);
    pStorage->Save("V2", false);
    return CChild::Save(pStorage, bDeep);
}

// Pointers from GetColor, GetName or CreateColor do not survive this call; look them up again by
// id.
bool CColorList::Load(CStorage* pStorage)
{
    // An undo restores into the live list: entries made after the snapshot must go.
    m_colors.clear();
    LONG count = 0;
    pStorage->Load("ColorCount", count);
    CString ids;
    pStorage->Load("ColorIDs", ids);
    // Stays true for a list stored without the key; Save writes false, which turns the second
    // round of renaming off.
    bool legacy = true;
    pStorage->Load("V2", legacy);

    // Both limits apply: reading stops after `count` pieces or when the text is used up. A piece
    // that is no id still counts as one.
    for (LONG i = 0; i < count && !ids.IsEmpty(); ++i) {
        const int star = ids.Find('*');
        const CString idText = star < 0 ? ids : ids.Left(star);
        ids = star < 0 ? CString() : ids.Mid(star + 1);
        unsigned int id = 0;
        if (!ParseId(idText, id))
            continue;
        ColorObject entry;
        pStorage->Load("name_" + idText, entry.m_name);
        // Opaque black stands in when the entry has no stored colour.
        LONG argb = static_cast<LONG>(0xFF000000);
        pStorage->Load("color_" + idText, argb);
        entry.m_color.SetValue(static_cast<DWORD>(argb));
        RenameLegacy(entry.m_name, legacy);
        m_colors[id] = entry;
    }
    return CChild::Load(pStorage);
}
