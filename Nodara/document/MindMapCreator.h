#pragma once

#include <Vault/Factory.h>

#include <platform/TypeName.h>

#include <typeinfo>

class CGraphicEngine;

/// Registers T in `factory` under `pszName`, or under T's class name when that is null or
/// empty. A name already registered keeps its first class.
template <class T> void RegisterFactoryClass(CFactory& factory, const char* pszName = nullptr)
{
    if (!pszName || !*pszName)
        pszName = platform::TypeName(typeid(T));
    factory.RegisterObject(pszName, new CFactory::CFactoryEntryT<T>);
}

/// The program's factory of persistent objects, filled from the installed table of stored
/// types (CStoredTypes), which the factory itself does not know.
class CMindMapCreator : public CFactory
{
public:
    CMindMapCreator();
    /// `pEngine` is given to every displayable object made; not owned, may be null.
    explicit CMindMapCreator(CGraphicEngine* pEngine);
    ~CMindMapCreator() override;

    CCreatableObject* CreateObject(const char* pszType) override;

    CGraphicEngine* GetGraphicEngine() const { return m_pGraphicEngine; }
    void SetGraphicEngine(CGraphicEngine* pEngine) { m_pGraphicEngine = pEngine; }

    /// The function that registers every stored type in a new creator.
    using ClassTable = void (*)(CFactory& factory);
    static void InstallClassTable(ClassTable table) { s_classTable = table; }

private:
    static inline ClassTable s_classTable = nullptr;
    CGraphicEngine* m_pGraphicEngine = nullptr;
};
