/*
 * Keeps an item's rectangle relative to its owner and derives page coordinates by climbing the
 * chain of owners. The climb goes on while the owner is itself a page item; the image folder is
 * found along the same chain. Derived items call the CloneFrom, Save and Load here for the shared
 * fields.
 */
#include "PageItemDef.h"

#include "internal/Owned.h"
#include "internal/PageFolder.h"

#include <Vault/Storage.h>

int CPageItemDef::CloneFrom(CPageItemDef* pSource)
{
    if (!pSource)
        return 0;
    m_iPosX = pSource->m_iPosX;
    m_iPosY = pSource->m_iPosY;
    m_iWidth = pSource->m_iWidth;
    m_iHeight = pSource->m_iHeight;
    m_linkId = pSource->m_linkId;
    m_bIsVisible = pSource->m_bIsVisible;
    return 1;
}

CRect CPageItemDef::GetPositionRect()
{
    return CRect(m_iPosX, m_iPosY, m_iPosX + m_iWidth, m_iPosY + m_iHeight);
}

void CPageItemDef::SetPositionRect(CRect& rect)
{
    // Size is stored, not the far corner: (10, 20, 110, 50) becomes x 10, y 20, width 100, height
    // 30.
    m_iPosX = rect.left;
    m_iPosY = rect.top;
    m_iWidth = rect.right - rect.left;
    m_iHeight = rect.bottom - rect.top;
}

CRect CPageItemDef::GetGlobalPositionRect()
{
    const CRect rect = GetPositionRect();
    // Starts at the owner, since the rectangle already contains this item's own offset. An x of 5
    // inside owners at 10 and 100 gives 5 + 10 + 100 = 115.
    if (auto* pOwner = dynamic_cast<CPageItemDef*>(GetOwner()))
        return pOwner->LocalToGlobal(rect);
    return rect;
}

CRect CPageItemDef::LocalToGlobal(CRect rect)
{
    rect.OffsetRect(m_iPosX, m_iPosY);
    if (auto* pOwner = dynamic_cast<CPageItemDef*>(GetOwner()))
        return pOwner->LocalToGlobal(rect);
    return rect;
}

CString CPageItemDef::GetImageRootFolder()
{
    if (auto* pOwner = dynamic_cast<CPageItemDef*>(GetOwner()))
        return pOwner->GetImageRootFolder();
    CString folder;
    pagedefs::internal::GetPageImageRootFolder(GetOwner(), folder);
    return folder;
}

bool CPageItemDef::Save(CStorage* pStorage, bool bDeep)
{
    (void)CChild::Save(pStorage, bDeep);
    return pStorage->Save("m_iPosX", m_iPosX) && pStorage->Save("m_iPosY", m_iPosY)
           && pStorage->Save("m_iWidth", m_iWidth) && pStorage->Save("m_iHeight", m_iHeight)
           && pStorage->Save("m_bIsVisible", m_bIsVisible);
}

bool CPageItemDef::Load(CStorage* pStorage)
{
    using namespace pagedefs::internal;
    const RunKey run[] = {Key("m_iPosX", m_iPosX), Key("m_iPosY", m_iPosY),
                          Key("m_iWidth", m_iWidth), Key("m_iHeight", m_iHeight),
                          Key("m_bIsVisible", m_bIsVisible)};
    // The run's result is not used; the outcome of Load is that of CChild.
    LoadRun(pStorage, run, std::size(run));
    return CChild::Load(pStorage);
}

void CPageItemDef::Destroy()
{
    // Both bases have a Destroy and this override stands for both, so each must be called.
    COwner::Destroy();
    CChild::Destroy();
}
