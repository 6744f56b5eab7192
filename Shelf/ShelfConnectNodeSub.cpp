/*
 * Sets up a nested connected folder with its own icons and subfolder inclusion switched on.
 */
#include "ShelfConnectNodeSub.h"

#include "internal/ShelfFiles.h"
#include "resource.h"

CShelfConnectNodeSub::CShelfConnectNodeSub()
{
    m_nIcon = shelf::internal::AddShelfIcon(IDI_SHELF_CONNECTED_SUB);
    m_nSelIcon = shelf::internal::AddShelfIcon(IDI_SHELF_CONNECTED_SUB_SELECTED);
    m_bIncludeSubDir = true;
}
