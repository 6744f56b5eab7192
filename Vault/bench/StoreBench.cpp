#include <Vault/BinStorageManager.h>
#include <Vault/Child.h>
#include <Vault/DataBlock.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/Repository.h>
#include <Vault/Storage.h>
#include <Vault/XMLStorageManager.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

/// The object of the binary stream benchmark: a few numbers, a text and an owner.
class CStoreSmall : public CChild
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        CChild::Save(pStorage, bDeep);
        pStorage->Save("Value", m_nValue);
        pStorage->Save("Weight", m_dWeight);
        pStorage->Save("Text", m_strText);
        return true;
    }
    bool Load(CStorage* pStorage) override
    {
        CChild::Load(pStorage);
        pStorage->Load("Value", m_nValue);
        pStorage->Load("Weight", m_dWeight);
        pStorage->Load("Text", m_strText);
        return true;
    }

    LONG m_nValue = 0;
    double m_dWeight = 0;
    CString m_strText;
};

constexpr int kObjects = 100000;

class CStoreFactory : public CFactory
{
public:
    CStoreFactory() { RegisterFactoryClass<CStoreSmall>("CSmall"); }
};

void Fill(CPOM& pom)
{
    for (int i = 0; i < kObjects; ++i) {
        auto* pObject = pom.CreateTypedObject<CStoreSmall>("CSmall");
        pObject->m_nValue = i;
        pObject->m_dWeight = i * 0.5;
        pObject->m_strText = "node text";
    }
}

/// Everything in `pom` through `manager` into `block`.
void SaveAll(CPOM& pom, CStorageManager& manager, CDataBlock& block)
{
    CPersistentObjectList objects;
    pom.GetAllObjects(objects);
    for (CPersistentObject* pObject : objects)
        pObject->Save(manager.CreateStorage(pObject), false);
    if (!manager.Save(block))
        std::abort(); // nothing to measure
}

/// The container of the table's binary stream, as a map file holds it.
void MakeContainer(CPOM& pom, const char* pszPassword, CDataBlock& container)
{
    CBinStorageManager manager(&pom);
    CDataBlock stream;
    SaveAll(pom, manager, stream);
    CRepository repository;
    repository.SetCompression(1);
    repository.SetPassword(pszPassword);
    repository.SaveSection(stream, "NodaraData");
    if (!repository.SaveToDataBlock(container))
        std::abort(); // nothing to measure
}

void BM_SaveContainer(benchmark::State& state)
{
    const char* pszPassword = state.range(0) ? "password" : nullptr;
    CStoreFactory factory;
    CPOM pom(&factory);
    Fill(pom);
    LONG nLength = 0;
    for (auto _ : state) {
        CDataBlock container;
        MakeContainer(pom, pszPassword, container);
        nLength = container.GetSize();
    }
    state.counters["objects"] = kObjects;
    state.counters["file bytes"] = nLength;
}
BENCHMARK(BM_SaveContainer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadContainer(benchmark::State& state)
{
    const char* pszPassword = state.range(0) ? "password" : nullptr;
    CStoreFactory factory;
    CDataBlock container;
    {
        CPOM pom(&factory);
        Fill(pom);
        MakeContainer(pom, pszPassword, container);
    }
    for (auto _ : state) {
        CPOM pom(&factory);
        CRepository repository;
        repository.SetPassword(pszPassword);
        CDataBlock section;
        if (repository.Load(container) != CRepository::LOADED
            || !repository.LoadSection(section, "NodaraData"))
            state.SkipWithError("the container did not load");
        CBinStorageManager manager(&pom);
        benchmark::DoNotOptimize(manager.Load(section, false));
        state.PauseTiming(); // emptying the table is not loading
        manager.CleanUp();
        pom.Clear();
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_LoadContainer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentDialect(benchmark::State& state)
{
    CStoreFactory factory;
    CPOM pom(&factory);
    Fill(pom);
    LONG nLength = 0;
    for (auto _ : state) {
        CXMLStorageManager manager(&pom);
        CDataBlock text;
        SaveAll(pom, manager, text);
        nLength = text.GetSize();
    }
    state.SetBytesProcessed(state.iterations() * nLength);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_SaveDocumentDialect)->Unit(benchmark::kMillisecond);

void BM_LoadDocumentDialect(benchmark::State& state)
{
    CStoreFactory factory;
    CDataBlock text;
    {
        CPOM pom(&factory);
        Fill(pom);
        CXMLStorageManager manager(&pom);
        SaveAll(pom, manager, text);
    }
    for (auto _ : state) {
        CPOM pom(&factory);
        auto* pManager = new CXMLStorageManager(&pom);
        benchmark::DoNotOptimize(pManager->Load(text, false));
        state.PauseTiming();
        delete pManager;
        pom.Clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * text.GetSize());
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_LoadDocumentDialect)->Unit(benchmark::kMillisecond);

} // namespace
