/*
 * Keeps a flat column of link items, each paired by position with a level, and three template
 * links that carry the look of the levels. A style setter stores its value and pushes the whole
 * style into the templates. A new item is a clone of its level's template, so the templates must
 * exist before the list is filled. Filling walks a string tree depth first, and layout then turns
 * item order and level into rectangles. Save writes the style, the items and their levels but not
 * the templates, which Load rebuilds from the style.
 */
#include "LevelListDef.h"

#include "LinkDef.h"
#include "StringTree.h"
#include "internal/ItemCopies.h"
#include "internal/Owned.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <string>

using namespace pagedefs::internal;

namespace {

// The depth of the level list being filled, shared by every level list.
int s_nLevelListDepth = 0;

// Keeps a level inside the three-slot style arrays: 5 gives slot 2 and -1 gives slot 0, so a deep
// level reads and writes the third style.
int LevelListIndex(int level)
{
    return std::clamp(level, 0, 2);
}

} // namespace

CLevelListDef::CLevelListDef()
{
    // These members belong to a base class, so they are assigned here and not in an initialiser
    // list. The width matters to layout, as it is the right edge of each row.
    m_iWidth = 300;
    m_iHeight = 600;
}

void CLevelListDef::SetTextColor(DWORD color)
{
    m_textColor = color;
    // Must follow the assignment, because the update reads the members and not a passed value. The
    // first such call also creates the templates.
    UpdateChildItemDefinitions();
}

void CLevelListDef::SetPressedTextColor(DWORD color)
{
    m_pressedTextColor = color;
    UpdateChildItemDefinitions();
}

void CLevelListDef::SetHoveredTextColor(DWORD color)
{
    m_hoveredTextColor = color;
    UpdateChildItemDefinitions();
}

void CLevelListDef::SetFontFace(CString face)
{
    m_fontFace = face;
    UpdateChildItemDefinitions();
}

void CLevelListDef::SetFontSize(int size)
{
    m_iFontSize = size;
    UpdateChildItemDefinitions();
}

void CLevelListDef::SetFontWeight(int weight, int level)
{
    m_iFontWeight[LevelListIndex(level)] = weight;
    UpdateChildItemDefinitions();
}

int CLevelListDef::GetFontWeight(int level)
{
    return m_iFontWeight[LevelListIndex(level)];
}

void CLevelListDef::SetFontItalic(int bItalic, int level)
{
    m_bItalic[LevelListIndex(level)] = bItalic;
    UpdateChildItemDefinitions();
}

int CLevelListDef::GetFontItalic(int level)
{
    return m_bItalic[LevelListIndex(level)];
}

void CLevelListDef::SetFontUnderline(int bUnderline, int level)
{
    m_bUnderline[LevelListIndex(level)] = bUnderline;
    UpdateChildItemDefinitions();
}

int CLevelListDef::GetFontUnderline(int level)
{
    return m_bUnderline[LevelListIndex(level)];
}

CLinkDef* CLevelListDef::GetLevelLinkDef(int level) const
{
    return m_pLevelLinkDef[LevelListIndex(level)];
}

// Safe to call repeatedly: it creates only the templates that are missing and restyles those that
// exist. If one cannot be made, the others are still handled.
void CLevelListDef::UpdateChildItemDefinitions()
{
    for (int level = 0; level < 3; ++level) {
        // A reference to the array slot, so a template created below is stored in the list itself.
        CLinkDef*& pDef = m_pLevelLinkDef[level];
        if (!pDef) {
            pDef = CreateOwned<CLinkDef>(GetPOM(), "CLinkDef");
            if (!pDef)
                continue;
            pDef->SetOwner(this);
            // Set only at creation, so later updates do not reset the alignment of an existing
            // template.
            pDef->SetTextAlignment(TEXTALIGN_LEFT);
        }
        pDef->SetFontFace(m_fontFace);
        pDef->SetFontSize(m_iFontSize);
        pDef->SetTextColor(m_textColor);
        pDef->SetPressedTextColor(m_pressedTextColor);
        pDef->SetHoveredTextColor(m_hoveredTextColor);
        pDef->SetFontWeight(m_iFontWeight[level]);
        pDef->SetFontItalic(m_bItalic[level]);
        // Replaces the underline that a new CLinkDef switches on in its constructor; with the
        // list's defaults the templates end up without one.
        pDef->SetFontUnderline(m_bUnderline[level]);
    }
}

