/*
 * Checks which owner an export module ends up with after it is saved from one object table and
 * loaded into another. A module saved without an owner takes the receiving table, provided that
 * table is itself a COwner; with a plain table it stays without one. An owner that was stored with
 * the module wins over the table.
 */
#include "AttachedTestSupport.h"

#include <NdBase/ExportModule.h>
#include <Vault/Owner.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

namespace {

using attachedtest::RoundTrip;

class CWebExport : public CExportModule
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        // Load reads the title back under this same key, so the two must change together.
        pStorage->Save("Title", m_strTitle);
        return CChild::Save(pStorage, bDeep);
    }
    bool Load(CStorage* pStorage) override
    {
        pStorage->Load("Title", m_strTitle);
        return CExportModule::Load(pStorage);
    }

    CString m_strTitle;
};

/// An owner that holds nothing; stands for any owner other than the table.
class COtherOwner : public COwner
{
public:
    void DeleteAllChildren() override {}
    bool RemoveChild(CChild*) override { return true; }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

/// A table that is an owner itself, as the map document is.
class CDocumentTable : public CPOM, public COwner
{
public:
    explicit CDocumentTable(CCreator* pCreator)
        : CPOM(pCreator)
    {}
    void DeleteAllChildren() override {}
    bool RemoveChild(CChild*) override { return true; }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

class ExportModuleTest : public ::testing::Test
{
protected:
    ExportModuleTest()
    {
        m_factory.RegisterFactoryClass<CWebExport>();
        m_factory.RegisterFactoryClass<COtherOwner>();
    }

    CFactory m_factory;
};

TEST_F(ExportModuleTest, AModuleWithoutStoredOwnerBelongsToTheDocumentTable)
{
    CPOM source(&m_factory);
    auto* pModule = source.CreateTypedObject<CWebExport>();
    pModule->m_strTitle = "Plan";

    CDocumentTable document(&m_factory);
    CWebExport* pCopy = RoundTrip(source, pModule, document);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->m_strTitle.GetString(), "Plan");
    EXPECT_EQ(pCopy->GetOwner(), static_cast<COwner*>(&document));
    // The module's owner is the COwner part of `document`. Bases are destroyed in reverse order of
    // declaration, so that part goes before the CPOM part; clearing the link keeps the module from
    // pointing at it while the table is torn down.
    pCopy->ClearOwner();
}

TEST_F(ExportModuleTest, AStoredOwnerIsKept)
{
    CPOM source(&m_factory);
    auto* pOwner = source.CreateTypedObject<COtherOwner>();
    auto* pModule = source.CreateTypedObject<CWebExport>();
    pModule->SetOwner(pOwner);

    CDocumentTable document(&m_factory);
    // Owner and module go into one stream, so that the loaded module can be linked to the loaded
    // copy of its owner.
    CBinStorageManager manager(&source);
    pOwner->Save(manager.CreateStorage(pOwner), false);
    pModule->Save(manager.CreateStorage(pModule), false);
    void* pData = nullptr;
    LONG nLength = 0;
    ASSERT_TRUE(manager.Save(pData, nLength));
    CBinStorageManager loader(&document);
    EXPECT_TRUE(loader.Load(pData, nLength, false));
    std::free(pData);

    // Objects keep their ids across the trip, so the source's id finds the copy in the other
    // table.
    auto* pCopy = dynamic_cast<CWebExport*>(document.GetObjectA(pModule->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetOwner(), document.GetObjectA(pOwner->GetObjectId()));
}

TEST_F(ExportModuleTest, ATableThatIsNoOwnerLeavesTheModuleWithoutOwner)
{
    CPOM source(&m_factory);
    auto* pModule = source.CreateTypedObject<CWebExport>();
    CPOM plain(&m_factory);
    CWebExport* pCopy = RoundTrip(source, pModule, plain);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetOwner(), nullptr);
}

} // namespace
