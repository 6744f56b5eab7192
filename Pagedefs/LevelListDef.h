#pragma once

#include "PageItemDef.h"

#include <Vault/VaultList.h>

#include <pagedefs_export.h>

#include <vector>

class CLinkDef;
class CStringTree;

/// A column of links, one line per map node, indented by level, with a font style per level
/// (levels 2 and deeper share the third style).
class PAGEDEFS_EXPORT CLevelListDef : public virtual CPageItemDef
{
public:
    CLevelListDef();

    // The style setters restyle the level templates; items made earlier keep their look.
    virtual void SetTextColor(DWORD color);
    virtual DWORD GetTextColor() { return m_textColor; }
    virtual void SetPressedTextColor(DWORD color);
    virtual DWORD GetPressedTextColor() { return m_pressedTextColor; }
    virtual void SetHoveredTextColor(DWORD color);
    virtual DWORD GetHoveredTextColor() { return m_hoveredTextColor; }
    virtual void SetFontFace(CString face);
    virtual CString GetFontFace() { return m_fontFace; }
    virtual void SetFontSize(int size);
    virtual int GetFontSize() { return m_iFontSize; }
    /// `level` is 0, 1 or 2.
    virtual void SetFontWeight(int weight, int level);
    virtual int GetFontWeight(int level);
    virtual void SetFontItalic(int bItalic, int level);
    virtual int GetFontItalic(int level);
    virtual void SetFontUnderline(int bUnderline, int level);
    virtual int GetFontUnderline(int level);
    virtual int GetMaxLevels() { return m_iMaxLevels; }
    virtual void SetMaxLevels(int levels) { m_iMaxLevels = levels; }
    virtual int GetIndentPerLevel() { return m_iIndentPerLevel; }
    virtual void SetIndentPerLevel(int indent) { m_iIndentPerLevel = indent; }
    virtual int GetVerticalLineSpacing() { return m_iVerticalLineSpacing; }
    virtual void SetVerticalLineSpacing(int spacing) { m_iVerticalLineSpacing = spacing; }
    /// A link for one map object on `level` (above 2 taken as 2); 0 without the level's
    /// template or when the copy fails.
    virtual int CreateNewChildItem(int level, GUID linkId, CString text);
    /// Drops the items; the level templates stay.
    virtual void ClearChildItems();
    /// The items become the tree's entries below its root, down to the deepest level.
    virtual void SetTreeStrings(CStringTree& tree);

    int CloneFrom(CPageItemDef* pSource) override;
    /// Item i of level L: (L x indent, i x spacing) to (list width, (i + 1) x spacing).
    void AutoPositionChildItems() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    const CVaultList<CLinkDef*>& GetChildItems() const { return m_childItemsList; }
    const std::vector<int>& GetChildItemLevels() const { return m_childItemLevels; }
    /// Null until the first style setter, load or copy.
    CLinkDef* GetLevelLinkDef(int level) const;

protected:
    /// Makes the missing level templates and gives all three the list's style.
    virtual void UpdateChildItemDefinitions();
    void PopulateLevelList(CStringTree* pTree);

private:
    /// Drops loaded items listed twice or stored under another owner, with their levels.
    void KeepOwnItemLevels(CStorage* pStorage);

    int m_iMaxLevels = 3;
    int m_iIndentPerLevel = 10;
    int m_iVerticalLineSpacing = 20;
    CString m_fontFace = "Arial";
    int m_iFontSize = 14;
    DWORD m_textColor = 0;
    DWORD m_pressedTextColor = 0;
    DWORD m_hoveredTextColor = 0;
    int m_iFontWeight[3] = {700, 500, 500};
    int m_bItalic[3] = {0, 0, 0};
    int m_bUnderline[3] = {0, 0, 0};
    CLinkDef* m_pLevelLinkDef[3] = {nullptr, nullptr, nullptr}; // owned, not stored
    CVaultList<CLinkDef*> m_childItemsList;                     // owned, in order
    std::vector<int> m_childItemLevels;                         // one per item
};