int CLevelListDef::CreateNewChildItem(int level, GUID linkId, CString text)
{
    // Clamped before use, so the level recorded below is the clamped one and a link on level 3 is
    // indented as level 2 too.
    level = std::max(0, std::min(level, 2));
    CLinkDef* pDef = m_pLevelLinkDef[level];
    if (!pDef)
        return 0;
    // Uses the template's own type name, so the item is created as the same registered type as the
    // template it copies.
    auto* pItem = CreateOwned<CLinkDef>(GetPOM(), pDef->GetType());
    if (!pItem)
        return 0;
    if (!pItem->CloneFrom(pDef)) {
        // The item is in no list yet, so it has to be deleted here or nothing would hold it.
        pItem->Delete();
        return 0;
    }
    // Link, text and owner are set after the clone, so nothing copied from the template can
    // replace them.
    pItem->SetLinkId(linkId);
    pItem->SetText(text, 1);
    pItem->SetOwner(this);
    // Both containers grow together, because item n finds its level at index n.
    m_childItemsList.push_back(pItem);
    m_childItemLevels.push_back(level);
    return 1;
}

void CLevelListDef::ClearChildItems()
{
    m_childItemsList.DeleteAll();
    m_childItemLevels.clear();
}

void CLevelListDef::SetTreeStrings(CStringTree& tree)
{
    ClearChildItems();
    PopulateLevelList(&tree);
}

// The depth counter stands in for a level parameter: the root's call raises it to 1, so the root's
// children get level 0. With m_iMaxLevels at 3, depths 1 to 4 add rows, and the fourth is clamped
// to level 2.
void CLevelListDef::PopulateLevelList(CStringTree* pTree)
{
    ++s_nLevelListDepth;
    if (s_nLevelListDepth <= GetMaxLevels() + 1) {
        for (int n = 0; n < pTree->GetChildCount(); ++n) {
            CStringTree* pChild = pTree->GetChild(n);
            CreateNewChildItem(s_nLevelListDepth - 1, pChild->m_objectId, *pChild);
            // Recursing right after adding the child puts its descendants directly below it,
            // before its next sibling.
            PopulateLevelList(pChild);
        }
    }
    // Runs even when the depth check fails, so the shared counter is back at its starting value
    // once the fill ends. Fills must therefore run one after another.
    --s_nLevelListDepth;
}

void CLevelListDef::AutoPositionChildItems()
{
    int n = 0;
    auto itLevel = m_childItemLevels.begin();
    for (CLinkDef* pItem : m_childItemsList) {
        const int level = itLevel != m_childItemLevels.end() ? *itLevel++ : 0;
        // With an indent of 10, a spacing of 20 and a width of 300, the third item (n = 2) on
        // level 1 gets (10, 40, 300, 60). An item without a recorded level is placed at level 0.
        CRect rect(level * m_iIndentPerLevel, n * m_iVerticalLineSpacing, m_iWidth,
                   (n + 1) * m_iVerticalLineSpacing);
        if (pItem)
            pItem->SetPositionRect(rect);
        // Counts a null entry too, so it leaves an empty row and the later rows keep their places.
        ++n;
    }
}

int CLevelListDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pList = dynamic_cast<CLevelListDef*>(pSource);
    if (!pList || !CPageItemDef::CloneFrom(pSource))
        return 0;
    m_iMaxLevels = pList->m_iMaxLevels;
    m_iIndentPerLevel = pList->m_iIndentPerLevel;
    m_iVerticalLineSpacing = pList->m_iVerticalLineSpacing;
    m_textColor = pList->m_textColor;
    m_pressedTextColor = pList->m_pressedTextColor;
    m_hoveredTextColor = pList->m_hoveredTextColor;
    m_fontFace = pList->m_fontFace;
    m_iFontSize = pList->m_iFontSize;
    std::copy(std::begin(pList->m_iFontWeight), std::end(pList->m_iFontWeight), m_iFontWeight);
    std::copy(std::begin(pList->m_bItalic), std::end(pList->m_bItalic), m_bItalic);
    std::copy(std::begin(pList->m_bUnderline), std::end(pList->m_bUnderline), m_bUnderline);
    // The old templates and items go before the copies are stored, as the assignments below would
    // otherwise lose the old template pointers. A failure after this point returns 0 with the list
    // only partly filled.
    DeleteAllChildren();
    for (int level = 0; level < 3; ++level) {
        if (CLinkDef* pSourceDef = pList->m_pLevelLinkDef[level]) {
            m_pLevelLinkDef[level] = dynamic_cast<CLinkDef*>(CopyItem(pSourceDef, this));
            if (!m_pLevelLinkDef[level])
                return 0;
        }
    }
    if (!CopyItems(pList->m_childItemsList, m_childItemsList, this))
        return 0;
    // Copied as a whole, which relies on the copied items being in the source's order.
    m_childItemLevels = pList->m_childItemLevels;
    return 1;
}

bool CLevelListDef::Save(CStorage* pStorage, bool bDeep)
{
    bool bSaved =
        pStorage->Save("m_iMaxLevels", m_iMaxLevels)
        && pStorage->Save("m_iIndentPerLevel", m_iIndentPerLevel)
        && pStorage->Save("m_iVerticalLineSpacing", m_iVerticalLineSpacing)
        && pStorage->Save("m_textColor", m_textColor)
        && pStorage->Save("m_pressedTextColor", m_pressedTextColor)
        && pStorage->Save("m_hoveredTextColor", m_hoveredTextColor)
        && pStorage->Save("m_fontFace", m_fontFace) && pStorage->Save("m_iFontSize", m_iFontSize)
        && pStorage->Save("m_iFontWeight_0", m_iFontWeight[0])
        && pStorage->Save("m_iFontWeight_1", m_iFontWeight[1])
        && pStorage->Save("m_iFontWeight_2", m_iFontWeight[2])
        && pStorage->Save("m_bItalic_0", m_bItalic[0])
        && pStorage->Save("m_bItalic_1", m_bItalic[1])
        && pStorage->Save("m_bItalic_2", m_bItalic[2])
        && pStorage->Save("m_bUnderline_0", m_bUnderline[0])
        && pStorage->Save("m_bUnderline_1", m_bUnderline[1])
        && pStorage->Save("m_bUnderline_2", m_bUnderline[2])
        && m_childItemsList.SaveText(pStorage, "m_childItemsList", true)
        && pStorage->Save("m_childItemLevels_count", static_cast<int>(m_childItemLevels.size()));
    // Each level has its own key, numbered from zero: three items give m_childItemLevels_0 to
    // m_childItemLevels_2. The count saved above tells Load how many to ask for.
    for (size_t n = 0; bSaved && n < m_childItemLevels.size(); ++n) {
        const std::string key = "m_childItemLevels_" + std::to_string(n);
        bSaved = pStorage->Save(key.c_str(), m_childItemLevels[n]);
    }
    return bSaved && CPageItemDef::Save(pStorage, bDeep);
}

