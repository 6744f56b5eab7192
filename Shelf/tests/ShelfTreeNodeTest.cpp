/*
 * Tests the catalogue's categories against real folders: which files a scan admits, how subfolders
 * and folder links become child nodes, and how user categories are created, renamed and deleted
 * together with their folders. The tests mostly lay out files with Write, build nodes over them
 * with Node, Make or LoadDirectory, and then compare the nodes and the disk. A category keeps the
 * reason for a failure until TakeFailure fetches it, so two tests count message boxes through a
 * hook and expect none. The last test runs the tree window over the sample catalogue.
 */
#include "ShelfFixture.h"

#include <Shelf/ShelfTreeCtrl.h>

#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using shelftest::ShelfFixture;
namespace fs = std::filesystem;

class ShelfTreeNodeTest : public ShelfFixture
{
protected:
    std::vector<std::string> Files(CShelfTreeNode* pNode)
    {
        std::vector<std::string> names;
        for (CResourceItem* pItem : pNode->GetResourceList())
            names.push_back(std::string(pItem->GetResourceFile()));
        // Sorted because the order in which a folder yields its files is not specified.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Exposes the scan, which the window runs through SetBaseFolder.
class ScanningNode : public CShelfTreeNode
{
public:
    using CShelfTreeNode::UpdateContent;
};

TEST_F(ShelfTreeNodeTest, TheExtensionListAdmitsFilesByTheirLowerCaseExtension)
{
    // The extension is put in lower case and then looked for anywhere in the list text: "Sea.JPG"
    // gives ".jpg", which is found, and ".jp" is found inside ".jpg". A name without an extension
    // is refused, unless the list is "*.*", which admits everything.
    const struct
    {
        const char* list;
        const char* file;
        bool valid;
    } cases[] = {
        {".bmp;.jpg", "Sea.JPG", true},  {".bmp;.jpg", "Sea.ini", false},
        {".bmp;.jpg", "Sea.txt", false}, {".bmp;.jpg", "Sea", false},
        {".jpg;.png", "odd.jp", true}, // a plain substring test
        {"*.*", "anything.xyz", true},   {"*.*", "README", true},
    };
    CShelfTreeNode node;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.file);
        node.SetValidFileExtentions(c.list);
        EXPECT_EQ(node.IsValidFile(c.file), c.valid);
    }
}

TEST_F(ShelfTreeNodeTest, ScanningAFolderListsEachAdmittedFileOnceWithItsKind)
{
    Write("Media/Sea.JPG");
    Write("Media/Sea.ini", "[General]\nDescription=Beach\n");
    Write("Media/song.mp3");
    Write("Media/Sub/Deep.png");
    // The folder's own settings supply both the node's name and its extension list. The list is
    // stored in lower case, so ".JPG" admits Sea.JPG as ".jpg", while the two ini files and
    // Deep.png stay out.
    Write("Media/shelf.ini", "[Settings]\nName=Holiday\nValidExtensions=.JPG;.mp3\n");
    auto* pNode = new ScanningNode; // the table owns it
    pNode->Initialize(&m_pom, "CShelfTreeNode", ID_NULL_OBJECT);
    // With true the folder is listed at once, after its settings have been read.
    pNode->SetBaseFolder((m_dir + "/Media").c_str(), true);
    EXPECT_EQ(pNode->GetNodeName(), "Holiday");
    EXPECT_EQ(pNode->GetValidFileExtentions(), ".jpg;.mp3");
    EXPECT_EQ(Files(pNode), (std::vector<std::string>{"Sea.JPG", "song.mp3"}));
    // A second scan must recognise the items it already has instead of adding them again.
    pNode->UpdateContent();
    EXPECT_EQ(Files(pNode).size(), 2u);

    // The second argument says whether to search the child nodes too, the third whether to compare
    // the bare file name instead of the whole path. Case is ignored either way.
    CResourceItem* pSea = pNode->FindResourceByFileName("sea.jpg", false, true);
    ASSERT_NE(pSea, nullptr);
    EXPECT_NE(dynamic_cast<CImageResourceItem*>(pSea), nullptr);
    EXPECT_EQ(pSea->GetDescription(), "Beach");
    // The factory has no type for mp3, so the file becomes an item of the unknown kind. Here the
    // whole path is compared, and "MEDIA" still matches "Media".
    EXPECT_NE(dynamic_cast<CUnknownResourceItem*>(
                  pNode->FindResourceByFileName((m_dir + "/MEDIA/song.mp3").c_str(), false, false)),
              nullptr);
    pNode->Delete();
}

