/*
 * Holds a tree of names and the look it is drawn with, and copies, saves and reloads both. Save
 * writes the tree, then the look, then the base class; Load reads the base class first, then the
 * run of plain values, the icon handle and the tree. The icon handle is made by SetIconFile when
 * there is none yet and belongs to this object, so DeleteAllChildren drops it and RemoveChild
 * forgets it.
 */
#include "TreeListDef.h"

#include "internal/Owned.h"

#include <NdBase/FileHandle.h>
#include <Vault/Storage.h>

using namespace pagedefs::internal;

namespace {

// A stored tree deeper than this is damaged input: each level costs a frame of the stack.
constexpr int kTreeListMostDepth = 256;

} // namespace

CTreeListDef::CTreeListDef()
{
    // The size fields are inherited, so they are set in the body and not by initialisers in the
    // class.
    m_iWidth = 300;
    m_iHeight = 600;
}

void CTreeListDef::SetIconFile(CString path)
{
    SetHandlePath(m_pIconFile, this, path);
    // An empty path still goes to the handle, which stays in place; the flag is what turns the
    // icons off.
    m_bUseIcons = path.IsEmpty() ? 0 : 1;
}

CString CTreeListDef::GetIconFile()
{
    return HandlePath(m_pIconFile);
}

int CTreeListDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pList = dynamic_cast<CTreeListDef*>(pSource);
    // The cast is tested first, so a null source or one of another class leaves this object
    // untouched.
    if (!pList || !CPageItemDef::CloneFrom(pSource))
        return 0;
    // From here the look is copied; m_stringTree is left as it was.
    m_iMaxLevels = pList->m_iMaxLevels;
    m_textColor = pList->m_textColor;
    m_pressedTextColor = pList->m_pressedTextColor;
    m_hoveredTextColor = pList->m_hoveredTextColor;
    m_fontFace = pList->m_fontFace;
    m_iFontSize = pList->m_iFontSize;
    m_iFontWeight = pList->m_iFontWeight;
    m_bItalic = pList->m_bItalic;
    m_bUnderline = pList->m_bUnderline;
    m_bUseIcons = pList->m_bUseIcons;
    // Passes the path and not the pointer: the copy gets a handle of its own, where a shared one
    // would be deleted by two owners.
    SetIconFile(pList->GetIconFile());
    m_bUseLines = pList->m_bUseLines;
    m_lineColor = pList->m_lineColor;
    m_bUseExpandButtons = pList->m_bUseExpandButtons;
    return 1;
}

bool CTreeListDef::SaveStringTree(CStorage* pStorage, CString name, CStringTree* pTree)
{
    for (int n = 0; n < pTree->GetChildCount(); ++n) {
        CString childName;
        childName.Format("%s_%d", name.GetString(), n);
        if (!SaveStringTree(pStorage, childName, pTree->GetChild(n)))
            return false;
    }
    return pStorage->Save(name, static_cast<const CString&>(*pTree));
}

// The length of the name stands in for the depth. The limit is 2 * 256 + 16 = 528 characters;
// "m_stringTree" has 12 and a one-digit index adds 2 a level, so longer indexes reach the limit
// sooner.
bool CTreeListDef::LoadStringTree(CStorage* pStorage, CString name, CStringTree* pTree)
{
    // The name grows by at least two characters a level.
    if (name.GetLength() > 2 * kTreeListMostDepth + 16)
        return false;
    CString text;
    if (!pStorage->Load(name, text))
        return false;
    *pTree = CStringTree(text);
    // No child count is stored, so indexes are tried until one is missing: with _0 and _2 present,
    // _2 is not read.
    for (int n = 0;; ++n) {
        CString childName;
        childName.Format("%s_%d", name.GetString(), n);
        CString childText;
        if (!pStorage->Load(childName, childText))
            break;
        // The text was loaded above to find out whether the child exists; the recursion reads it
        // again and fills the new node in place, before a sibling is added.
        if (!LoadStringTree(pStorage, childName, pTree->AddChild(childText)))
            return false;
    }
    return true;
}

bool CTreeListDef::Save(CStorage* pStorage, bool bDeep)
{
    return SaveStringTree(pStorage, "m_stringTree", &m_stringTree)
           && pStorage->Save("m_iMaxLevels", m_iMaxLevels)
           && pStorage->Save("m_textColor", m_textColor)
           && pStorage->Save("m_pressedTextColor", m_pressedTextColor)
           && pStorage->Save("m_hoveredTextColor", m_hoveredTextColor)
           && pStorage->Save("m_fontFace", m_fontFace) && pStorage->Save("m_iFontSize", m_iFontSize)
           && pStorage->Save("m_iFontWeight", m_iFontWeight)
           && pStorage->Save("m_bItalic", m_bItalic) && pStorage->Save("m_bUnderline", m_bUnderline)
           && pStorage->Save("m_bUseIcons", m_bUseIcons)
           && pStorage->SaveObjectRef("m_pIconFile", m_pIconFile, true)
           && pStorage->Save("m_bUseLines", m_bUseLines)
           && pStorage->Save("m_lineColor", m_lineColor)
           && pStorage->Save("m_bUseExpandButtons", m_bUseExpandButtons)
           && CPageItemDef::Save(pStorage, bDeep);
}

bool CTreeListDef::Load(CStorage* pStorage)
{
    if (!CPageItemDef::Load(pStorage))
        return false;
    const RunKey run[] = {Key("m_iMaxLevels", m_iMaxLevels),
                          Key("m_textColor", m_textColor),
                          Key("m_pressedTextColor", m_pressedTextColor),
                          Key("m_hoveredTextColor", m_hoveredTextColor),
                          Key("m_fontFace", m_fontFace),
                          Key("m_iFontSize", m_iFontSize),
                          Key("m_iFontWeight", m_iFontWeight),
                          Key("m_bItalic", m_bItalic),
                          Key("m_bUnderline", m_bUnderline),
                          Key("m_bUseIcons", m_bUseIcons),
                          Key("m_bUseLines", m_bUseLines),
                          Key("m_lineColor", m_lineColor),
                          Key("m_bUseExpandButtons", m_bUseExpandButtons)};
    // The result is ignored: from the first missing key on, the values stay as they were and the
    // list still loads.
    LoadRun(pStorage, run, std::size(run));
    m_pIconFile = LoadOwnedRef<CFileHandle>(pStorage, "m_pIconFile", this);
    // Read into a local tree, so that a failure halfway leaves an empty tree and not part of one.
    CStringTree tree;
    if (!LoadStringTree(pStorage, "m_stringTree", &tree))
        tree = CStringTree();
    m_stringTree = tree;
    return true;
}

void CTreeListDef::DeleteAllChildren()
{
    DropOwned(m_pIconFile);
}

bool CTreeListDef::RemoveChild(CChild* pChild)
{
    // Both sides are compared as CChild, the type the caller passes. The pointer is cleared
    // without a delete, because the caller is already removing the handle.
    if (pChild && m_pIconFile && static_cast<CChild*>(m_pIconFile) == pChild) {
        m_pIconFile = nullptr;
        return true;
    }
    return false;
}
