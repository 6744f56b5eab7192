// One loader of the XML object store, chosen by VAULT_XML_DIALECT: 1 the document dialect,
// 2 the list dialect, 3 the readable dialect.
#include <Vault/Factory.h>
#include <Vault/Owner.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/VaultList.h>
#include <Vault/XMLBeautifier.h>
#include <Vault/XMLStorageManager.h>
#include <Vault/XMLStorageManager2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

/// Reads every kind of value, a list and references, as the model's classes do. It is an
/// owner, so that the readable dialect resolves owners to it, but keeps no owner pointer
/// itself: a damaged file may make owners and lists disagree, which the model does not guard.
class CFuzzNode : public COwner
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return m_children.Save(pStorage, "SubnodesBin", bDeep);
    }
    bool Load(CStorage* pStorage) override
    {
        LONG n;
        double d;
        float f;
        bool b;
        long long ll;
        CString text;
        CStringW wide;
        GUID id;
        RECT rect;
        POINT point;
        SIZE size;
        BYTE bytes[16];
        VARIANT v;
        VariantInit(&v);
        pStorage->Load("Long", n);
        pStorage->Load("Double", d);
        pStorage->Load("Float", f);
        pStorage->Load("Bool", b);
        pStorage->Load("Int64", ll);
        pStorage->Load("Text", text);
        pStorage->Load("Wide", wide);
        pStorage->Load("Id", id);
        pStorage->Load("Rect", rect);
        pStorage->Load("Point", point);
        pStorage->Load("Size", size);
        pStorage->LoadBinarySize("Bin");
        pStorage->LoadBinary("Bin", bytes, sizeof(bytes));
        if (pStorage->Load("Variant", v))
            VariantClear(&v);
        m_children.Load(pStorage, "SubnodesBin");
        pStorage->LoadObjectRef("Owner");
        pStorage->LoadObjectRef("Link");
        return true;
    }
    void DeleteAllChildren() override { m_children.clear(); }
    bool RemoveChild(CChild*) override { return true; }

    CVaultList<CFuzzNode*> m_children;
};

std::unique_ptr<CXMLStorageManager> MakeManager(CPOM* pPOM)
{
#if VAULT_XML_DIALECT == 1
    return std::make_unique<CXMLStorageManager>(pPOM);
#elif VAULT_XML_DIALECT == 2
    return std::make_unique<CXMLStorageManager2>(pPOM);
#else
    auto pManager = std::make_unique<CXMLBeautifier>(pPOM);
    pManager->AddStaticObjectId("CNode", "{00000000-0000-0000-0000-000000000001}");
    pManager->AddOwnerException("CNode", "CNode");
    return pManager;
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x7FFFFFFF)
        return 0;
    CFactory factory;
    factory.RegisterFactoryClass<CFuzzNode>("CNode");
    CPOM pom(&factory);
    for (bool bRemap : {false, true}) {
        std::unique_ptr<CXMLStorageManager> pManager = MakeManager(&pom);
        pManager->DeleteStorageIfNotCreated(bRemap);
        if (!pManager->Load(pData, static_cast<LONG>(nSize), bRemap))
            continue;
        CPersistentObjectList objects;
        pManager->GetObjectsByType("CNode", objects);
        pManager->Restore();
        void* pText = nullptr;
        LONG nLength = 0;
        try {
            (void)pManager->Save(pText, nLength);
        } catch (...) {
        }
        std::free(pText);
    }
    return 0;
}
