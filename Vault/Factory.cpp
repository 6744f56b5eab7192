#include "Factory.h"

#include <cctype>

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
}

bool CFactory::RegisterObject(const char* pszType, CFactoryEntry* pEntry)
{
    if (!pEntry)
        return false;
    if (!m_registry.emplace(KeyOf(pszType), pEntry).second) {
        delete pEntry;
        return false;
    }
    return true;
}

bool CFactory::UnRegisterObject(const char* pszType)
{
    auto it = m_registry.find(KeyOf(pszType));
    if (it == m_registry.end())
        return false;
    delete it->second;
    m_registry.erase(it);
    return true;
}

CCreatableObject* CFactory::CreateObject(const char* pszType)
{
    auto it = m_registry.find(KeyOf(pszType));
    return it == m_registry.end() ? nullptr : it->second->Create();
}
