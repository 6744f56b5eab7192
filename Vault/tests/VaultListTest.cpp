#include "TestObjects.h"

#include <Vault/BinStorage.h>
#include <Vault/VaultList.h>
#include <Vault/VaultMap.h>

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <vector>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTestFactory;

/// A leaf keyed by its value.
class CKeyedLeaf : public CLeaf, public IVaultMapKey<LONG>
{
public:
    LONG GetMapKey() override { return m_nValue; }
};

class VaultListTest : public ::testing::Test
{
protected:
    VaultListTest()
    {
        m_factory.RegisterFactoryClass<CKeyedLeaf>("CKeyedLeaf");
        for (LONG i = 0; i < 3; ++i) {
            m_leaves.push_back(m_pom.CreateTypedObject<CLeaf>("CLeaf"));
            m_leaves.back()->m_nValue = i;
        }
    }

    CTestFactory m_factory;
    CPOM m_pom{&m_factory};
    CBinStorageManager m_manager{&m_pom};
    CBinStorage m_storage{&m_manager, "CHolder", ID_NULL_OBJECT};
    std::vector<CLeaf*> m_leaves;
};

TEST_F(VaultListTest, BinaryFormIsTheIdsInListOrder)
{
    CVaultList<CLeaf*, std::vector<CLeaf*>> list;
    list.assign(m_leaves.rbegin(), m_leaves.rend());
    ASSERT_TRUE(list.Save(&m_storage, "ListBin", false));
    ASSERT_EQ(m_storage.LoadBinarySize("ListBin"), 48);
    BYTE bytes[48];
    ASSERT_TRUE(m_storage.LoadBinary("ListBin", bytes, 48));
    EXPECT_EQ(std::memcmp(bytes, &m_leaves[2]->GetObjectId(), 16), 0);

    CVaultList<CLeaf*> loaded;
    ASSERT_TRUE(loaded.Load(&m_storage, "ListBin"));
    EXPECT_EQ(std::vector<CLeaf*>(loaded.begin(), loaded.end()),
              std::vector<CLeaf*>(list.begin(), list.end()));
}

TEST_F(VaultListTest, EmptyListsAndNullElements)
{
    CVaultList<CLeaf*> empty;
    ASSERT_TRUE(empty.Save(&m_storage, "Empty", false));
    EXPECT_FALSE(m_storage.HasProperty("Empty"));
    CVaultList<CLeaf*> loaded;
    loaded.push_back(m_leaves[0]);
    EXPECT_TRUE(loaded.Load(&m_storage, "Empty"));
    EXPECT_TRUE(loaded.empty());

    CVaultList<CLeaf*> withNull;
    withNull.push_back(m_leaves[0]);
    withNull.push_back(nullptr);
    withNull.push_back(m_leaves[1]);
    ASSERT_TRUE(withNull.Save(&m_storage, "Holes", false));
    EXPECT_EQ(m_storage.LoadBinarySize("Holes"), 32);
}

TEST_F(VaultListTest, IdsOfMissingObjectsOrOtherClassesAreDropped)
{
    CVaultList<CLeaf*> list(m_leaves.begin(), m_leaves.end());
    ASSERT_TRUE(list.Save(&m_storage, "ListBin", false));
    m_leaves[1]->Delete();

    CVaultList<CLeaf*> loaded;
    ASSERT_TRUE(loaded.Load(&m_storage, "ListBin"));
    EXPECT_EQ(std::vector<CLeaf*>(loaded.begin(), loaded.end()),
              (std::vector<CLeaf*>{m_leaves[0], m_leaves[2]}));

    CVaultList<CKeyedLeaf*> other;
    ASSERT_TRUE(other.Load(&m_storage, "ListBin"));
    EXPECT_TRUE(other.empty());
}

