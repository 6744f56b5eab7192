/*
 * Extends a menu with the panel commands before the menu bar builds its buttons from it.
 * CreateFromMenu does this in the advanced layout alone, and AddAdvancedPanelItems changes the
 * menu handle itself.
 */
#include "app/CustomMainMenu.h"

#include "res/resource.h"

namespace {

struct PanelItem
{
    UINT text;
    UINT command;
};
const PanelItem kPanelItems[] = {
    {IDS_MENU_TASKINFO, ID_VIEW_TASKINFO},
    {IDS_MENU_PROPERTIES, ID_VIEW_PROPERTIES},
    {IDS_MENU_OBJECTLIST, ID_VIEW_OBJECTLIST},
    {IDS_MENU_MULTIMEDIA, ID_VIEW_MULTIMEDIA},
    {IDS_MENU_ICONS, ID_VIEW_ICONS},
    {IDS_MENU_TIMELINE_OUTLINE, ID_VIEW_TIMELINE_OUTLINE},
};

} // namespace

void AddAdvancedPanelItems(HMENU hMenu)
{
    if (!hMenu)
        return;
    // The View menu is looked up by position: third in a menu of more than four entries, otherwise
    // second.
    const int viewPos = GetMenuItemCount(hMenu) > 4 ? 2 : 1;
    HMENU hView = GetSubMenu(hMenu, viewPos);
    HMENU hPanels = hView ? GetSubMenu(hView, 1) : nullptr;
    // A menu that has them already is shown again, not extended again.
    if (!hPanels || GetMenuItemCount(hPanels) >= 4)
        return;
    for (const PanelItem& item : kPanelItems) {
        CString text;
        text.LoadString(item.text);
        AppendMenu(hPanels, MF_STRING, item.command, text);
    }
}

void CCustomMainMenu::CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu, BOOL bForceUpdate)
{
    if (m_bAdvancedDocking)
        AddAdvancedPanelItems(hMenu);
    // A menu other than the default one is always rebuilt, whatever the caller asked for.
    const bool bDefault = bDefaultMenu || (hMenu && hMenu == m_hDefaultMenu);
    CBCGPMenuBar::CreateFromMenu(hMenu, bDefaultMenu, bDefault ? bForceUpdate : TRUE);
}
