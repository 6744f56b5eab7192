/*
 * Checks the nodes that list items owned by other categories: the recent list and the search
 * results. The fixture makes a category Media that owns two items, and a recent node that merely
 * refers to them. An item is followed from being listed, through being stored as path text and
 * being pending after its deletion, back to being listed when UpdateResources meets a new item
 * with the same path. Further tests cover duplicates, removal and the fixed object ids.
 */
#include "ShelfFixture.h"

#include <Shelf/ShelfRecentNode.h>
#include <Shelf/ShelfSearchNode.h>
#include <Vault/BinStorageManager.h>

#include <vector>

namespace {

using shelftest::ShelfFixture;

// Exposes the path text the node stores.
class PathsNode : public CShelfRecentNode
{
public:
    using CShelfParasiteNode::LoadResourceFilesFromString;
    using CShelfParasiteNode::SaveResourceFilesToString;
};

class ShelfParasiteNodeTest : public ShelfFixture
{
protected:
    void SetUp() override
    {
        ShelfFixture::SetUp();
        Write("Media/a.jpg");
        Write("Media/b.png");
        m_pMedia = Node("Media");
        m_pA = Item("Media/a.jpg", "shelf.jpg");
        m_pB = Item("Media/b.png", "shelf.png");
        // Created by hand because the tests need the derived class with the exposed methods;
        // Initialize then enters it into the table under the plain type name.
        m_recent = new PathsNode;
        m_recent->Initialize(&m_pom, "CShelfRecentNode", ID_NULL_OBJECT);
    }
    CResourceItem* Item(const std::string& name, const char* type)
    {
        auto* pItem = Make<CResourceItem>(type);
        // The path has to be set before the item is added, since a category compares paths to
        // refuse duplicates.
        pItem->SetResource((m_dir + "/" + name).c_str());
        m_pMedia->AddResourceItem(pItem);
        return pItem;
    }
    CString Path(const char* name) const { return (m_dir + "/" + name).c_str(); }
    std::vector<CString> Pending() const
    {
        return {m_recent->GetPendingPaths().begin(), m_recent->GetPendingPaths().end()};
    }

    CShelfTreeNode* m_pMedia = nullptr;
    CResourceItem* m_pA = nullptr;
    CResourceItem* m_pB = nullptr;
    PathsNode* m_recent = nullptr;
};

TEST_F(ShelfParasiteNodeTest, ListedItemsAreStoredAsPathsEachEndedBySemicolon)
{
    m_recent->AddResourceItem(m_pA);
    m_recent->AddResourceItem(m_pB);
    CString text;
    EXPECT_EQ(m_recent->SaveResourceFilesToString(text), 0);
    EXPECT_EQ(text, Path("Media/a.jpg") + ";" + Path("Media/b.png") + ";");
    EXPECT_EQ(m_pA->GetOwner(), m_pMedia); // listing never takes the item over

    // A path counts only with its closing semicolon, so "trailing" is dropped. The loaded paths
    // become pending entries; no items are looked up yet.
    m_recent->LoadResourceFilesFromString(text + "trailing");
    EXPECT_EQ(Pending(), (std::vector<CString>{Path("Media/a.jpg"), Path("Media/b.png")}));
}

// An item that is deleted (a rescan) is found again by its path in the new items.
TEST_F(ShelfParasiteNodeTest, PendingPathsAreFoundAgainAndDroppedOnTheFollowingUpdate)
{
    m_recent->AddResourceItem(m_pA);
    m_recent->AddResourceItem(m_pB);
    // The notice has to come while the item still exists, because the node keeps the item's path
    // as pending when it drops the item from its list.
    m_recent->DeleteObjectNotification(m_pB);
    m_pB->Delete();
    EXPECT_EQ(m_recent->GetResourceList().size(), 1u);
    EXPECT_EQ(Pending(), (std::vector<CString>{Path("Media/b.png")}));

    // A different object with the same path, as a rescan of the folder would produce.
    CResourceItem* pNewB = Item("Media/b.png", "shelf.png");
    m_recent->UpdateResources(m_pMedia);
    EXPECT_EQ(m_recent->GetResourceList().back(), pNewB);
    EXPECT_EQ(Pending().size(), 1u); // kept until the next call sees it listed
    m_recent->UpdateResources(m_pMedia);
    EXPECT_TRUE(Pending().empty());

    // A path that matches nothing stays pending, but is stored only while a connected folder
    // exists (there is none here).
    m_recent->LoadResourceFilesFromString(Path("Media/gone.jpg") + ";");
    m_recent->UpdateResources(m_pMedia);
    EXPECT_EQ(Pending().size(), 1u);
    CString text;
    m_recent->SaveResourceFilesToString(text);
    EXPECT_EQ(text.Find("gone.jpg"), -1);
}

TEST_F(ShelfParasiteNodeTest, RecentListsAnItemOnceWhileSearchResultsListItTwice)
{
    EXPECT_TRUE(m_recent->AddResourceItem(m_pA));
    // The recent node answers false for an item that it lists already, and its list stays as it
    // was.
    EXPECT_FALSE(m_recent->AddResourceItem(m_pA));
    EXPECT_EQ(m_recent->GetResourceList().size(), 1u);

    auto* pSearch = new CShelfSearchNode;
    pSearch->Initialize(&m_pom, "CShelfSearchNode", ID_NULL_OBJECT);
    EXPECT_TRUE(pSearch->AddResourceItem(m_pA));
    EXPECT_TRUE(pSearch->AddResourceItem(m_pA));
    EXPECT_TRUE(pSearch->AddResourceItem(m_pB));
    EXPECT_EQ(pSearch->GetResourceList().size(), 3u);
    EXPECT_EQ(pSearch->GetFoundText(), " (3 found)");

    // Deleting the list nodes leaves the items with their owner.
    pSearch->Delete();
    m_recent->Delete();
    EXPECT_EQ(m_pMedia->GetResourceList().size(), 2u);
}

// A search result in a standard category is only taken off the results; its file stays.
TEST_F(ShelfParasiteNodeTest, RemovingASearchResultAsksItsOwner)
{
    auto* pSearch = new CShelfSearchNode;
    pSearch->Initialize(&m_pom, "CShelfSearchNode", ID_NULL_OBJECT);
    pSearch->AddResourceItem(m_pA);
    // The owner gives the item up as well: Media lists only m_pB afterwards. The object itself
    // survives the call, which is why the test deletes it at the end.
    EXPECT_TRUE(pSearch->RemoveResourceItem(m_pA));
    EXPECT_TRUE(pSearch->GetResourceList().empty());
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/Media/a.jpg"));
    EXPECT_EQ(m_pMedia->GetResourceList(), ResourceItemList{m_pB});
    m_pA->Delete();
}

TEST_F(ShelfParasiteNodeTest, TheFixedNodesKeepTheirIds)
{
    GUID recent{};
    CLSIDFromString(u"{5E62022B-5AB2-4702-81A7-4C18A5F2E78C}", &recent);
    // CreateObjectId needs no table, so a temporary node that was never initialized is enough.
    EXPECT_EQ(CShelfRecentNode().CreateObjectId(), recent);
    GUID search{};
    CLSIDFromString(u"{2BBBE823-85EC-4A1A-98CC-A08CD2B40146}", &search);
    EXPECT_EQ(CShelfSearchNode().CreateObjectId(), search);
}

} // namespace
