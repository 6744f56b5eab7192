#include "Factory.h"

#include <cctype>
#include <cstring>

namespace {

std::string KeyOf(const char* pszType)
{
    std::string key = pszType ? pszType : "";
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

CFactory::CFactory() = default;

CFactory::~CFactory()
{
    for (auto& entry : m_registry)
        delete entry.second;
    m_registry.clear();
    m_byExactName.clear();
}

bool CFactory::RegisterObject(const char* pszType, CFactoryEntry* pEntry)
{
    if (!pEntry)
        return false;
    if (!m_registry.emplace(KeyOf(pszType), pEntry).second) {
        delete pEntry;
        return false;
    }
    m_byExactName.emplace(pszType ? pszType : "", pEntry);
    return true;
}

bool CFactory::UnRegisterObject(const char* pszType)
{
    auto it = m_registry.find(KeyOf(pszType));
    if (it == m_registry.end())
        return false;
    CFactoryEntry* pEntry = it->second;
    std::erase_if(m_byExactName, [pEntry](const auto& exact) { return exact.second == pEntry; });
    delete pEntry;
    m_registry.erase(it);
    return true;
}

CCreatableObject* CFactory::CreateObject(const char* pszType)
{
    if (pszType) {
        auto exact = m_byExactName.find(std::string_view(pszType, std::strlen(pszType)));
        if (exact != m_byExactName.end())
            return exact->second->Create();
    }
    auto it = m_registry.find(KeyOf(pszType));
    return it == m_registry.end() ? nullptr : it->second->Create();
}