TEST_F(VaultListTest, TextFormIsRegistryIdsEachFollowedBySemicolon)
{
    CVaultList<CLeaf*> list(m_leaves.begin(), m_leaves.begin() + 2);
    ASSERT_TRUE(list.SaveText(&m_storage, "ListText", false));
    CString text;
    ASSERT_TRUE(m_storage.Load("ListText", text));
    ASSERT_EQ(text.GetLength(), 78);
    EXPECT_EQ(text.GetString()[0], '{');
    EXPECT_EQ(text.GetString()[38], ';');
    EXPECT_EQ(text.GetString()[77], ';');

    // Junk between the separators and after the last one is ignored.
    CString stored = text + "nonsense;;{";
    m_storage.Save("Damaged", stored);
    CVaultList<CLeaf*> loaded;
    ASSERT_TRUE(loaded.LoadText(&m_storage, "Damaged"));
    EXPECT_EQ(std::vector<CLeaf*>(loaded.begin(), loaded.end()),
              (std::vector<CLeaf*>{m_leaves[0], m_leaves[1]}));
}

TEST_F(VaultListTest, IdsResolveThroughTheRemapping)
{
    CVaultList<CLeaf*> list(m_leaves.begin(), m_leaves.end());
    CBinStorageManager source(&m_pom);
    for (CLeaf* pLeaf : m_leaves)
        pLeaf->Save(source.CreateStorage(pLeaf), false);
    CBinStorage* pHolder = static_cast<CBinStorage*>(source.GetStorage(m_leaves[0]->GetObjectId()));
    list.Save(pHolder, "ListBin", false);
    void* pData = nullptr;
    LONG nLength = 0;
    ASSERT_TRUE(source.Save(pData, nLength));

    CBinStorageManager pasted(&m_pom);
    ASSERT_TRUE(pasted.Load(pData, nLength, true));
    std::free(pData);
    const GUID copyId = pasted.GetRemappedId(m_leaves[0]->GetObjectId());
    CVaultList<CLeaf*> loaded;
    ASSERT_TRUE(loaded.Load(pasted.GetStorage(copyId), "ListBin"));
    ASSERT_EQ(loaded.size(), 3u);
    for (CLeaf* pLeaf : loaded)
        EXPECT_EQ(std::count(m_leaves.begin(), m_leaves.end(), pLeaf), 0);
}

TEST_F(VaultListTest, MapKeepsTheFirstOfTwoEqualKeysAndDeletesTheSecond)
{
    auto* pFirst = m_pom.CreateTypedObject<CKeyedLeaf>("CKeyedLeaf");
    auto* pSecond = m_pom.CreateTypedObject<CKeyedLeaf>("CKeyedLeaf");
    auto* pThird = m_pom.CreateTypedObject<CKeyedLeaf>("CKeyedLeaf");
    pFirst->m_nValue = 5;
    pSecond->m_nValue = 5;
    pThird->m_nValue = 1;
    CVaultList<CKeyedLeaf*> list{pFirst, pSecond, pThird};
    ASSERT_TRUE(list.Save(&m_storage, "MapBin", false));
    const GUID secondId = pSecond->GetObjectId();

    CVaultMap<LONG, CKeyedLeaf*> map;
    ASSERT_TRUE(map.Load(&m_storage, "MapBin"));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[5], pFirst);
    EXPECT_EQ(map[1], pThird);
    EXPECT_EQ(m_pom.GetObjectA(secondId), nullptr);

    ASSERT_TRUE(map.SaveText(&m_storage, "MapText", false));
    CVaultMap<LONG, CKeyedLeaf*> fromText;
    ASSERT_TRUE(fromText.LoadText(&m_storage, "MapText"));
    EXPECT_EQ(fromText.size(), 2u);
    EXPECT_EQ(fromText.begin()->second, pThird); // saved in key order
}

TEST_F(VaultListTest, DeleteAllDeletesTheListedObjects)
{
    CVaultList<CLeaf*> list(m_leaves.begin(), m_leaves.end());
    list.DeleteAll();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(m_pom.Size(), 0);
}

} // namespace
