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

/// The program's factory of persistent objects: every type name a map, a style or an
/// exporter stores, mapped to the program's class. Names are part of the file format, so the
/// table changes only by adding names.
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

    static void RegisterClasses(CFactory& factory);
    static void RegisterMMStyleClasses(CFactory& factory);
    static void RegisterTDStyleClasses(CFactory& factory);
    static void RegisterLRStyleClasses(CFactory& factory);

private:
    CGraphicEngine* m_pGraphicEngine = nullptr;
};
