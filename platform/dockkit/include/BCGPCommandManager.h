#pragma once

#include "BCGPGlobals.h"

#include <map>

/// The command-image table: which image of the kit's collection shows each command, on toolbars
/// and in menus.
class DOCKKIT_EXPORT CBCGPCommandManager
{
public:
    /// The image index of the command, -1 when it has none.
    int GetCmdImage(UINT uiCmd, BOOL bUserImage = FALSE) const;
    void SetCmdImage(UINT uiCmd, int iImage, BOOL bUserImage);
    void ClearCmdImage(UINT uiCmd);
    void ClearAllCmdImages();

protected:
    std::map<UINT, int> m_images;
    std::map<UINT, int> m_userImages;
};

/// The kit's one command-image table.
DOCKKIT_EXPORT CBCGPCommandManager* GetCmdMgr();
