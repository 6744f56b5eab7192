/*
 * Gives the favourites node its icons, a bold font weight (700) and one constant object id, so it
 * carries the same id in every catalogue.
 */
#include "ShelfFavoritesNode.h"

#include "internal/ShelfFiles.h"
#include "resource.h"

// {C745212F-9CF6-47EE-B8B9-51A552FACC21}
static constexpr GUID ShelfFavoritesNodeId = {
    0xC745212F, 0x9CF6, 0x47EE, {0xB8, 0xB9, 0x51, 0xA5, 0x52, 0xFA, 0xCC, 0x21}};

CShelfFavoritesNode::CShelfFavoritesNode()
{
    m_nIcon = shelf::internal::AddShelfIcon(IDI_SHELF_FAVORITES);
    m_nSelIcon = shelf::internal::AddShelfIcon(IDI_SHELF_FAVORITES_SELECTED);
    m_nFontWeight = 700;
}

GUID CShelfFavoritesNode::CreateObjectId()
{
    return ShelfFavoritesNodeId;
}