bool CLevelListDef::Load(CStorage* pStorage)
{
    if (!CPageItemDef::Load(pStorage))
        return false;
    const RunKey look[] = {Key("m_iMaxLevels", m_iMaxLevels),
                           Key("m_iIndentPerLevel", m_iIndentPerLevel),
                           Key("m_iVerticalLineSpacing", m_iVerticalLineSpacing),
                           Key("m_textColor", m_textColor),
                           Key("m_pressedTextColor", m_pressedTextColor),
                           Key("m_hoveredTextColor", m_hoveredTextColor),
                           Key("m_fontFace", m_fontFace)};
    // The runs are nested, so when one fails the later ones and the item list are skipped, while
    // the level count below is still read.
    if (LoadRun(pStorage, look, std::size(look))) {
        const RunKey styles[] = {
            Key("m_iFontSize", m_iFontSize),          Key("m_iFontWeight_0", m_iFontWeight[0]),
            Key("m_iFontWeight_1", m_iFontWeight[1]), Key("m_iFontWeight_2", m_iFontWeight[2]),
            Key("m_bItalic_0", m_bItalic[0]),         Key("m_bItalic_1", m_bItalic[1]),
            Key("m_bItalic_2", m_bItalic[2]),         Key("m_bUnderline_0", m_bUnderline[0])};
        if (LoadRun(pStorage, styles, std::size(styles))) {
            const RunKey last[] = {Key("m_bUnderline_1", m_bUnderline[1]),
                                   Key("m_bUnderline_2", m_bUnderline[2])};
            if (LoadRun(pStorage, last, std::size(last)))
                m_childItemsList.LoadText(pStorage, "m_childItemsList");
        }
    }
    LONG nCount = 0;
    // The count and each level it announces are required; a missing one fails the whole load.
    if (!pStorage->Load("m_childItemLevels_count", nCount))
        return false;
    m_childItemLevels.clear();
    for (LONG n = 0; n < nCount; ++n) {
        const std::string key = "m_childItemLevels_" + std::to_string(n);
        LONG level = 0;
        if (!pStorage->Load(key.c_str(), level))
            return false;
        m_childItemLevels.push_back(level);
    }
    // Levels stay paired with the items: an item the stream cannot give up loses its level.
    KeepOwnItemLevels(pStorage);
    // Has to come after the style is read, since the templates are built from it.
    UpdateChildItemDefinitions();
    return true;
}

// Walks items and levels in step. For items A, B, A with levels 0, 1, 2 the second A is dropped
// with its level, leaving A, B and 0, 1.
void CLevelListDef::KeepOwnItemLevels(CStorage* pStorage)
{
    size_t n = 0;
    for (auto it = m_childItemsList.begin(); it != m_childItemsList.end();) {
        bool bDrop = CChild::IsStoredUnderOtherOwner(pStorage, *it, this);
        for (auto before = m_childItemsList.begin(); !bDrop && before != it; ++before)
            bDrop = *before == *it;
        if (!bDrop) {
            ++it;
            ++n;
            continue;
        }
        it = m_childItemsList.erase(it);
        // n stays as it is after an erase, because the next item and its level have moved into
        // this position.
        if (n < m_childItemLevels.size())
            m_childItemLevels.erase(m_childItemLevels.begin() + n);
    }
}

// Unlike ClearChildItems this drops the templates too, so CreateNewChildItem returns 0 until they
// are made again.
void CLevelListDef::DeleteAllChildren()
{
    for (CLinkDef*& pDef : m_pLevelLinkDef)
        DropOwned(pDef);
    m_childItemsList.DeleteAll();
    m_childItemLevels.clear();
}

// Forgets a template or an item, without calling Delete on it, and returns false when the list
// does not hold it. An item takes its level with it, or later items would be paired with the wrong
// ones.
bool CLevelListDef::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    for (CLinkDef*& pDef : m_pLevelLinkDef) {
        if (pDef && static_cast<CChild*>(pDef) == pChild) {
            pDef = nullptr;
            return true;
        }
    }
    size_t n = 0;
    for (auto it = m_childItemsList.begin(); it != m_childItemsList.end(); ++it, ++n) {
        if (*it && static_cast<CChild*>(*it) == pChild) {
            m_childItemsList.erase(it);
            if (n < m_childItemLevels.size())
                m_childItemLevels.erase(m_childItemLevels.begin() + n);
            return true;
        }
    }
    return false;
}
