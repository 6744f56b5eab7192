#pragma once

#include "web/IconList.h"

#include <NdBase/NodeView.h>

/// The row of small pictures a person puts on a topic. The pictures belong to the program's
/// picture cache; the view keeps their names and borrows the pictures.
class CIconView : public CNodeView
{
public:
    using Icon = CIconRecord;

    CIconView();
    ~CIconView() override = default;

    /// False when an icon of exactly that name is there already.
    bool AddIcon(const CString& name, Gdiplus::Bitmap* pBitmap);
    /// False when no icon has the name.
    bool RemoveIcon(const CString& name);
    /// False when there is no icon at the zero-based index.
    bool RemoveIconAt(int nIndex);
    void RemoveAllIcons();

    const std::vector<Icon>& GetIcons() const { return m_icons; }
    int GetIconCount() const { return static_cast<int>(m_icons.size()); }

    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The picture cache's picture under the icon's name; null when it has none.
    static Gdiplus::Bitmap* FindCachedIcon(const CString& name);

protected:
    int m_iconWidth = 16;
    int m_iconHeight = 16;
    CIconList m_icons;
    int m_spacing = 2;

private:
    /// Sizes the view to the row, repaints it and lets the node place it again.
    void IconsChanged();
};
