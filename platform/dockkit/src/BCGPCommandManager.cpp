// The command-image table.

#include "BCGPCommandManager.h"

// Keeps two tables from command ID to image index, one for the kit's images and one for user
// images, behind a single process-wide manager that is built on first use; a lookup without an
// entry gives -1.
int CBCGPCommandManager::GetCmdImage(UINT uiCmd, BOOL bUserImage) const
{
    const auto& table = bUserImage ? m_userImages : m_images;
    auto it = table.find(uiCmd);
    return it == table.end() ? -1 : it->second;
}

void CBCGPCommandManager::SetCmdImage(UINT uiCmd, int iImage, BOOL bUserImage)
{
    // Neither value can become a key, so a lookup of either gives -1.
    if (uiCmd == 0 || uiCmd == static_cast<UINT>(-1))
        return;
    auto& table = bUserImage ? m_userImages : m_images;
    // The first image a command got stays: later toolbars show it too.
    table.emplace(uiCmd, iImage);
}

void CBCGPCommandManager::ClearCmdImage(UINT uiCmd)
{
    m_images.erase(uiCmd);
    m_userImages.erase(uiCmd);
}

void CBCGPCommandManager::ClearAllCmdImages()
{
    m_images.clear();
    m_userImages.clear();
}

CBCGPCommandManager* GetCmdMgr()
{
    static CBCGPCommandManager manager;
    return &manager;
}