TEST_F(ShelfTreeNodeTest, LoadingAFolderMakesANodePerSubfolderAndFindsItemsBelow)
{
    Write("Std/Animals/Cats/Tom.jpg");
    Write("Std/Animals/Dog.png");
    Write("Std/Plants/shelf.ini", "[Settings]\nName=Green things\n");
    CShelfTreeNode* pRoot = Node("Std");
    pRoot->LoadDirectory((m_dir + "/Std").c_str(), true, "CShelfTreeNode");
    std::vector<std::string> names;
    for (CArborNode* pChild : pRoot->GetChildList())
        names.push_back(std::string(pChild->GetNodeName()));
    std::sort(names.begin(), names.end());
    // Plants appears under the name from its shelf.ini. Cats is missing because it is a child of
    // Animals, not of the root.
    EXPECT_EQ(names, (std::vector<std::string>{"Animals", "Green things"}));
    CResourceItem* pTom = pRoot->FindResourceByFileName("tom.JPG", true, true);
    ASSERT_NE(pTom, nullptr);
    EXPECT_EQ(pTom->GetResource(), (m_dir + "/Std/Animals/Cats/Tom.jpg").c_str());
    // Without the search below, the root finds nothing, since Tom.jpg lies two levels down.
    EXPECT_EQ(pRoot->FindResourceByFileName("tom.jpg", false, true), nullptr);

    // Deleting the root deletes its nodes and their items with it.
    const int before = m_pom.Size();
    // The nodes Std, Animals, Cats and Plants and the items Tom and Dog already make six objects.
    EXPECT_GT(before, 5);
    pRoot->Delete();
    EXPECT_EQ(m_pom.Size(), 0);
}

TEST_F(ShelfTreeNodeTest, FolderLinksAreFollowedOnlyWhereTheyLeadSomewhereNew)
{
    Write("Std/A/B/Tom.jpg");
    Write("Std/X/x.jpg");
    Write("Std/Y/y.jpg");
    Write("Elsewhere/Far/far.jpg");
    // The links root and up lead back to a folder above them, toY and toX lead into each other's
    // folder, far leaves the tree, and dangling has no target. Only far, toY and toX are to become
    // nodes.
    fs::create_directory_symlink(m_dir + "/Std", m_dir + "/Std/A/root");
    // A relative target is resolved from the folder that holds the link, so ".." inside A/B means
    // A.
    fs::create_directory_symlink("..", m_dir + "/Std/A/B/up");
    fs::create_directory_symlink("../Y", m_dir + "/Std/X/toY");
    fs::create_directory_symlink("../X", m_dir + "/Std/Y/toX");
    fs::create_directory_symlink(m_dir + "/Elsewhere", m_dir + "/Std/A/far");
    fs::create_directory_symlink(m_dir + "/nowhere", m_dir + "/Std/A/dangling");

    CShelfTreeNode* pRoot = Node("Std");
    pRoot->LoadDirectory((m_dir + "/Std").c_str(), true, "CShelfTreeNode");
    std::vector<std::string> paths;
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    const std::function<void(CArborNode*, const std::string&)> walk = [&](CArborNode* pNode,
                                                                          const std::string& at) {
        for (CArborNode* pChild : pNode->GetChildList()) {
            const std::string path = at + "/" + std::string(pChild->GetNodeName());
            paths.push_back(path);
            walk(pChild, path);
        }
    };
    // A folder may appear more than once: Y is listed both as /Y and as /X/toY. What is refused is
    // a folder that is already on the way down from the root, so /X/toY gets no child toX, which
    // would be X again.
    walk(pRoot, "");
    std::sort(paths.begin(), paths.end());
    // Each mutual link is followed once, from the side walked first; then it leads back.
    EXPECT_EQ(paths, (std::vector<std::string>{"/A", "/A/B", "/A/far", "/A/far/Far", "/X", "/X/toY",
                                               "/Y", "/Y/toX"}));
    EXPECT_NE(pRoot->FindResourceByFileName("far.jpg", true, true), nullptr);
    pRoot->Delete();
}

TEST_F(ShelfTreeNodeTest, AnEmptyFolderLoadsNothing)
{
    CShelfTreeNode* pRoot = Node("Std");
    pRoot->LoadDirectory("", true, "CShelfTreeNode");
    EXPECT_TRUE(pRoot->GetChildList().empty());
    pRoot->Delete();
}

