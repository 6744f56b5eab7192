#include "document/MindMapCreator.h"

#include <NdBase/DisplayableObject.h>

#include <climits>
#include <cstddef>
#include <typeinfo>

namespace {

/// The displayable part of a made object, or null. Every object of a map being read is made
/// here, of a few dozen classes: where each class keeps that part is learnt once per class.
/// The cache needs no destruction, so objects made while the process ends still find it.
CDisplayableObject* AsDisplayable(CCreatableObject* pObject)
{
    if (!pObject)
        return nullptr;
    struct Entry
    {
        const std::type_info* pType;
        std::ptrdiff_t offset;
    };
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    constexpr std::size_t kEntries = 64; // classes past these are cast in full
    thread_local Entry entries[kEntries];
    thread_local std::size_t nEntries = 0;
    const std::type_info* pType = &typeid(*pObject);
    for (std::size_t i = 0; i < nEntries; ++i) {
        if (entries[i].pType != pType)
            continue;
        if (entries[i].offset == kNone)
            return nullptr;
        return reinterpret_cast<CDisplayableObject*>(reinterpret_cast<char*>(pObject)
                                                     + entries[i].offset);
    }
    auto* pDisplayable = dynamic_cast<CDisplayableObject*>(pObject);
    if (nEntries < kEntries)
        entries[nEntries++] = {pType, pDisplayable ? reinterpret_cast<char*>(pDisplayable)
                                                         - reinterpret_cast<char*>(pObject)
                                                   : kNone};
    return pDisplayable;
}

} // namespace

CMindMapCreator::CMindMapCreator()
    : CMindMapCreator(nullptr)
{}

CMindMapCreator::CMindMapCreator(CGraphicEngine* pEngine)
    : m_pGraphicEngine(pEngine)
{
    if (s_classTable)
        s_classTable(*this);
}

CMindMapCreator::~CMindMapCreator() = default;

CCreatableObject* CMindMapCreator::CreateObject(const char* pszType)
{
    CCreatableObject* pObject = CFactory::CreateObject(pszType);
    if (m_pGraphicEngine)
        if (CDisplayableObject* pDisplayable = AsDisplayable(pObject))
            pDisplayable->SetGraphicEngine(m_pGraphicEngine);
    return pObject;
}
