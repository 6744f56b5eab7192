/*
 * Checks how a class factory ties class ids and names to classes, and how the objects it makes end
 * their lives. Two small classes stand for the two kinds of registration: one is freed with a
 * plain delete, the other is reference counted and bumps global counters as it ends. The fixture
 * zeroes those counters and registers both classes before each test, so the tests can compare
 * exact totals. The last test fills a fresh factory through InitializeFactory and creates an
 * object for each listed name, using a template helper that picks the right way to free it.
 */
#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/ObjectVariable.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8ComObject.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/StringTable.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/VarList.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

namespace px8factory_test {

// Globals, because the objects that bump them are gone by the time the tests look.
int g_finalReleases = 0;
int g_destroyed = 0;

class CPlainThing : public CPersistentObject
{
public:
    static const char* _GetType() { return "PlainThing"; }
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

// Save and Load report success without storing anything, so only the reference counting matters in
// these tests.
class CScriptThing : public CPx8ComObject
{
public:
    BEGIN_COM_MAP(CScriptThing)
    END_COM_MAP()

    static const char* _GetType() { return "ScriptThing"; }
    ~CScriptThing() override { ++g_destroyed; }
    // Counted apart from the destructor, so a test can tell that both steps ran, and how often.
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
    // The last row is an id that was not registered: it gives an empty name rather than a failure.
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
        // A plain object has no reference count, so the caller deletes it in each round.
        delete pObject;
    }
    EXPECT_EQ(m_factory.CreateObject("Nothing"), nullptr);
}

TEST_F(Px8FactoryTest, AComObjectStartsWithTheTablesReferenceAndOutlivesItsDeletion)
{
    CPOM pom(&m_factory);
    auto* pThing = dynamic_cast<CScriptThing*>(pom.CreateObject("scriptthing", ID_NULL_OBJECT));
    ASSERT_NE(pThing, nullptr);
    // The creation through the object table already counts one reference, before any script holds
    // the object.
    EXPECT_EQ(pThing->m_dwRef, 1);

    // A script's reference keeps the object after the document lets it go.
    auto* pCom = static_cast<ATL::CComObject<CScriptThing>*>(pThing);
    // AddRef and Release are reached through ATL's CComObject. The count goes 1 to 2 here, back to
    // 1 with Delete, and to 0 with Release.
    EXPECT_EQ(pCom->AddRef(), 2u);
    pThing->Delete();
    EXPECT_EQ(g_destroyed, 0);
    // Reading the count through pThing is valid only because the added reference still holds the
    // object. After the Release below, only the global counters may be looked at.
    EXPECT_EQ(pThing->m_dwRef, 1);
    EXPECT_EQ(pCom->Release(), 0u);
    EXPECT_EQ(g_finalReleases, 1);
    EXPECT_EQ(g_destroyed, 1);

    // Without another reference the deletion ends it at once.
    pThing = dynamic_cast<CScriptThing*>(pom.CreateObject("ScriptThing", ID_NULL_OBJECT));
    ASSERT_NE(pThing, nullptr);
    pThing->Delete();
    // The counters run on from the first object, so one more ending makes 2 of each.
    EXPECT_EQ(g_finalReleases, 2);
    EXPECT_EQ(g_destroyed, 2);
}

// Creates an object by name and tells whether it is a T, or a class derived from T. An unknown
// name gives false, as both casts of a null pointer fail and deleting null does nothing.
template <class T> bool Px8FactoryCreates(CFactory& factory, const char* pszName)
{
    CCreatableObject* pObject = factory.CreateObject(pszName);
    // The type has to be tested before the object is freed below.
    const bool bCreated = dynamic_cast<T*>(pObject) != nullptr;
    if (auto* pCom = dynamic_cast<CPx8ComObject*>(pObject))
        pCom->DoDelete();
    else
        delete pObject;
    return bCreated;
}

TEST(InitializeFactoryTest, EveryRegisteredNameCreatesItsClassInAnyLetterCase)
{
    CPx8Factory factory;
    InitializeFactory(factory);
    using Check = bool (*)(CFactory&, const char*);
    // Pairs each name with its own instance of the helper, since a template argument cannot be
    // chosen from a value at run time.
    const std::pair<const char*, Check> cases[] = {
        {"Page", &Px8FactoryCreates<CPage>},
        {"PageNode", &Px8FactoryCreates<CPageNode>},
        {"PageList", &Px8FactoryCreates<CPageList>},
        {"PageManager", &Px8FactoryCreates<CPageManager>},
        {"PageGroup", &Px8FactoryCreates<CPageGroup>},
        {"LayoutObjectList", &Px8FactoryCreates<CLayoutObjectList>},
        {"Reference", &Px8FactoryCreates<CReference>},
        {"PageReference", &Px8FactoryCreates<CPageReference>},
        {"VarList", &Px8FactoryCreates<CVarList>},
        {"IntVar", &Px8FactoryCreates<CIntVariable>},
        {"FloatVar", &Px8FactoryCreates<CFloatVariable>},
        {"StringVar", &Px8FactoryCreates<CStringVariable>},
        {"BoolVar", &Px8FactoryCreates<CBoolVariable>},
        {"ObjectVar", &Px8FactoryCreates<CObjectVariable>},
        {"SysVarList", &Px8FactoryCreates<CSysVarList>},
        {"StringTable", &Px8FactoryCreates<CStringTable>},
    };
    // The first round tests the fresh factory, the second the same factory after InitializeFactory
    // ran again. With 16 names in three spellings, that makes 48 creations a round.
    for (int run = 0; run < 2; ++run) {
        for (const auto& [name, creates] : cases) {
            CString upper(name), lower(name);
            upper.MakeUpper();
            lower.MakeLower();
            for (const char* spelling : {name, upper.GetString(), lower.GetString()}) {
                SCOPED_TRACE(spelling);
                EXPECT_TRUE(creates(factory, spelling));
            }
        }
        // A second run keeps the first registrations.
        InitializeFactory(factory);
    }
    EXPECT_EQ(factory.GetTypeFromClsid(GUID_NULL), "");
    EXPECT_EQ(factory.CreateObject("SortedStringArray"), nullptr);
}

} // namespace px8factory_test
