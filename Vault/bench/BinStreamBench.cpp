#include <Vault/BinStorageManager.h>
#include <Vault/Child.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

/// A small object of the size most map objects have: a few numbers, a text and an owner.
class CSmall : public CChild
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

class CSmallFactory : public CFactory
{
public:
    CSmallFactory() { RegisterFactoryClass<CSmall>("CSmall"); }
};

void Fill(CPOM& pom)
{
    for (int i = 0; i < kObjects; ++i) {
        CSmall* pObject = pom.CreateTypedObject<CSmall>("CSmall");
        pObject->m_nValue = i;
        pObject->m_dWeight = i * 0.5;
        pObject->m_strText = "node text";
    }
}

/// The stream of everything in `pom`; the caller frees it.
void* SaveAll(CPOM& pom, LONG& nLength)
{
    CBinStorageManager manager(&pom);
    CPersistentObjectList objects;
    pom.GetAllObjects(objects);
    for (CPersistentObject* pObject : objects)
        pObject->Save(manager.CreateStorage(pObject), false);
    void* pData = nullptr;
    if (!manager.Save(pData, nLength))
        nLength = 0;
    return pData;
}

void BM_SaveTable(benchmark::State& state)
{
    CSmallFactory factory;
    CPOM pom(&factory);
    Fill(pom);
    LONG nLength = 0;
    for (auto _ : state) {
        void* pData = SaveAll(pom, nLength);
        benchmark::DoNotOptimize(pData);
        std::free(pData);
    }
    state.SetBytesProcessed(state.iterations() * nLength);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond);

void BM_LoadTable(benchmark::State& state)
{
    CSmallFactory factory;
    LONG nLength = 0;
    void* pData = nullptr;
    {
        CPOM pom(&factory);
        Fill(pom);
        pData = SaveAll(pom, nLength);
    }
    for (auto _ : state) {
        CPOM pom(&factory);
        CBinStorageManager manager(&pom);
        benchmark::DoNotOptimize(manager.Load(pData, nLength, false));
        state.PauseTiming(); // emptying the table is not loading
        manager.CleanUp();
        pom.Clear();
        state.ResumeTiming();
    }
    std::free(pData);
    state.SetBytesProcessed(state.iterations() * nLength);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

} // namespace
