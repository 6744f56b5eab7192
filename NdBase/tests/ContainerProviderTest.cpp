/*
 * Tests a provider that makes containers on demand, one per name, and owns those it made.
 * GetContainer returns the held container of that name or has the object table create one, which
 * marks the provider dirty. The remaining tests check what this ownership means for removing,
 * deleting, saving and loading, including a stored list that names a container of another
 * provider. Objects live in m_table, and loaded copies go to a second table so that both sets
 * exist side by side.
 */
#include "PropsFixture.h"

#include <Vault/Storage.h>

namespace {

using props_test::PropsFixture;

class ContainerProviderTest : public PropsFixture
{
protected:
    ContainerProviderTest()
    {
        // Export modules register their container classes under their own names.
        for (CFactory* pFactory : {&m_factory, &m_otherFactory}) {
            pFactory->RegisterFactoryClass<CContainer>("HtmlExport");
            pFactory->RegisterFactoryClass<CContainer>("WordExport");
        }
    }
};

TEST_F(ContainerProviderTest, MakesAContainerOncePerName)
{
    auto* pProvider = Make<CContainerProvider>();
    EXPECT_FALSE(pProvider->HasContainer("HtmlExport"));
    EXPECT_TRUE(pProvider->GetContainerList().empty());

    // Clears the flag left from creation, so that the next check shows GetContainer setting it.
    pProvider->ClearDirty();
    CContainer* pHtml = pProvider->GetContainer("HtmlExport");
    ASSERT_NE(pHtml, nullptr);
    EXPECT_TRUE(pProvider->IsDirty());
    EXPECT_STREQ(pHtml->GetType().GetString(), "HtmlExport");
    EXPECT_EQ(pHtml->GetOwner(), pProvider);

    pProvider->ClearDirty();
    // A repeated request is a plain lookup: same pointer, no new entry and no dirty mark.
    EXPECT_EQ(pProvider->GetContainer("HtmlExport"), pHtml);
    EXPECT_FALSE(pProvider->IsDirty());
    EXPECT_EQ(pProvider->GetContainerList().size(), 1u);
    EXPECT_TRUE(pProvider->HasContainer("HtmlExport"));

    // Held containers are matched by exact spelling. The lower-case name still yields a container,
    // but a second one beside "HtmlExport".
    CContainer* pLower = pProvider->GetContainer("htmlexport");
    ASSERT_NE(pLower, nullptr);
    EXPECT_NE(pLower, pHtml);
    EXPECT_EQ(pProvider->GetContainerList().size(), 2u);

    // A failed creation returns null and must not leave a null entry in the list, so the size
    // stays at 2.
    EXPECT_EQ(pProvider->GetContainer("NoSuchModule"), nullptr); // the table makes none
    EXPECT_EQ(pProvider->GetContainerList().size(), 2u);
}

TEST_F(ContainerProviderTest, MarksEveryContainerDirty)
{
    auto* pProvider = Make<CContainerProvider>();
    CContainer* pHtml = pProvider->GetContainer("HtmlExport");
    CContainer* pWord = pProvider->GetContainer("WordExport");
    // Both flags are cleared first, so the checks below can pass only through MakeContainersDirty.
    pHtml->SetContainerDirty(false);
    pWord->SetContainerDirty(false);
    pProvider->MakeContainersDirty();
    EXPECT_TRUE(pHtml->IsContainerDirty());
    EXPECT_TRUE(pWord->IsContainerDirty());
}

TEST_F(ContainerProviderTest, RemovesOnlyItsOwnContainers)
{
    auto* pProvider = Make<CContainerProvider>();
    auto* pOther = Make<CContainerProvider>();
    CContainer* pHtml = pProvider->GetContainer("HtmlExport");
    // Has the same type name as pHtml, so a removal that went by name instead of by object would
    // take out the wrong container.
    CContainer* pForeign = pOther->GetContainer("HtmlExport");
    pProvider->ClearDirty();
    EXPECT_FALSE(pProvider->RemoveChild(pForeign));
    EXPECT_FALSE(pProvider->IsDirty());
    EXPECT_EQ(pProvider->GetContainerList().size(), 1u);

    EXPECT_TRUE(pProvider->RemoveChild(pHtml));
    EXPECT_TRUE(pProvider->IsDirty());
    EXPECT_TRUE(pProvider->GetContainerList().empty());
    EXPECT_NE(m_table.GetObjectA(pHtml->GetObjectId()), nullptr); // taken out, not deleted

    const GUID foreignId = pForeign->GetObjectId();
    // Deleting a provider deletes the containers it still holds, unlike RemoveChild, which leaves
    // the object in the table.
    pOther->Delete();
    EXPECT_EQ(m_table.GetObjectA(foreignId), nullptr);
}

TEST_F(ContainerProviderTest, SavesAndLoadsItsContainers)
{
    auto* pProvider = Make<CContainerProvider>();
    CContainer* pHtml = pProvider->GetContainer("HtmlExport");
    CComVariant folder("/maps/out");
    pHtml->CPropertyMap::SetProperty("Folder", folder);
    // Cleared before saving to check that the loaded container does not come back marked dirty.
    pHtml->SetContainerDirty(false);
    pProvider->GetContainer("WordExport");

    auto* pCopy = RoundTrip(pProvider);
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->GetContainerList().size(), 2u);
    // The list keeps its order through the stream, so the front is the container requested first.
    CContainer* pLoaded = pCopy->GetContainerList().front();
    EXPECT_STREQ(pLoaded->GetType().GetString(), "HtmlExport");
    // The copy must find the loaded container by name instead of creating another.
    EXPECT_EQ(pCopy->GetContainer("HtmlExport"), pLoaded);
    EXPECT_FALSE(pLoaded->IsContainerDirty());
    CString text;
    EXPECT_TRUE(pLoaded->CPropertyMap::GetProperty("Folder", text));
    EXPECT_STREQ(text.GetString(), "/maps/out");
    EXPECT_EQ(pLoaded->GetOwner(), pCopy);
}

