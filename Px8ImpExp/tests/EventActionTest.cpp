// Events and action lists: how they are made, found, prepared, and kept in both stored forms.

#include "PresentationFixture.h"

#include <Px8ImpExp/Action.h>
#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Reference.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// {7E57AC70-0001-4000-8000-00000000A001}
constexpr GUID kEventTestPlugId = {
    0x7E57AC70, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x01}};
constexpr GUID kEventTestClickId = {
    0x7E57E000, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x01}};
constexpr GUID kEventTestEnterId = {
    0x7E57E000, 0x0002, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x02}};

/// An action kind of the tests: a number of its own in a plug record of version 3.
class CEventTestAction : public CAction
{
public:
    BEGIN_COM_MAP(CEventTestAction)
    END_COM_MAP()
    static const char* _GetType() { return "EventTestAction"; }

    GUID GetClassIDM7Plug() override { return kEventTestPlugId; }
    WORD GetVersionPlug() override { return 3; }
    int SaveM7Plug(CJOutStream* pStream) override
    {
        CJOutStreamWrapper(pStream) << m_value;
        return 1;
    }
    int LoadM7Plug(CJInStream* pStream, WORD version) override
    {
        m_plugVersion = version;
        CJInStreamWrapper(pStream) >> m_value;
        return 1;
    }
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return CAction::Save(pStorage, bDeep) && pStorage->Save("Value", LONG{m_value});
    }
    bool Load(CStorage* pStorage) override
    {
        LONG value = 0;
        if (!CAction::Load(pStorage) || !pStorage->Load("Value", value))
            return false;
        m_value = value;
        return true;
    }
    int m_value = 0;
    WORD m_plugVersion = 0;
};

/// Stands in for the kind whose record carries the null id and no data.
class CEventTestNullIdAction : public CAction
{
public:
    BEGIN_COM_MAP(CEventTestNullIdAction)
    END_COM_MAP()
    static const char* _GetType() { return "MsgBoxAction"; }
    int SaveM7Plug(CJOutStream*) override { return 1; }
    int LoadM7Plug(CJInStream*, WORD) override { return 1; }
};