TEST_F(ShelfTreeNodeTest, UserCategoriesComeBeforeStandardOnesAmongSiblings)
{
    // pA gets the later name, so the order of creation cannot pass for the order by name.
    CShelfTreeNode* pA = Node("b-standard");
    CShelfTreeNode* pB = Node("a-standard");
    auto* pUser = Make<CShelfUserNode>("CShelfUserNode");
    // The kind is compared before the name: the user node comes first although it was given
    // neither a name nor a folder. Two standard nodes are then ordered by name.
    EXPECT_TRUE(CShelfTreeNode::CompareNodes(pUser, pB));
    EXPECT_TRUE(CShelfTreeNode::CompareNodes(pB, pA));
    EXPECT_FALSE(CShelfTreeNode::CompareNodes(pA, pUser));
}

TEST_F(ShelfTreeNodeTest, ANewCategoryTakesTheNextFreeNumber)
{
    fs::create_directories(m_dir + "/Area/New Category");
    fs::create_directories(m_dir + "/Area/New Category (1)");
    auto* pNode = Make<CShelfUserNode>("CShelfUserNode");
    // "New Category" and "New Category (1)" exist, so the first free number is 2, and the node
    // takes its name from the folder it made. The doubled slash in the argument must not survive
    // in the stored path.
    ASSERT_TRUE(pNode->CreateNewCategory((m_dir + "//Area/New Category").c_str()));
    EXPECT_EQ(pNode->GetBaseFolder(), (m_dir + "/Area/New Category (2)").c_str());
    EXPECT_EQ(pNode->GetNodeName(), "New Category (2)");
    EXPECT_TRUE(fs::is_directory(m_dir + "/Area/New Category (2)"));

    auto* pOther = Make<CShelfUserNode>("CShelfUserNode");
    // Only the last folder of the path is created; when its parent does not exist, the call fails.
    EXPECT_FALSE(pOther->CreateNewCategory((m_dir + "/Missing/Deeper/Cat").c_str()));
}

TEST_F(ShelfTreeNodeTest, RenamingAUserCategoryMovesItsFolderAndItsSubcategories)
{
    Write("Area/Old/Sub/a.jpg");
    auto* pArea = static_cast<CShelfUserNode*>(Node("Area", "CShelfUserNode"));
    auto* pOld = static_cast<CShelfUserNode*>(Node("Area/Old", "CShelfUserNode"));
    auto* pSub = static_cast<CShelfUserNode*>(Node("Area/Old/Sub", "CShelfUserNode"));
    pArea->AddChild(pOld);
    pOld->AddChild(pSub);
    // The base version sets just the name and leaves the disk alone. The override called next is
    // the one that moves the folder.
    pOld->CArborNode::SetNodeName("Old");
    pOld->SetNodeName("New");
    EXPECT_EQ(pOld->GetNodeName(), "New");
    EXPECT_EQ(pOld->GetBaseFolder(), (m_dir + "/Area/New").c_str());
    // Each subcategory stores its full path, so a rename has to correct the paths of the nodes
    // below as well.
    EXPECT_EQ(pSub->GetBaseFolder(), (m_dir + "/Area/New/Sub").c_str());
    EXPECT_TRUE(fs::exists(m_dir + "/Area/New/Sub/a.jpg"));

    // A taken name, or one that would move the folder elsewhere, changes nothing.
    Write("Area/Taken/x.jpg");
    // With this folder in place, a move to "../Outside/Moved" could succeed on the disk, so the
    // name itself has to be refused.
    Write("Outside/keep.txt");
    for (const char* name : {"Taken", "../Outside/Moved", "", ".."}) {
        SCOPED_TRACE(name);
        pOld->SetNodeName(name);
        // Every refused name leaves the node as it was, so each round starts from the same state.
        EXPECT_EQ(pOld->GetNodeName(), "New");
        EXPECT_EQ(pOld->GetBaseFolder(), (m_dir + "/Area/New").c_str());
        EXPECT_TRUE(fs::exists(m_dir + "/Area/New/Sub/a.jpg"));
    }
}