TEST_F(ContainerProviderTest, OlderListNameWinsWhenBothAreStored)
{
    auto* pProvider = Make<CContainerProvider>();
    CContainer* pHtml = pProvider->GetContainer("HtmlExport");
    CContainer* pWord = pProvider->GetContainer("WordExport");
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(pProvider);
    // Each list names a different container, so the one left after loading tells which list was
    // read.
    CVaultList<CContainer*> older{pWord};
    CVaultList<CContainer*> newer{pHtml};
    older.Save(pStorage, "ExportContainerList", false);
    newer.Save(pStorage, "ContainerList", false);
    // The provider held both containers before this call, so a size of 1 also shows that loading
    // replaces the list rather than adding to it.
    ASSERT_TRUE(pProvider->Load(pStorage));
    ASSERT_EQ(pProvider->GetContainerList().size(), 1u);
    EXPECT_EQ(pProvider->GetContainerList().front(), pWord);

    // A fresh manager is needed because the first storage still contains the older name. With that
    // name absent, loading falls back to "ContainerList".
    CBinStorageManager second(&m_table);
    CStorage* pOnlyNew = second.CreateStorage(pProvider);
    newer.Save(pOnlyNew, "ContainerList", false);
    ASSERT_TRUE(pProvider->Load(pOnlyNew));
    ASSERT_EQ(pProvider->GetContainerList().size(), 1u);
    EXPECT_EQ(pProvider->GetContainerList().front(), pHtml);
}

TEST_F(ContainerProviderTest, DoesNotHoldAnotherObjectsContainerFromADamagedMap)
{
    auto* pFirst = Make<CContainerProvider>();
    auto* pSecond = Make<CContainerProvider>();
    CContainer* pHtml = pSecond->GetContainer("HtmlExport");
    // Goes in ahead of "WordExport", so the later pop_front removes exactly this entry.
    pFirst->GetContainerList().push_back(pHtml); // as a damaged file would list it
    pFirst->GetContainer("WordExport");

    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager source(&m_table);
        pFirst->Save(source.CreateStorage(pFirst), true);
        pSecond->Save(source.CreateStorage(pSecond), true);
        ASSERT_TRUE(source.Save(pData, nLength));
    }
    // Undoes the damage in the source, so that pFirst no longer lists a container that pSecond
    // owns.
    pFirst->GetContainerList().pop_front();
    CBinStorageManager target(&m_other);
    EXPECT_TRUE(target.Load(pData, nLength, false));
    // The buffer filled by Save belongs to the caller and is released with free.
    std::free(pData);
    auto* pFirstCopy = dynamic_cast<CContainerProvider*>(m_other.GetObjectA(pFirst->GetObjectId()));
    auto* pSecondCopy =
        dynamic_cast<CContainerProvider*>(m_other.GetObjectA(pSecond->GetObjectId()));
    ASSERT_NE(pFirstCopy, nullptr);
    ASSERT_NE(pSecondCopy, nullptr);
    // Loading drops the container whose owner is the other provider and keeps the provider's own.
    ASSERT_EQ(pFirstCopy->GetContainerList().size(), 1u);
    EXPECT_STREQ(pFirstCopy->GetContainerList().front()->GetType().GetString(), "WordExport");
    EXPECT_TRUE(pSecondCopy->HasContainer("HtmlExport"));

    // The order matters: this deletes the "HtmlExport" copy first, so a pointer to it left in
    // pFirstCopy would be followed by the two calls after it.
    pSecondCopy->Delete();
    pFirstCopy->MakeContainersDirty();
    pFirstCopy->Delete();
    // An empty table shows that both providers took their containers with them.
    EXPECT_EQ(m_other.Size(), 0);
}

} // namespace
