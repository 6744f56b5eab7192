#include "StyleGroup.h"

#include "internal/StoredOwner.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>

CPropertyMap* CStyleGroup::FindLevel(const CString& name, int level)
{
    if (m_styles.empty() || level < 0)
        return nullptr;
    int index = std::min(level, static_cast<int>(m_styles.size()) - 1);
    for (; index >= 0; --index) {
        CPropertyMap* pLevel = m_styles[static_cast<size_t>(index)];
        if (pLevel && pLevel->CPropertyMap::GetProperty(name))
            return pLevel;
    }
    return nullptr;
}

CBaseProperty* CStyleGroup::GetProperty(CString name, int level)
{
    if (CPropertyMap* pLevel = FindLevel(name, level))
        return pLevel->CPropertyMap::GetProperty(name);
    return CPropertyMap::GetProperty(name);
}

bool CStyleGroup::GetProperty(CString name, CComVariant& value, int level)
{
    if (CPropertyMap* pLevel = FindLevel(name, level))
        return pLevel->CPropertyMap::GetProperty(name, value);
    return CPropertyMap::GetProperty(name, value);
}

bool CStyleGroup::SetProperty(CString name, CComVariant& value, int level)
{
    if (m_styles.empty() || level == -1)
        return CPropertyMap::SetProperty(name, value);
    if (level < 0 || level >= static_cast<int>(m_styles.size()))
        return false;
    CPropertyMap* pLevel = m_styles[static_cast<size_t>(level)];
    return pLevel && pLevel->CPropertyMap::SetProperty(name, value);
}

CPropertyMap* CStyleGroup::CreateStyle()
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    auto* pFirst = pPOM->CreateTypedObject<CPropertyMap>("CPropertyMap");
    if (!pFirst)
        return nullptr;
    SetDirty();
    pFirst->SetOwner(this);
    m_styles.push_back(pFirst);
    CComVariant text("This is a test");
    pFirst->CPropertyMap::SetProperty("Test1", text);
    CComVariant level(static_cast<int>(m_styles.size()));
    pFirst->CPropertyMap::SetProperty("Level", level);
    CComVariant color(0xFF0000FFu);
    pFirst->CPropertyMap::SetProperty("Color", color);

    if (auto* pSecond = pPOM->CreateTypedObject<CPropertyMap>("CPropertyMap")) {
        pSecond->SetOwner(this);
        m_styles.push_back(pSecond);
        CComVariant second("222");
        pSecond->CPropertyMap::SetProperty("111", second);
    }
    CComVariant whole("xxxyyy");
    SetProperty("xxx", whole, -1);
    return pFirst;
}

bool CStyleGroup::RemoveChild(CChild* pChild)
{
    auto it = std::find_if(m_styles.begin(), m_styles.end(), [pChild](CPropertyMap* pLevel) {
        return static_cast<CChild*>(pLevel) == pChild;
    });
    if (it == m_styles.end())
        return CPropertyMap::RemoveChild(pChild);
    SetDirty();
    m_styles.erase(it);
    return true;
}

void CStyleGroup::DeleteAllChildren()
{
    m_styles.DeleteAll();
    CPropertyMap::DeleteAllChildren();
}

void CStyleGroup::Merge(CBaseProperty* pOther)
{
    if (auto* pOtherGroup = dynamic_cast<CStyleGroup*>(pOther)) {
        const StyleList others = pOtherGroup->m_styles;
        for (size_t i = 0; i < others.size(); ++i) {
            CPropertyMap* pOtherLevel = others[i];
            if (!pOtherLevel)
                continue;
            if (i < m_styles.size() && m_styles[i]) {
                m_styles[i]->Merge(pOtherLevel);
                continue;
            }
            auto* pClone = dynamic_cast<CPropertyMap*>(pOtherLevel->CloneObject(GetPOM()));
            if (!pClone)
                continue;
            SetDirty();
            pClone->SetOwner(this);
            m_styles.push_back(pClone);
        }
    }
    CPropertyMap::Merge(pOther);
}

bool CStyleGroup::Save(CStorage* pStorage, bool bDeep)
{
    m_styles.Save(pStorage, "LevelStyles", bDeep);
    return CPropertyMap::Save(pStorage, bDeep);
}

bool CStyleGroup::Load(CStorage* pStorage)
{
    m_styles.Load(pStorage, "LevelStyles");
    auto* pSelf = static_cast<CPersistentObject*>(static_cast<COwner*>(this));
    std::erase_if(m_styles, [pStorage, pSelf](CPropertyMap* pLevel) {
        return ndbase::internal::IsStoredWithOtherOwner(pStorage, pLevel, pSelf);
    });
    return CPropertyMap::Load(pStorage);
}
