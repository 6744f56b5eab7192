/*
 * Copies, saves and loads the two state colours that a link adds to a text, and leaves the rest to
 * CTextDef, whose failure fails the copy or load.
 */
#include "LinkDef.h"

#include "internal/Owned.h"

#include <Vault/Storage.h>

int CLinkDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pLink = dynamic_cast<CLinkDef*>(pSource);
    if (!pLink || !CTextDef::CloneFrom(pSource))
        return 0;
    m_pressedTextColor = pLink->m_pressedTextColor;
    m_hoveredTextColor = pLink->m_hoveredTextColor;
    return 1;
}

bool CLinkDef::Save(CStorage* pStorage, bool bDeep)
{
    return pStorage->Save("m_pressedTextColor", m_pressedTextColor)
           && pStorage->Save("m_hoveredTextColor", m_hoveredTextColor)
           && CTextDef::Save(pStorage, bDeep);
}

bool CLinkDef::Load(CStorage* pStorage)
{
    if (!CTextDef::Load(pStorage))
        return false;
    using namespace pagedefs::internal;
    const RunKey run[] = {Key("m_pressedTextColor", m_pressedTextColor),
                          Key("m_hoveredTextColor", m_hoveredTextColor)};
    // The result is not checked, so a link still loads when its colours cannot be read.
    LoadRun(pStorage, run, std::size(run));
    return true;
}