TEST_F(ShelfTreeNodeTest, ARenameOfAReadOnlyCategoryKeepsWhyForItsWindowAndShowsNothing)
{
    Write("Area/Cat/a.jpg");
    auto* pArea = static_cast<CShelfUserNode*>(Node("Area", "CShelfUserNode"));
    auto* pCat = static_cast<CShelfUserNode*>(Node("Area/Cat", "CShelfUserNode"));
    pArea->AddChild(pCat);
    const std::string folder = m_dir + "/Area/Cat";
    // Taking the write permission from the folder is what makes the category read-only.
    fs::permissions(folder,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    int nBoxes = 0;
    // Counts each box and answers it at once, so an unexpected one fails the test instead of
    // blocking it.
    platform::SetMessageBoxHook([&nBoxes](HWND, const char*, const char*, UINT) {
        ++nBoxes;
        return IDOK;
    });

    pCat->ActivateEditPopup();
    // The hook refers to the local nBoxes and must be gone before the test returns.
    platform::SetMessageBoxHook(nullptr);
    // Without write permission on the folder, TearDown could not remove the file inside it.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(nBoxes, 0);
    EXPECT_EQ(std::string(pCat->TakeFailure()), "Read Only");
    // TakeFailure hands the text over and clears it, so a second call returns an empty string.
    EXPECT_TRUE(pCat->TakeFailure().IsEmpty());
}

TEST_F(ShelfTreeNodeTest, DeletingACategoryRemovesOnlyItsOwnFolder)
{
    Write("Area/Cat/a.jpg");
    Write("Area/Cat/Inner/b.jpg");
    // "Cats" begins with "Cat", so this file would be lost if folders were matched by the start of
    // their path.
    Write("Area/Cats/c.jpg");
    auto* pCat = static_cast<CShelfUserNode*>(Node("Area/Cat", "CShelfUserNode"));
    ASSERT_TRUE(pCat->DeleteCategory());
    EXPECT_FALSE(fs::exists(m_dir + "/Area/Cat"));
    EXPECT_TRUE(fs::exists(m_dir + "/Area/Cats/c.jpg"));
    // The node has deleted itself along with its items, so pCat must not be used from here on.
    EXPECT_EQ(m_pom.Size(), 0);

    // A category without a base folder has nothing to delete and must report failure.
    auto* pEmpty = Make<CShelfUserNode>("CShelfUserNode");
    EXPECT_FALSE(pEmpty->DeleteCategory());
}

TEST_F(ShelfTreeNodeTest, RemovingAUserItemDeletesItsFileAndSideFile)
{
    Write("Area/Cat/a.jpg");
    Write("Area/Cat/a.ini", "[General]\nDescription=A\n");
    Write("Area/Cat/a.png");
    auto* pCat = static_cast<CShelfUserNode*>(Node("Area/Cat", "CShelfUserNode"));
    // The extension list has to be set before the folder is listed. Node has already set the same
    // folder without listing it, so the path is cleared and set again, this time with true. Only
    // a.jpg passes the list.
    pCat->SetValidFileExtentions(".jpg");
    pCat->SetBaseFolder("", false);
    pCat->SetBaseFolder((m_dir + "/Area/Cat").c_str(), true);
    ASSERT_EQ(pCat->GetResourceList().size(), 1u);
    CResourceItem* pItem = pCat->GetResourceList().front();
    // The side file a.ini goes with the picture, but a.png stays although it shares the name
    // before the dot.
    EXPECT_TRUE(pCat->RemoveResourceItem(pItem));
    EXPECT_FALSE(fs::exists(m_dir + "/Area/Cat/a.jpg"));
    EXPECT_FALSE(fs::exists(m_dir + "/Area/Cat/a.ini"));
    EXPECT_TRUE(fs::exists(m_dir + "/Area/Cat/a.png"));
    // The item stays listed until the caller deletes it; a second removal finds no file.
    EXPECT_EQ(pCat->GetResourceList().size(), 1u);
    EXPECT_TRUE(pCat->RemoveResourceItem(pItem));
    // This call ends the item's life, so pItem is not to be used after it.
    EXPECT_TRUE(pCat->DeleteResourceItem(pItem));
    EXPECT_TRUE(pCat->GetResourceList().empty());
}

TEST_F(ShelfTreeNodeTest, AUserItemWhoseFileCannotBeDeletedSaysWhyToItsCaller)
{
    Write("Area/Cat/a.jpg");
    auto* pCat = static_cast<CShelfUserNode*>(Node("Area/Cat", "CShelfUserNode"));
    pCat->SetValidFileExtentions(".jpg");
    pCat->SetBaseFolder("", false);
    pCat->SetBaseFolder((m_dir + "/Area/Cat").c_str(), true);
    ASSERT_EQ(pCat->GetResourceList().size(), 1u);
    const std::string file = m_dir + "/Area/Cat/a.jpg";
    // On POSIX systems the permissions of the folder decide whether a file can be deleted, so the
    // refusal expected here rests on the file's own permissions being looked at.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int nBoxes = 0;
    platform::SetMessageBoxHook([&nBoxes](HWND, const char*, const char*, UINT) {
        ++nBoxes;
        return IDOK;
    });

    EXPECT_FALSE(pCat->RemoveResourceItem(pCat->GetResourceList().front()));
    platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(nBoxes, 0);
    EXPECT_TRUE(fs::exists(file));
    // The text names just the file, without its folder.
    EXPECT_EQ(std::string(pCat->TakeFailure()), "Cannot delete a.jpg. Access denied.");
    EXPECT_TRUE(pCat->TakeFailure().IsEmpty());
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ShelfTreeNodeTest, AStandardCategoryRefusesAnItemOfTheSamePathTwice)
{
    Write("Media/a.jpg");
    CShelfTreeNode* pNode = Node("Media");
    auto* pFirst = Make<CImageResourceItem>("shelf.jpg");
    auto* pSecond = Make<CImageResourceItem>("shelf.jpg");
    pFirst->SetResource((m_dir + "/Media/a.jpg").c_str());
    pSecond->SetResource((m_dir + "/Media/a.jpg").c_str());
    EXPECT_TRUE(pNode->AddResourceItem(pFirst));
    EXPECT_FALSE(pNode->AddResourceItem(pSecond));
    // A refused item gets no owner, so nobody else deletes it; the test does so itself. For the
    // same reason DeleteResourceItem answers false for it.
    EXPECT_EQ(pSecond->GetOwner(), nullptr);
    EXPECT_FALSE(pNode->DeleteResourceItem(pSecond));
    pSecond->Delete();
    EXPECT_TRUE(pNode->DeleteResourceItem(pFirst));
    EXPECT_TRUE(pNode->GetResourceList().empty());
}

// The installation's catalogue, as the window builds it on first use.
TEST_F(ShelfTreeNodeTest, TheTreeShowsTheStandardCatalogueAndFindsItsPictures)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE, 0, 0,
                                200, 300, nullptr, nullptr));
    auto* pTree = new CShelfTreeCtrl;
    ASSERT_TRUE(pTree->CListBox::Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE
                                            | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                        CRect(0, 0, 200, 300), &parent, 39321));
    pTree->Initialize(&m_pom, "CShelfTreeCtrl", ID_NULL_OBJECT);
    pTree->LoadDirectory(SHELF_TEST_CATALOGUE, true, "CShelfTreeNode");
    // The rows are filled from the children in their current order, so sorting has to come before
    // UpdateList. Row 1 is then "Shapes".
    pTree->SortChildren(&CShelfTreeNode::CompareNodes);
    int row = 0;
    pTree->UpdateList(row);
    std::vector<std::string> names;
    for (CArborNode* pChild : pTree->GetChildList())
        names.push_back(std::string(pChild->GetNodeName()));
    EXPECT_EQ(names, (std::vector<std::string>{"Arrows", "Shapes", "Weather"}));
    // With no row selected the result is null, so callers have to check it.
    EXPECT_EQ(pTree->GetSelectedNode(), nullptr);
    pTree->SetCurSel(1);
    ASSERT_NE(pTree->GetSelectedNode(), nullptr);
    EXPECT_EQ(pTree->GetSelectedNode()->GetNodeName(), "Shapes");
    EXPECT_EQ(pTree->GetSelectedNode()->GetResourceList().size(), 5u);

    CResourceItem* pSun = pTree->FindResourceByFileName("SUN.png", true, true);
    ASSERT_NE(pSun, nullptr);
    EXPECT_EQ(pSun->GetDescription(), "Sun");
    EXPECT_EQ(pSun->GetKeywords(), "sun, sunny, clear");
    EXPECT_EQ(pTree->FindResourceByFileName("missing.png", true, true), nullptr);
    EXPECT_EQ(pTree->GetMinWidth(), 20);
    pTree->Invalidate();
    pTree->UpdateWindow();
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(pTree->GetSafeHwnd(), "ShelfTree.png"));

    // The window goes before its object, and the child before the parent. The tree is deleted by
    // hand while the table m_pom, in which it was initialized, still exists.
    pTree->DestroyWindow();
    delete pTree;
    parent.DestroyWindow();
}

} // namespace
