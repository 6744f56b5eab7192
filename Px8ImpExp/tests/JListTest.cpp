/*
 * Checks two linked lists of the pravex namespace: where elements land, which hooks run and what
 * the calls return. The elements append a sign to a shared string from their hooks, so one
 * comparison covers which hooks ran and in what order. The last test uses a pravex list together
 * with the picture library's global list of the same name, which needs both headers to compile
 * side by side.
 */
#include <Pictor/JList.h>
#include <Px8ImpExp/JDList.h>
#include <Px8ImpExp/JList.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jlist_test {

// Records every hook with what the element saw of its links and of the list at that moment.
struct Node : pravex::JDListElement<Node>
{
    explicit Node(char name, std::string* pLog)
        : m_name(name)
        , m_pLog(pLog)
    {}
    void InsertHook(pravex::JDList<Node>*) override { *m_pLog += std::string("+") + m_name; }
    void UnLinkHook(pravex::JDList<Node>*) override { *m_pLog += std::string("-") + m_name; }
    int DeleteHook(pravex::JDList<Node>* pList) override
    {
        *m_pLog += std::string("x") + m_name;
        // Detached before the hook: no next link, and the new head has no previous one.
        EXPECT_EQ(m_pNext, nullptr);
        // Deleting the last element leaves no head, so the check on a new head is skipped then.
        if (pList->GetHead()) {
            EXPECT_EQ(pList->GetHead()->m_pPrev, nullptr);
        }
        return 1;
    }

    char m_name;
    std::string* m_pLog;
};

std::string Names(const pravex::JDList<Node>& list)
{
    std::string names;
    for (Node* p = list.GetHead(); p; p = p->m_pNext)
        names += p->m_name;
    // Walks the previous links and puts each name in front, so both strings read head to tail and
    // differ if the two link directions disagree.
    std::string backwards;
    for (Node* p = list.GetTail(); p; p = p->m_pPrev)
        backwards.insert(backwards.begin(), p->m_name);
    EXPECT_EQ(names, backwards);
    return names;
}

TEST(JDList, InsertsUnlinksAndDeletesThroughTheHooks)
{
    std::string log;
    Node a('a', &log), b('b', &log), c('c', &log);
    pravex::JDList<Node> list;
    list.Insert(nullptr, &b);
    EXPECT_EQ(list.GetHead(), &b);
    EXPECT_EQ(list.GetTail(), &b);
    list.AddLast(&c);
    list.Insert(&b, &a); // between two
    EXPECT_EQ(Names(list), "bac");
    EXPECT_EQ(log, "+b+c+a");

    list.UnLink(&a);
    EXPECT_EQ(Names(list), "bc");
    EXPECT_EQ(a.m_pPrev, &b); // the list leaves the element's links alone
    EXPECT_FALSE(list.IsInList(&a));
    list.AddFirst(&a);
    // Drops the signs of the two steps above, so the next comparison shows DeleteAll alone: delete
    // hooks from head to tail and no unlink hook.
    log.clear();
    list.DeleteAll();
    EXPECT_EQ(log, "xaxbxc");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(list.DeleteFirst(), 0);
    EXPECT_EQ(list.DeleteElement(nullptr), 0);
    EXPECT_EQ(log, "xaxbxc");
}

struct Link : pravex::JListElement<Link>
{
    explicit Link(std::string* pLog)
        : m_pLog(pLog)
    {}
    void UnLinkHook(pravex::JList<Link>*) override { *m_pLog += "-"; }
    int DeleteHook(pravex::JList<Link>*) override
    {
        *m_pLog += "x";
        // A value other than 0 and 1 lets the test see that DeleteLast hands back this very
        // result.
        return 7;
    }
    std::string* m_pLog;
};

TEST(JList, UnlinkingAStrangerDoesNothing)
{
    std::string log;
    Link first(&log), second(&log), stranger(&log);
    pravex::JList<Link> list;
    list.AddLast(&first);
    list.AddLast(&second);
    list.UnLink(&stranger);
    EXPECT_EQ(log, "");
    EXPECT_EQ(list.DeleteElement(&stranger), 0);
    EXPECT_EQ(list.DeleteLast(), 7);
    EXPECT_EQ(list.GetTail(), &first);
    list.UnLinkAll();
    EXPECT_EQ(log, "x-");
    EXPECT_TRUE(list.IsEmpty());
}

// The picture library's list of the same name lives beside this one.
struct PictureItem : JListElement<PictureItem>
{
    void OnDelete() override {}
};

TEST(JList, LivesBesideThePictureLibrarysList)
{
    PictureItem item;
    // The unqualified name is the picture library's list; the other one needs its namespace
    // spelled out.
    JList<PictureItem> pictures;
    pictures.Append(&item);
    std::string log;
    Link link(&log);
    pravex::JList<Link> links(&link);
    EXPECT_EQ(pictures.GetHead(), &item);
    EXPECT_EQ(links.GetHead(), &link);
    links.UnLinkAll();
}

} // namespace jlist_test
