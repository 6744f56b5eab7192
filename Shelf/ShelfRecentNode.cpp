/*
 * Sets up a parasite category with its own pair of icons, bold text and a constant object id; how
 * it lists items is inherited unchanged.
 */
#include "ShelfRecentNode.h"

#include "internal/ShelfFiles.h"
#include "resource.h"

// {5E62022B-5AB2-4702-81A7-4C18A5F2E78C}
static constexpr GUID ShelfRecentNodeId = {
    0x5E62022B, 0x5AB2, 0x4702, {0x81, 0xA7, 0x4C, 0x18, 0xA5, 0xF2, 0xE7, 0x8C}};

CShelfRecentNode::CShelfRecentNode()
{
    m_nIcon = shelf::internal::AddShelfIcon(IDI_SHELF_RECENT);
    m_nSelIcon = shelf::internal::AddShelfIcon(IDI_SHELF_RECENT_SELECTED);
    m_nFontWeight = 700;
}

GUID CShelfRecentNode::CreateObjectId()
{
    return ShelfRecentNodeId;
}
