#pragma once

#include "ShelfParasiteNode.h"

/// The results of the last search, listed as found (twice when found twice); never stored.
class SHELF_EXPORT CShelfSearchNode : public CShelfParasiteNode
{
public:
    CShelfSearchNode();

    /// The name followed by " (n found)".
    void DrawTextA(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    bool AddResourceItem(CResourceItem* pItem) override;
    /// Takes the result off and asks its owner to remove it (a user category deletes the files).
    bool RemoveResourceItem(CResourceItem* pItem) override;
    void UpdateResources(CShelfTreeNode* pRoot) override;
    GUID CreateObjectId() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The text drawn after the name: " (n found)".
    CString GetFoundText();

private:
    CFont m_font;
};
