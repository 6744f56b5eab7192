/*
 * Checks how a pool keeps the names of its objects valid and unique without regard to letter case.
 * The fixture puts a pool and its objects into one object table; an object gets its name first and
 * then joins the pool, which accepts or refuses it. After that, renaming, clearing or deleting the
 * object must keep the pool's entries in step, and deleting the pool must detach its members. The
 * last test uses objects and pools that were never put in a table.
 */
#include <Px8ImpExp/NamePool.h>
#include <Px8ImpExp/NamedObject.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class CNamePoolTestPool : public CNamePool
{
public:
    // Storage is left untouched, as these tests deal only with names in memory.
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

class CNamePoolTestObject : public CNamedObject
{
};

/// A pool and named objects in one object table, which owns them.
class NamePoolTest : public ::testing::Test
{
protected:
    NamePoolTest()
    {
        m_pPool = new CNamePoolTestPool;
        m_pPool->Initialize(&m_pom, "Pool", ID_NULL_OBJECT);
    }
    // The name is set before joining, while no pool can refuse it, so even an empty one gets
    // through. Use it only for names the pool must accept.
    CNamePoolTestObject* Object(const char* pszName)
    {
        auto* pObject = new CNamePoolTestObject;
        pObject->Initialize(&m_pom, "Object", ID_NULL_OBJECT);
        pObject->SetName(pszName, 0);
        EXPECT_EQ(pObject->SetNamePool(m_pPool), 1) << pszName;
        return pObject;
    }

    CPOM m_pom;
    CNamePoolTestPool* m_pPool = nullptr;
};

TEST_F(NamePoolTest, ValidNamesAreStrictAndFree)
{
    Object("BOX");
    Object("Box7");
    Object("Box01");
    Object("Name");
    struct Case
    {
        const char* proposal;
        const char* expected;
    };
    // Box is taken by BOX whatever the case, and 01 by Box01, so the next is Box02. Null falls
    // back to Name, which is taken and becomes Name01, while an empty string stays empty.
    const Case cases[] = {
        {"3 Boxes!", "Boxes"}, {"Box", "Box02"}, // BOX and Box01 are taken
        {"Box7", "Box02"},     {"Box8", "Box8"}, // trailing digits go only when the name is taken
        {"123", ""},           {"", ""},         {nullptr, "Name01"}, {"a-b c", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposal ? c.proposal : "null");
        // Only proposes a name and reserves nothing, which is why Box02 can come back twice.
        EXPECT_STREQ(m_pPool->MakeValidName(c.proposal).c_str(), c.expected);
    }
}

TEST_F(NamePoolTest, NamesAreUniqueRegardlessOfCase)
{
    CNamePoolTestObject* pBox = Object("box");
    auto* pOther = new CNamePoolTestObject;
    pOther->Initialize(&m_pom, "Object", ID_NULL_OBJECT);
    pOther->SetName("Box", 0);
    // The refused object keeps its name but stays outside the pool.
    EXPECT_EQ(pOther->SetNamePool(m_pPool), 0);
    EXPECT_FALSE(pOther->IsInNamePool());

    EXPECT_EQ(m_pPool->GetObjectByName("BOX"), pBox);
    EXPECT_EQ(m_pPool->GetObjectIdByName(""), ID_NULL_OBJECT);
    EXPECT_EQ(m_pPool->GetObjectIdByName(nullptr), ID_NULL_OBJECT);

    // Renaming: refused onto another's name or an invalid one, unless made valid.
    CNamePoolTestObject* pCircle = Object("Circle");
    EXPECT_EQ(pCircle->SetName("BOX", 0), 0);
    EXPECT_STREQ(pCircle->GetName(), "Circle");
    EXPECT_EQ(pCircle->SetName("1x", 0), 0);
    // With 1 as the second argument a taken name is altered instead of refused: BOX becomes BOX01.
    EXPECT_EQ(pCircle->SetName("BOX", 1), 1);
    EXPECT_STREQ(pCircle->GetName(), "BOX01");
    EXPECT_EQ(m_pPool->GetObjectByName("circle"), nullptr);
    // A change of letter case keeps the entry.
    EXPECT_EQ(pBox->SetName("BoX", 0), 1);
    EXPECT_EQ(m_pPool->GetObjectByName("box"), pBox);
}

TEST_F(NamePoolTest, ClearingANameFreesItInThePool)
{
    CNamePoolTestObject* pBox = Object("Box");
    // Clearing drops the entry, not the membership.
    pBox->ClearName();
    EXPECT_STREQ(pBox->GetName(), "");
    EXPECT_TRUE(pBox->IsInNamePool());
    // The former name is free for another object.
    EXPECT_EQ(m_pPool->GetObjectByName("Box"), nullptr);
    CNamePoolTestObject* pOther = Object("Box");
    EXPECT_EQ(m_pPool->GetObjectByName("box"), pOther);
}

TEST_F(NamePoolTest, DeletedObjectsLeaveAndAGonePoolIsForgotten)
{
    CNamePoolTestObject* pBox = Object("Box");
    pBox->Delete();
    EXPECT_EQ(m_pPool->GetObjectIdByName("Box"), ID_NULL_OBJECT);

    CNamePoolTestObject* pCircle = Object("Circle");
    EXPECT_EQ(pCircle->SetNamePool(m_pPool), 1); // the same pool: nothing changes
    // Members without a name hear of the pool's end too, or their own end would call it.
    CNamePoolTestObject* pUnnamed = Object("");
    CNamePoolTestObject* pCleared = Object("Cleared");
    pCleared->ClearName();
    CNamePoolTestObject* pNamedLater = Object("");
    EXPECT_EQ(pNamedLater->SetName("Later", 0), 1);
    m_pPool->Delete();
    for (CNamePoolTestObject* pObject : {pCircle, pUnnamed, pCleared, pNamedLater})
        EXPECT_FALSE(pObject->IsInNamePool());
    EXPECT_EQ(pCircle->SetName("Anything", 0), 1);
    // Deleting a former member after the pool is gone must not call into the pool.
    pUnnamed->Delete();
    pCleared->Delete();
}

TEST(NamePool, WithoutAPoolAnyNameIsKept)
{
    CNamePoolTestObject object;
    for (const char* name : {"", "1st", "a b"}) {
        EXPECT_EQ(object.SetName(name, 0), 1);
        EXPECT_STREQ(object.GetName(), name);
    }
    CNamePoolTestPool pool;
    // This pool was never initialized, so a lookup has to cope with having no table to search.
    EXPECT_EQ(pool.GetObjectByName("x"), nullptr); // no object table
    EXPECT_EQ(pool.AddNamedObject(nullptr), 0);
    EXPECT_EQ(pool.RemoveNamedObject(nullptr), 0);
    EXPECT_EQ(pool.RenameObject(&object, nullptr), 0);
}

} // namespace
