#include <Px8ImpExp/Px8ComObject.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

namespace px8factory_test {

int g_finalReleases = 0;
int g_destroyed = 0;

class CPlainThing : public CPersistentObject
{
public:
    static const char* _GetType() { return "PlainThing"; }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

class CScriptThing : public CPx8ComObject
{
public:
    BEGIN_COM_MAP(CScriptThing)
    END_COM_MAP()

    static const char* _GetType() { return "ScriptThing"; }
    ~CScriptThing() override { ++g_destroyed; }
    void FinalRelease() { ++g_finalReleases; }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

// Ids that differ in their last byte only.
const GUID kFirstId = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kSecondId = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 9}};

class Px8FactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_finalReleases = 0;
        g_destroyed = 0;
        m_factory.RegisterPlainFactoryClass<CPlainThing>(kFirstId);
        m_factory.RegisterComFactoryClass<CScriptThing>(kSecondId);
    }

    CPx8Factory m_factory;
};

TEST_F(Px8FactoryTest, ClassIdsMapToTheirFirstNames)
{
    const std::pair<GUID, const char*> cases[] = {
        {kFirstId, "PlainThing"}, {kSecondId, "ScriptThing"}, {GUID_NULL, ""}};
    for (const auto& [id, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_factory.GetTypeFromClsid(id), name);
    }
    // Neither a second name for a mapped id nor the all-zero id is entered.
    m_factory.RegisterComFactoryClass<CScriptThing>(kFirstId);
    m_factory.RegisterComFactoryClass<CScriptThing>(GUID_NULL);
    EXPECT_EQ(m_factory.GetTypeFromClsid(kFirstId), "PlainThing");
    EXPECT_EQ(m_factory.GetTypeFromClsid(GUID_NULL), "");
}

TEST_F(Px8FactoryTest, NamesCreateTheirClassesInAnyLetterCase)
{
    for (const char* name : {"plainthing", "PLAINTHING", "PlainThing"}) {
        SCOPED_TRACE(name);
        CCreatableObject* pObject = m_factory.CreateObject(name);
        ASSERT_NE(dynamic_cast<CPlainThing*>(pObject), nullptr);
        delete pObject;
    }
    EXPECT_EQ(m_factory.CreateObject("Nothing"), nullptr);
}

TEST_F(Px8FactoryTest, AComObjectStartsWithTheTablesReferenceAndOutlivesItsDeletion)
{
    CPOM pom(&m_factory);
    auto* pThing = dynamic_cast<CScriptThing*>(pom.CreateObject("scriptthing", ID_NULL_OBJECT));
    ASSERT_NE(pThing, nullptr);
    EXPECT_EQ(pThing->m_dwRef, 1);

    // A script's reference keeps the object after the document lets it go.
    auto* pCom = static_cast<ATL::CComObject<CScriptThing>*>(pThing);
    EXPECT_EQ(pCom->AddRef(), 2u);
    pThing->Delete();
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(pThing->m_dwRef, 1);
    EXPECT_EQ(pCom->Release(), 0u);
    EXPECT_EQ(g_finalReleases, 1);
    EXPECT_EQ(g_destroyed, 1);

    // Without another reference the deletion ends it at once.
    pThing = dynamic_cast<CScriptThing*>(pom.CreateObject("ScriptThing", ID_NULL_OBJECT));
    ASSERT_NE(pThing, nullptr);
    pThing->Delete();
    EXPECT_EQ(g_finalReleases, 2);
    EXPECT_EQ(g_destroyed, 2);
}

} // namespace px8factory_test
