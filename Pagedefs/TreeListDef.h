#pragma once

#include "PageItemDef.h"
#include "StringTree.h"

#include <pagedefs_export.h>

class CFileHandle;

/// A tree of node names with the look of a tree view (icons, lines, expand buttons), which
/// the page writer turns into a foldable list.
class PAGEDEFS_EXPORT CTreeListDef : public virtual CPageItemDef
{
public:
    CTreeListDef();

    virtual void SetTextColor(DWORD color) { m_textColor = color; }
    virtual DWORD GetTextColor() { return m_textColor; }
    virtual void SetPressedTextColor(DWORD color) { m_pressedTextColor = color; }
    virtual DWORD GetPressedTextColor() { return m_pressedTextColor; }
    virtual void SetHoveredTextColor(DWORD color) { m_hoveredTextColor = color; }
    virtual DWORD GetHoveredTextColor() { return m_hoveredTextColor; }
    virtual void SetFontFace(CString face) { m_fontFace = face; }
    virtual CString GetFontFace() { return m_fontFace; }
    virtual void SetFontSize(int size) { m_iFontSize = size; }
    virtual int GetFontSize() { return m_iFontSize; }
    virtual void SetFontWeight(int weight) { m_iFontWeight = weight; }
    virtual int GetFontWeight() { return m_iFontWeight; }
    virtual void SetFontItalic(int bItalic) { m_bItalic = bItalic; }
    virtual int GetFontItalic() { return m_bItalic; }
    virtual void SetFontUnderline(int bUnderline) { m_bUnderline = bUnderline; }
    virtual int GetFontUnderline() { return m_bUnderline; }
    virtual int HasIcons() { return m_bUseIcons; }
    virtual void UseIcons(int bUse) { m_bUseIcons = bUse; }
    /// Makes the list's own handle on first use; icons are shown when the path is not empty.
    virtual void SetIconFile(CString path);
    virtual CString GetIconFile();
    virtual int HasLines() { return m_bUseLines; }
    virtual void UseLines(int bUse) { m_bUseLines = bUse; }
    virtual DWORD GetLineColor() { return m_lineColor; }
    virtual void SetLineColor(DWORD color) { m_lineColor = color; }
    virtual int HasExpandButtons() { return m_bUseExpandButtons; }
    virtual void UseExpandButtons(int bUse) { m_bUseExpandButtons = bUse; }
    virtual int GetMaxLevels() { return m_iMaxLevels; }
    virtual void SetMaxLevels(int levels) { m_iMaxLevels = levels; }
    /// The list's tree becomes a deep copy of `tree`.
    virtual void SetTreeStrings(CStringTree& tree) { m_stringTree = tree; }

    int CloneFrom(CPageItemDef* pSource) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    const CStringTree& GetTreeStrings() const { return m_stringTree; }

protected:
    /// The tree as one string property per entry: `name` for its text, `name`_i for child i,
    /// each child's before its parent's. Ids are not stored.
    virtual bool SaveStringTree(CStorage* pStorage, CString name, CStringTree* pTree);
    /// False when `name` is missing.
    virtual bool LoadStringTree(CStorage* pStorage, CString name, CStringTree* pTree);

    CStringTree m_stringTree;
    int m_iMaxLevels = 3;
    DWORD m_textColor = 0;
    DWORD m_pressedTextColor = 0;
    DWORD m_hoveredTextColor = 0;
    CString m_fontFace = "Arial";
    int m_iFontSize = 14;
    int m_iFontWeight = 400;
    int m_bItalic = 0;
    int m_bUnderline = 0;
    int m_bUseIcons = 0;
    CFileHandle* m_pIconFile = nullptr; // owned
    int m_bUseLines = 1;
    DWORD m_lineColor = 0;
    int m_bUseExpandButtons = 1;
};