class EventActionTest : public px8test::PresentationTest
{
protected:
    EventActionTest()
    {
        m_factory.RegisterComFactoryClass<CEventList>(GUID{});
        m_factory.RegisterComFactoryClass<CPx8Event>(GUID{});
        m_factory.RegisterComFactoryClass<CActionList>(GUID{});
        m_factory.RegisterComFactoryClass<CEventTestAction>(kEventTestPlugId);
        m_factory.RegisterComFactoryClass<CEventTestNullIdAction>(GUID{});
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("events.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
    }
    ~EventActionTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    CPOM* POM() { return m_pDocument->GetPOM(); }
    CEventTestAction* AddAction(CPx8Event* pEvent, int value, const char* pszName = "")
    {
        auto* pAction = dynamic_cast<CEventTestAction*>(pEvent->CreateAction("EventTestAction"));
        EXPECT_NE(pAction, nullptr);
        if (pAction) {
            pAction->m_value = value;
            pAction->SetName(pszName, 1);
        }
        return pAction;
    }
    /// The object's record, header included, without the stream's leading mark.
    static std::vector<BYTE> Record(CJPersist* pObject)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    static int Load(CJPersist* pObject, std::vector<BYTE> block)
    {
        // The stream takes a leading 0 for an uncompressed block.
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObject(pObject);
    }
    template <class T> T* Make(const char* pszType)
    {
        return POM()->CreateTypedObject<T>(pszType, CPOM::CreateObjectId());
    }
    /// The values of the test actions of a list, in order.
    static std::string Values(CActionList* pList)
    {
        std::string values;
        for (CPersistentListElement* p = pList ? pList->GetHead() : nullptr; p;
             p = p->GetNextElement()) {
            auto* pAction = dynamic_cast<CEventTestAction*>(p);
            values += pAction ? std::to_string(pAction->m_value) + " " : "? ";
        }
        return values;
    }
    static int Count(CPersistentList* pList) { return pList ? pList->GetCount() : -1; }

    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
};

TEST_F(EventActionTest, AnEventIdIsMadeOnceAndFoundByAllItsBytes)
{
    CEventList* pList = m_pBox->GetEventList(0);
    ASSERT_NE(pList, nullptr); // whatever the argument
    EXPECT_EQ(Count(pList), 0);
    EXPECT_EQ(m_pBox->GetEventList(1), pList);

    CPx8Event* pClick = m_pBox->CreateEventA(kEventTestClickId);
    ASSERT_NE(pClick, nullptr);
    EXPECT_EQ(m_pBox->CreateEventA(kEventTestClickId), pClick);
    CPx8Event* pEnter = pList->CreateEventA(kEventTestEnterId);
    EXPECT_NE(pEnter, pClick);
    EXPECT_EQ(Count(pList), 2);
    EXPECT_EQ(pList->GetEvent(kEventTestEnterId), pEnter);
    GUID almost = kEventTestEnterId;
    almost.Data4[7] ^= 1;
    EXPECT_EQ(pList->GetEvent(almost), nullptr);
    EXPECT_EQ(pClick->GetEventList(), pList);
    EXPECT_EQ(pClick->GetEvent(), pClick);
    EXPECT_EQ(pClick->GetPage(), m_pPage);
    EXPECT_EQ(pClick->GetObjectA(), m_pBox);
    EXPECT_EQ(pClick->IsExpanded(), 1);
    EXPECT_EQ(pClick->GetActions(false), nullptr);
}

TEST_F(EventActionTest, ActionsAreMadeOnlyOnAPageAndOnlyOfActionKinds)
{
    CPx8Event* pEvent = m_pBox->CreateEventA(kEventTestClickId);
    CEventTestAction* pFirst = AddAction(pEvent, 1, "Go");
    CEventTestAction* pSecond = AddAction(pEvent, 2, "Go");
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(Values(pEvent->GetActions(false)), "1 2 ");
    // Both named in the page's pool, so the second name is made unique.
    EXPECT_EQ(pFirst->GetNamePool(), static_cast<CNamePool*>(m_pPage));
    EXPECT_STRNE(pSecond->GetName(), "Go");
    // The question goes up to the page, which holds no action.
    EXPECT_EQ(pFirst->GetAction(), nullptr);
    EXPECT_EQ(pFirst->GetEvent(), pEvent);
    EXPECT_EQ(pFirst->GetObjectA(), m_pBox);
    EXPECT_EQ(pFirst->GetActionList(), pEvent->GetActions(false));
    EXPECT_FALSE(pFirst->IsResource());

    // A kind that is no action, and an unknown one, make nothing.
    EXPECT_EQ(pEvent->CreateAction("EventList"), nullptr);
    EXPECT_EQ(pEvent->CreateAction("NoSuchAction"), nullptr);
    EXPECT_EQ(Count(pEvent->GetActions(false)), 2);

    // An event no page holds makes no action and no list.
    CEventList* pLoose = Make<CEventList>("EventList");
    CPx8Event* pLooseEvent = pLoose->CreateEventA(kEventTestClickId);
    EXPECT_EQ(pLooseEvent->CreateAction("EventTestAction"), nullptr);
    EXPECT_EQ(pLooseEvent->GetActions(false), nullptr);
    // An action no page element holds answers for itself.
    auto* pAlone = Make<CEventTestAction>("EventTestAction");
    EXPECT_EQ(pAlone->GetAction(), pAlone);
    pAlone->Delete();
    pLoose->Delete();
}

TEST_F(EventActionTest, EventListRecordsKeepEveryEventAndTheirActions)
{
    CEventList* pList = m_pBox->GetEventList(1);
    CPx8Event* pClick = pList->CreateEventA(kEventTestClickId);
    AddAction(pClick, 7, "Seven");
    AddAction(pClick, 8);
    pList->CreateEventA(kEventTestEnterId); // no actions: just its closing byte
    const std::vector<BYTE> record = Record(pList);

    CEventList* pCopy = Make<CEventList>("EventList");
    pCopy->CreateEventA(kEventTestEnterId); // replaced by the load
    ASSERT_GT(Load(pCopy, record), 0);
    ASSERT_EQ(Count(pCopy), 2);
    CPx8Event* pClickCopy = pCopy->GetEvent(kEventTestClickId);
    ASSERT_NE(pClickCopy, nullptr);
    EXPECT_EQ(Values(pClickCopy->GetActions(false)), "7 8 ");
    auto* pSeven = dynamic_cast<CEventTestAction*>(pClickCopy->GetActions(false)->GetHead());
    EXPECT_STREQ(pSeven->GetName(), "Seven");
    EXPECT_EQ(pSeven->m_plugVersion, 3);
    EXPECT_EQ(pCopy->GetEvent(kEventTestEnterId)->GetActions(false), nullptr);
    EXPECT_EQ(Record(pCopy), record);

    // Two stored events with the null id stay two events with their own actions.
    CEventList* pNulls = Make<CEventList>("EventList");
    pNulls->SetOwner(m_pBox); // so its events reach the page
    m_pBox->RemoveChild(pNulls);
    AddAction(pNulls->CreateEventA(GUID{}), 1);
    CPx8Event* pSecond = Make<CPx8Event>("Event");
    pNulls->AddLast(pSecond);
    AddAction(pSecond, 2);
    ASSERT_EQ(Count(pNulls), 2);
    CEventList* pNullsCopy = Make<CEventList>("EventList");
    ASSERT_GT(Load(pNullsCopy, Record(pNulls)), 0);
    ASSERT_EQ(Count(pNullsCopy), 2);
    EXPECT_EQ(Values(dynamic_cast<CPx8Event*>(pNullsCopy->GetHead())->GetActions(false)), "1 ");
    EXPECT_EQ(Values(dynamic_cast<CPx8Event*>(pNullsCopy->GetTail())->GetActions(false)), "2 ");
    for (CEventList* p : {pCopy, pNulls, pNullsCopy})
        p->Delete();
}

TEST_F(EventActionTest, EventRecordsOfTheFirstVersionHaveNoExpandedByte)
{
    // Header (length, class id, version 1), one event with its id and no actions, the end.
    std::vector<BYTE> record(22);
    const GUID listId = Make<CEventList>("EventList")->GetClassID();
    const WORD version = 1;
    std::memcpy(record.data() + 4, &listId, 16);
    std::memcpy(record.data() + 20, &version, 2);
    record.push_back(1);
    const auto* pId = reinterpret_cast<const BYTE*>(&kEventTestEnterId);
    record.insert(record.end(), pId, pId + 16);
    record.push_back(0);
    record.push_back(0);
    const DWORD length = static_cast<DWORD>(record.size() - 22);
    std::memcpy(record.data(), &length, 4);

    CEventList* pList = Make<CEventList>("EventList");
    ASSERT_GT(Load(pList, record), 0);
    ASSERT_EQ(Count(pList), 1);
    CPx8Event* pEvent = pList->GetEvent(kEventTestEnterId);
    ASSERT_NE(pEvent, nullptr);
    EXPECT_EQ(pEvent->IsExpanded(), 1);

    // An empty list record is the closing byte alone, and loading it empties the list.
    CEventList* pEmpty = Make<CEventList>("EventList");
    const std::vector<BYTE> empty = Record(pEmpty);
    ASSERT_EQ(empty.size(), 23u); // the header and the closing byte
    EXPECT_EQ(empty.back(), 0);
    ASSERT_GT(Load(pList, empty), 0);
    EXPECT_EQ(Count(pList), 0);
    pList->Delete();
    pEmpty->Delete();
}

TEST_F(EventActionTest, ActionRecordsWrapTheirKindsRecord)
{
    CPx8Event* pEvent = m_pBox->CreateEventA(kEventTestClickId);
    CEventTestAction* pAction = AddAction(pEvent, 0x01020304, "Act");
    pAction->SetDescription("Hi");
    const std::vector<BYTE> record = Record(pAction);
    const std::vector<BYTE> expected = {
        // the outer header: length, the common action id, version 2
        0x28, 0, 0, 0, 0x80, 0xC5, 0x59, 0x89, 0xC1, 0xD5, 0xCF, 0x11, 0xA7, 0x99, 0x44, 0x45, 0x53,
        0x54, 0x00, 0x00, 2, 0,
        // description, the reserved word
        2, 0, 'H', 'i', 0, 0, 0, 0,
        // the kind's record: length 4, its id, version 3, its number
        4, 0, 0, 0, 0x70, 0xAC, 0x57, 0x7E, 0x01, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xA0, 0x01, 3, 0, 0x04, 0x03, 0x02, 0x01,
        // the name, no events
        3, 0, 'A', 'c', 't', 0};
    EXPECT_EQ(record, expected);

    // Events of the action's own follow as the event list's record.
    CPx8Event* pInner = pAction->CreateEventA(kEventTestEnterId);
    AddAction(pInner, 5);
    const std::vector<BYTE> withEvents = Record(pAction);
    EXPECT_EQ(withEvents[expected.size() - 1], 1);
    auto* pCopy = Make<CEventTestAction>("EventTestAction");
    ASSERT_GT(Load(pCopy, withEvents), 0);
    EXPECT_STREQ(pCopy->GetDescription().c_str(), "Hi");
    EXPECT_STREQ(pCopy->GetName(), "Act");
    EXPECT_EQ(pCopy->m_value, 0x01020304);
    ASSERT_NE(pCopy->PeekEventList(), nullptr);
    EXPECT_EQ(Values(pCopy->PeekEventList()->GetEvent(kEventTestEnterId)->GetActions(false)), "5 ");

    // The first version holds no name and no events.
    std::vector<BYTE> first(withEvents.begin(), withEvents.begin() + 30 + 26);
    first[20] = 1;
    const DWORD length = static_cast<DWORD>(first.size() - 22);
    std::memcpy(first.data(), &length, 4);
    auto* pOld = Make<CEventTestAction>("EventTestAction");
    pOld->SetName("Kept", 0);
    ASSERT_GT(Load(pOld, first), 0);
    EXPECT_EQ(pOld->m_value, 0x01020304);
    EXPECT_STREQ(pOld->GetName(), "Kept");
    EXPECT_EQ(pOld->PeekEventList(), nullptr);
    pCopy->Delete();
    pOld->Delete();
}

TEST_F(EventActionTest, ActionListRecordsMakeEachActionByItsKindsId)
{
    CPx8Event* pEvent = m_pBox->CreateEventA(kEventTestClickId);
    AddAction(pEvent, 1);
    AddAction(pEvent, 2);
    AddAction(pEvent, 3);
    CActionList* pList = pEvent->GetActions(false);
    std::vector<BYTE> record = Record(pList);

    // The second action's kind id is one no kind is registered under: it is passed over.
    const BYTE plugIdStart[] = {0x70, 0xAC, 0x57, 0x7E};
    auto at =
        std::search(record.begin(), record.end(), std::begin(plugIdStart), std::end(plugIdStart));
    at = std::search(at + 1, record.end(), std::begin(plugIdStart), std::end(plugIdStart));
    ASSERT_NE(at, record.end());
    *at ^= 0xFF;

    CActionList* pCopy = Make<CActionList>("ActionList");
    ASSERT_GT(Load(pCopy, record), 0);
    EXPECT_EQ(Values(pCopy), "1 3 ");

    // The kind that writes the null id and no data comes back as that kind.
    auto* pNull = Make<CEventTestNullIdAction>("MsgBoxAction");
    pList->AddLast(pNull);
    ASSERT_GT(Load(pCopy, Record(pList)), 0);
    EXPECT_EQ(Values(pCopy), "1 2 3 ? ");
    EXPECT_NE(dynamic_cast<CEventTestNullIdAction*>(pCopy->GetTail()), nullptr);

    // A list without actions is the header alone, and loading it empties the list.
    CActionList* pEmpty = Make<CActionList>("ActionList");
    const std::vector<BYTE> empty = Record(pEmpty);
    EXPECT_EQ(empty.size(), 22u);
    ASSERT_GT(Load(pCopy, empty), 0);
    EXPECT_EQ(Count(pCopy), 0);

    // A record cut inside an action fails the list and keeps the actions read before it.
    std::vector<BYTE> cut = Record(pList);
    cut.resize(cut.size() - 3);
    const DWORD length = static_cast<DWORD>(cut.size() - 22);
    std::memcpy(cut.data(), &length, 4);
    EXPECT_EQ(Load(pCopy, cut), 0);
    EXPECT_EQ(Values(pCopy).substr(0, 6), "1 2 3 ");
    pCopy->Delete();
    pEmpty->Delete();
}

TEST_F(EventActionTest, CreatingFromARecordNeedsAStreamATableAndAKnownKind)
{
    EXPECT_EQ(CAction::CreateM7Action(nullptr, POM()), nullptr);
    CPx8Event* pEvent = m_pBox->CreateEventA(kEventTestClickId);
    const std::vector<BYTE> block = Record(AddAction(pEvent, 4));
    // Peeking needs the stream inside an enclosing record, as lists read it.
    class CPeeker : public CJPersist
    {
    public:
        explicit CPeeker(CPOM* pPOM)
            : m_pPOM(pPOM)
        {}
        GUID GetClassID() override { return GUID{}; }
        WORD GetVersion() override { return 0; }
        int LoadM7(CJInStream* pStream, WORD) override
        {
            EXPECT_EQ(CAction::CreateM7Action(pStream, nullptr), nullptr);
            m_pMade = CAction::CreateM7Action(pStream, m_pPOM);
            return 1;
        }
        int SaveM7(CJOutStream*) override { return 0; }
        CPOM* m_pPOM;
        CAction* m_pMade = nullptr;
    } peeker(POM());
    std::vector<BYTE> wrapped(22);
    const DWORD length = static_cast<DWORD>(block.size());
    std::memcpy(wrapped.data(), &length, 4);
    wrapped.insert(wrapped.end(), block.begin(), block.end());
    ASSERT_GT(Load(&peeker, wrapped), 0);
    ASSERT_NE(dynamic_cast<CEventTestAction*>(peeker.m_pMade), nullptr);
    EXPECT_EQ(dynamic_cast<CEventTestAction*>(peeker.m_pMade)->m_value, 0); // made, not read
    peeker.m_pMade->Delete();
}

TEST_F(EventActionTest, EventsAndActionsComeBackWithTheirPage)
{
    CPx8Event* pClick = m_pBox->CreateEventA(kEventTestClickId);
    pClick->SetCommentOut(1);
    CEventTestAction* pAction = AddAction(pClick, 11, "Eleven");
    pAction->SetDescription("first");
    pAction->SetCommentOut(1);
    AddAction(pClick, 12);
    m_pBox->CreateEventA(kEventTestEnterId);
    const GUID pageId = Id("Page");
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();

    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("events.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    ASSERT_NE(m_pPage, nullptr);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pBox->PeekEventList(), nullptr);
    EXPECT_EQ(Count(pBox->PeekEventList()), 2);
    CPx8Event* pLoaded = pBox->PeekEventList()->GetEvent(kEventTestClickId);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->IsCommentedOut(), 1);
    EXPECT_EQ(Values(pLoaded->GetActions(false)), "11 12 ");
    auto* pFirst = dynamic_cast<CEventTestAction*>(pLoaded->GetActions(false)->GetHead());
    EXPECT_STREQ(pFirst->GetName(), "Eleven");
    EXPECT_STREQ(pFirst->GetDescription().c_str(), "first");
    EXPECT_EQ(pFirst->IsCommentedOut(), 1);
    EXPECT_EQ(pFirst->GetObjectA(), pBox);
    // A stored event without actions still has none.
    EXPECT_EQ(pBox->PeekEventList()->GetEvent(kEventTestEnterId)->GetActions(false), nullptr);
}

TEST_F(EventActionTest, PreparingGivesActionsThePagesPoolDownTheTree)
{
    CPx8Event* pEvent = m_pBox->CreateEventA(kEventTestClickId);
    CEventTestAction* pOuter = AddAction(pEvent, 1);
    CEventTestAction* pInner = AddAction(pOuter->CreateEventA(kEventTestEnterId), 2, "Inner");
    pInner->SetNamePool(nullptr);
    pOuter->SetNamePool(nullptr);
    px8test::CPageTreeTestView view(m_pDocument);
    m_pPage->PreparePage(&view);
    EXPECT_EQ(pOuter->GetNamePool(), static_cast<CNamePool*>(m_pPage));
    EXPECT_EQ(pInner->GetNamePool(), static_cast<CNamePool*>(m_pPage));
    EXPECT_STREQ(pInner->GetName(), ""); // a pool is joined without a name
    m_pPage->UnPreparePage(&view);
    // No player: starting an action does nothing.
    EXPECT_EQ(pOuter->Start(&view), 0);
}

TEST_F(EventActionTest, ThisObjectInAReferenceIsTheObjectTheActionBelongsTo)
{
    CEventTestAction* pAction = AddAction(m_pBox->CreateEventA(kEventTestClickId), 1);
    EXPECT_EQ(pAction->GetObjectFromRefWithVariableSupport(nullptr), nullptr);
    for (const char* pszName : {"@ThisObject", "@thisOBJECT"}) {
        SCOPED_TRACE(pszName);
        CReference* pRef = Make<CReference>("Reference");
        pRef->SetName(pszName);
        EXPECT_EQ(pAction->GetObjectFromRefWithVariableSupport(pRef), m_pBox);
        EXPECT_EQ(pAction->GetNamedObjectFromRefWithVariableSupport(pRef),
                  static_cast<CNamedObject*>(m_pBox));
        pRef->Delete();
    }
    // A reference that finds its object by its id gives that one.
    CLayoutObject* pOther = m_pPage->CreateObject("TestBox", "Other", nullptr);
    CReference* pRef = Make<CReference>("Reference");
    pRef->SetNamePool(m_pPage);
    pRef->SetName("Other");
    EXPECT_EQ(pAction->GetObjectFromRefWithVariableSupport(pRef), pOther);
    // A name that is neither an object nor a variable finds nothing.
    pRef->SetName("Nobody");
    EXPECT_EQ(pAction->GetObjectFromRefWithVariableSupport(pRef), nullptr);
    pRef->Delete();
}

} // namespace
