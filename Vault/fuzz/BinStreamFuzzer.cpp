#include <Vault/BinStorageManager.h>
#include <Vault/Child.h>
#include <Vault/Factory.h>
#include <Vault/Owner.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/VaultList.h>

#include <cstddef>
#include <cstdint>

namespace {

/// Reads every kind of value, a reference list and an owner, as the model's classes do.
class CFuzzNode : public COwner, public CChild
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override { return CChild::Save(pStorage, bDeep); }
    bool Load(CStorage* pStorage) override
    {
        CChild::Load(pStorage);
        LONG n;
        double d;
        float f;
        bool b;
        long long ll;
        CString text;
        CStringW wide;
        GUID id;
        RECT rect;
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
        if (pStorage->Load("Variant", v))
            VariantClear(&v);
        m_children.Load(pStorage, "SubnodesBin");
        m_children.LoadText(pStorage, "Subnodes");
        pStorage->LoadObjectRef("Link");
        return true;
    }
    void DeleteAllChildren() override { m_children.clear(); }
    bool RemoveChild(CChild*) override { return true; }

    CVaultList<CFuzzNode*> m_children;

protected:
    void Destroy() override
    {
        COwner::Destroy();
        CChild::Destroy();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x7FFFFFFF)
        return 0;
    CFactory factory;
    factory.RegisterFactoryClass<CFuzzNode>("CNode");
    CPOM pom(&factory);
    for (bool bRemap : {false, true}) {
        CBinStorageManager manager(&pom);
        (void)manager.Load(pData, static_cast<LONG>(nSize), bRemap);
        CPersistentObjectList objects;
        manager.GetObjectsByType("CNode", objects);
        manager.Restore();
    }
    return 0;
}
