#pragma once

// The main menu bar: in the advanced layout every menu it shows lists the panel commands.

#include <BCGCBProInc.h>

class CCustomMainMenu : public CBCGPMenuBar
{
public:
    void CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu = FALSE, BOOL bForceUpdate = FALSE) override;

    bool m_bAdvancedDocking = false;
};

/// Adds the advanced layout's panel commands to the "&Panels" menu below "&View", once.
void AddAdvancedPanelItems(HMENU hMenu);
