// Page-turn and exit actions: the velocity curves, the settings, and both stored forms.
#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/ExitAction.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/HideAction.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/NormalEffect.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Reference.h>
#include <Px8ImpExp/SetPropertyAction.h>
#include <Px8ImpExp/ShowAction.h>
#include <Px8ImpExp/StartAction.h>
#include <Px8ImpExp/VelocityGenerator.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr GUID kPageActionEventId = {
    0x3A91CFC2, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Samples each curve at five points and checks that choosing a kind takes two steps: a request,
// then the apply that puts it in force.
TEST(VelocityGeneratorTest, CurvesOfEachKind)
{
    const struct
    {
        // The curves are related, which helps when checking the numbers. Kind 2 is kind 1 turned
        // round: at 0.75 it gives 1 - 0.0763 = 0.9237. Kind 3 starts as kind 1 at half height: at
        // 0.25 it gives 0.2932 / 2 = 0.1466.
        unsigned short kind;
        double at[5]; // at 0, 0.25, 0.5, 0.75, 1
    } cases[] = {
        {0, {0, 0.25, 0.5, 0.75, 1}},
        {1, {3.2e-7, 0.0763, 0.2932, 0.6175, 1}},
        {2, {0, 0.3825, 0.7068, 0.9237, 0.99999968}},
        {3, {1.6e-7, 0.1466, 0.5, 0.8534, 0.99999984}},
    };
    for (const auto& c : cases) {
        CVelocityGenerator velocity;
        velocity.SetVelocityType(c.kind);
        EXPECT_EQ(velocity.GetVelocityType(), 0); // requested only
        velocity.ApplyVelocityType();
        EXPECT_EQ(velocity.GetVelocityType(), c.kind);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(velocity(i * 0.25), c.at[i], 1e-4 + (i % 4 == 0) * 1e-7)
                << "kind " << c.kind << " at " << i * 0.25;
    }
    // An unknown kind keeps the curve it had and is the kind saved.
    CVelocityGenerator velocity;
    velocity.SetVelocityType(2);
    velocity.ApplyVelocityType();
    velocity.SetVelocityType(7);
    velocity.ApplyVelocityType();
    EXPECT_EQ(velocity.GetVelocityType(), 7);
    EXPECT_NEAR(velocity(0.25), 0.3825, 1e-4);
    // Kind 7 has no curve of its own, so a copy that rebuilt its curve from the kind would lose
    // this one. The curve in force has to be copied with it.
    CVelocityGenerator copy(velocity);
    EXPECT_NEAR(copy(0.25), 0.3825, 1e-4);
}

class PageActionTest : public px8test::PresentationTest
{
protected:
    // Works on page A of the fixture's page tree; the tests use other pages of the tree, such as
    // B1 and B2, as targets.
    PageActionTest()
    {
        InitializeFactory(m_factory);
        MakeTree();
        m_pPage = Pages().LoadPage(Id("A"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kPageActionEventId);
    }
    ~PageActionTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Each call makes one more action on the same event, so a test can hold a source and its
    // copies side by side.
    CPageAction* NewAction()
    {
        auto* p = dynamic_cast<CPageAction*>(m_pEvent->CreateAction("PageAction"));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Leaves out the one byte the stream keeps in front of its data.
    static std::vector<BYTE> Bytes(const CJOutStream& stream)
    {
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    static std::vector<BYTE> Record(CJPersist* pObject, bool bPlug = false)
    {
        CJOutStream stream;
        EXPECT_TRUE(bPlug ? stream.SaveObjectPlug(pObject) : stream.SaveObject(pObject));
        return Bytes(stream);
    }
    // Puts a leading byte in front again, since the input stream expects the same layout as the
    // output buffer that Bytes cut it from.
    static int Load(CJPersist* pObject, std::vector<BYTE> block, bool bPlug = false)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return bPlug ? in.LoadObjectPlug(pObject) : in.LoadObject(pObject);
    }
    /// A kind record of the version around the data (the id is not read by the kind).
    static std::vector<BYTE> PlugRecord(WORD version, const std::vector<BYTE>& data)
    {
        // The 22-byte header: the length of the data alone at 0, the version at 20, and zeros
        // between.
        std::vector<BYTE> record(22);
        const DWORD length = static_cast<DWORD>(data.size());
        std::memcpy(record.data(), &length, 4);
        std::memcpy(record.data() + 20, &version, 2);
        record.insert(record.end(), data.begin(), data.end());
        return record;
    }
    // An empty name may come back as a null BSTR, so null is read as an empty string. The result
    // is built within the one return expression, while the temporary conversions still exist.
    static std::string Name(CPageAction* p)
    {
        CComBSTR name;
        EXPECT_EQ(p->get_PageName(&name), S_OK);
        return CString(CW2A(name.m_str ? name.m_str : u"")).GetString();
    }

    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

TEST_F(PageActionTest, ANewActionHasNoDelayUntilItIsAskedFor)
{
    CPageAction* p = NewAction();
    EXPECT_EQ(Name(p), "");
    long duration = 0;
    // Neither the getter nor the setter makes the delay; both fail until something else has made
    // it.
    EXPECT_EQ(p->get_Duration(&duration), E_FAIL);
    EXPECT_EQ(p->put_Duration(750), E_FAIL);
    // Saving makes the delay, with 500.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    // Saving has a side effect the rest of the test relies on: the page reference, the effect and
    // the delay are made here if they are not there yet.
    ASSERT_TRUE(p->Save(pStorage, false));
    auto* pDelay = dynamic_cast<CExpression*>(pStorage->LoadObjectRef("Delay"));
    ASSERT_NE(pDelay, nullptr);
    EXPECT_STREQ(pDelay->GetExpressionAsString().c_str(), "500");
    auto* pRef = dynamic_cast<CPageReference*>(pStorage->LoadObjectRef("Page"));
    ASSERT_NE(pRef, nullptr);
    EXPECT_STREQ(pRef->GetName(), "");
    auto* pEffect = dynamic_cast<CNormalEffect*>(pStorage->LoadObjectRef("Effect"));
    ASSERT_NE(pEffect, nullptr);
    // The cast selects the owner base of the action, so that both sides are pointers of the same
    // type.
    EXPECT_EQ(pEffect->GetOwner(), static_cast<COwner*>(p));
    // Starts at -1, so a load that leaves it unwritten cannot pass for the curve kind 0.
    LONG velocity = -1;
    EXPECT_TRUE(pStorage->Load("Velocity", velocity));
    EXPECT_EQ(velocity, 0);

    EXPECT_EQ(p->get_Duration(&duration), S_OK);
    EXPECT_EQ(duration, 500);
    EXPECT_EQ(p->put_Duration(750), S_OK);
    p->get_Duration(&duration);
    EXPECT_EQ(duration, 750);
    // Once the delay is an expression, the 750 set before must not come back.
    p->GetDelayExpression()->SetExpression("Box.X");
    p->get_Duration(&duration);
    EXPECT_EQ(duration, 0);
}

TEST_F(PageActionTest, RecordsKeepTheTargetTheEffectTheDelayAndTheCurve)
{
    CPageAction* p = NewAction();
    ASSERT_EQ(p->put_PageName(CComBSTR("B1")), S_OK);
    EXPECT_EQ(Name(p), "B1");
    // Kept as text: the copy must give back 250 * 2 and not the 500 it works out to.
    p->GetDelayExpression()->SetExpression("250 * 2");
    p->GetVelocity().SetVelocityType(3);
    // Needed before the record is taken, because a kind that is only requested is not yet the one
    // GetVelocityType reports.
    p->GetVelocity().ApplyVelocityType();
    CPageAction* pCopy = NewAction();
    ASSERT_GT(Load(pCopy, Record(p)), 0);
    EXPECT_EQ(Name(pCopy), "B1");
    // The reference must find the page again, not merely carry its name.
    EXPECT_TRUE(px8test::PageTreeSameId(pCopy->GetPageReference()->GetPageId(), Id("B1")));
    EXPECT_STREQ(pCopy->GetDelayExpression()->GetExpressionAsString().c_str(), "250 * 2");
    EXPECT_EQ(pCopy->GetVelocity().GetVelocityType(), 3);
    EXPECT_NE(dynamic_cast<CNormalEffect*>(pCopy->GetEffect()), nullptr);
    // Writing the copy again must give the same bytes, which catches a difference in recorded
    // members not checked above.
    EXPECT_EQ(Record(pCopy), Record(p));
}

TEST_F(PageActionTest, OlderRecordsAndShortOnes)
{
    // Made outside the document, only to get the bytes of a reference for the hand-made records.
    CPageReference target("B2");
    const std::vector<BYTE> ref = Record(&target);
    // The start shared by both old forms: the reference record, then two four-byte integers, zero
    // and the delay.
    auto data = [&](int delay) {
        std::vector<BYTE> bytes = ref;
        for (int value : {0, delay}) {
            // Copies the integer as it lies in memory, low byte first, so 300 becomes 44, 1, 0, 0.
            const auto* p = reinterpret_cast<const BYTE*>(&value);
            bytes.insert(bytes.end(), p, p + 4);
        }
        return bytes;
    };
    CNormalEffect effect;
    const std::vector<BYTE> effectRecord = Record(&effect);

    // The first form: the delay as a number, nothing after the effects.
    std::vector<BYTE> first = data(300);
    first.insert(first.end(), effectRecord.begin(), effectRecord.end());
    CPageAction* pFirst = NewAction();
    ASSERT_EQ(Load(pFirst, PlugRecord(1, first), true), 1);
    EXPECT_EQ(Name(pFirst), "B2");
    // The number of the old form is turned into an expression, so callers read the delay one way
    // whatever the version.
    EXPECT_STREQ(pFirst->GetDelayExpression()->GetExpressionAsString().c_str(), "300");
    EXPECT_EQ(pFirst->GetVelocity().GetVelocityType(), 0);

    // The second form adds the curve and a file path.
    std::vector<BYTE> second = data(400);
    second.insert(second.end(), effectRecord.begin(), effectRecord.end());
    // This form holds two effect records, where the one above has a single one.
    second.insert(second.end(), effectRecord.begin(), effectRecord.end());
    // Two bytes for curve kind 2, then a two-byte length of 5 and the five characters of a.px8.
    second.insert(second.end(), {2, 0, 5, 0, 'a', '.', 'p', 'x', '8'});
    CPageAction* pSecond = NewAction();
    ASSERT_EQ(Load(pSecond, PlugRecord(2, second), true), 1);
    EXPECT_STREQ(pSecond->GetDelayExpression()->GetExpressionAsString().c_str(), "400");
    EXPECT_EQ(pSecond->GetVelocity().GetVelocityType(), 2);
    EXPECT_STREQ(pSecond->GetFilePath().c_str(), "a.px8");

    // Ending after the delay: no effect read, the plain one made when asked.
    CPageAction* pShort = NewAction();
    // Data that stops after the delay still counts as a good record, in contrast to the unknown
    // effect below.
    ASSERT_EQ(Load(pShort, PlugRecord(1, data(100)), true), 1);
    EXPECT_NE(dynamic_cast<CNormalEffect*>(pShort->GetEffect()), nullptr);

    // An effect of a kind not known fails the kind's record.
    std::vector<BYTE> unknown = data(100);
    std::vector<BYTE> strange = effectRecord;
    // Byte 4 belongs to the id, just after the four-byte length. Flipping its bits gives an id
    // that matches no kind.
    strange[4] ^= 0xFF;
    unknown.insert(unknown.end(), strange.begin(), strange.end());
    EXPECT_EQ(Load(NewAction(), PlugRecord(1, unknown), true), 0);
}

TEST_F(PageActionTest, ExitActionsHaveAnEmptyKindRecord)
{
    auto* pExit = dynamic_cast<CExitAction*>(m_pEvent->CreateAction("ExitAction"));
    ASSERT_NE(pExit, nullptr);
    const std::vector<BYTE> plug = Record(pExit, true);
    // Nothing but the header, so the data length is zero.
    ASSERT_EQ(plug.size(), 22u);
    EXPECT_EQ(plug[20], 1);
    std::vector<BYTE> later = plug;
    // With no data to read, the version makes no difference, and even 9 loads.
    later[20] = 9;
    EXPECT_EQ(Load(pExit, later, true), 1);
    // Read back as an exit action from an action list.
    CActionList* pList = m_pEvent->GetActions(false);
    // Made directly in the document's object manager and not by the event, so the test deletes it
    // itself at the end.
    auto* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CActionList>("ActionList");
    ASSERT_GT(Load(pCopy, Record(pList)), 0);
    EXPECT_NE(dynamic_cast<CExitAction*>(pCopy->GetHead()), nullptr);
    pCopy->Delete();
}

// Both actions are handled through CShidAction and share one record layout, so the older forms are
// tried on the show action alone.
TEST_F(PageActionTest, ShowAndHideKeepTheirObjectEffectDelayAndCurve)
{
    auto* pShow = dynamic_cast<CShowAction*>(m_pEvent->CreateAction("ShowAction"));
    auto* pHide = dynamic_cast<CHideAction*>(m_pEvent->CreateAction("HideAction"));
    ASSERT_TRUE(pShow && pHide);
    // Saved at once: all three made, the delay 500.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pShow);
    ASSERT_TRUE(pShow->Save(pStorage, false));
    auto* pRef = dynamic_cast<CReference*>(pStorage->LoadObjectRef("Object"));
    ASSERT_NE(pRef, nullptr);
    EXPECT_STREQ(pRef->GetName(), "");
    EXPECT_NE(dynamic_cast<CNormalEffect*>(pStorage->LoadObjectRef("Effect")), nullptr);
    auto* pDelay = dynamic_cast<CExpression*>(pStorage->LoadObjectRef("Delay"));
    ASSERT_NE(pDelay, nullptr);
    EXPECT_STREQ(pDelay->GetExpressionAsString().c_str(), "500");

    // Both get the same settings, so that whatever differs between their records comes from the
    // kind.
    for (CShidAction* p : std::initializer_list<CShidAction*>{pShow, pHide}) {
        p->GetObjReference()->SetName("Box");
        p->GetDelayExpression()->SetConstInteger(120);
        p->GetVelocity().SetVelocityType(1);
        p->GetVelocity().ApplyVelocityType();
    }
    const std::vector<BYTE> show = Record(pShow, true);
    const std::vector<BYTE> hide = Record(pHide, true);
    ASSERT_EQ(show.size(), hide.size());
    // Collects the positions that differ instead of comparing whole records, so the one byte that
    // tells the two kinds apart is checked exactly.
    std::vector<size_t> differing;
    for (size_t i = 0; i < show.size(); ++i) {
        if (show[i] != hide[i])
            differing.push_back(i);
    }
    EXPECT_EQ(differing, std::vector<size_t>{4}); // the last byte of the first id field

    auto* pCopy = dynamic_cast<CShowAction*>(m_pEvent->CreateAction("ShowAction"));
    ASSERT_EQ(Load(pCopy, show, true), 1);
    // The name read from the record must lead to the box on the page, not just match as text.
    EXPECT_EQ(pCopy->GetObjReference()->GetObjectA(), static_cast<CNamedObject*>(m_pBox));
    EXPECT_STREQ(pCopy->GetDelayExpression()->GetExpressionAsString().c_str(), "120");
    EXPECT_EQ(pCopy->GetVelocity().GetVelocityType(), 1);
    // Undoing a preparation that never took place is harmless and still returns 1.
    EXPECT_EQ(pCopy->UnPrepare(m_pPage, nullptr), 1);

    // Older forms: the delay as one number; the first has no curve or path.
    CReference box("Box");
    std::vector<BYTE> older = Record(&box);
    // The delay of 90 as a four-byte integer, low byte first, between the reference and the
    // effect.
    older.insert(older.end(), {90, 0, 0, 0});
    CNormalEffect effect;
    const std::vector<BYTE> effectRecord = Record(&effect);
    older.insert(older.end(), effectRecord.begin(), effectRecord.end());
    // Loads over an action that already holds values: the delay of 120 from the record above must
    // give way to 90.
    ASSERT_EQ(Load(pCopy, PlugRecord(1, older), true), 1);
    EXPECT_STREQ(pCopy->GetDelayExpression()->GetExpressionAsString().c_str(), "90");
    std::vector<BYTE> second = older;
    // Curve kind 3 in two bytes, then a path of length zero. Unlike the page action's second form,
    // there is only one effect record before them.
    second.insert(second.end(), {3, 0, 0, 0});
    ASSERT_EQ(Load(pCopy, PlugRecord(2, second), true), 1);
    EXPECT_EQ(pCopy->GetVelocity().GetVelocityType(), 3);
    std::vector<BYTE> strange = older;
    // The effect record is the last part, so its start is the total size less its own; 4 bytes
    // further on lies its id.
    strange[strange.size() - effectRecord.size() + 4] ^= 0xFF;
    EXPECT_EQ(Load(pCopy, PlugRecord(1, strange), true), 0);
}

TEST_F(PageActionTest, StartStopAndPauseNameTheirObject)
{
    auto* pStart = dynamic_cast<CStartAction*>(m_pEvent->CreateAction("StartAction"));
    ASSERT_NE(pStart, nullptr);
    pStart->GetObjReference()->SetName("Box");
    const std::vector<BYTE> plug = Record(pStart, true);
    EXPECT_EQ(plug[20], 2);
    auto* pCopy = dynamic_cast<CStartAction*>(m_pEvent->CreateAction("StartAction"));
    ASSERT_EQ(Load(pCopy, plug, true), 1);
    EXPECT_STREQ(pCopy->GetObjReference()->GetName(), "Box");

    // The first form: three bytes before the reference.
    CReference other("Other");
    // The values 7, 8 and 9 are arbitrary: the reader has to pass over them to find the reference.
    std::vector<BYTE> first = {7, 8, 9};
    const std::vector<BYTE> ref = Record(&other);
    first.insert(first.end(), ref.begin(), ref.end());
    ASSERT_EQ(Load(pCopy, PlugRecord(1, first), true), 1);
    EXPECT_STREQ(pCopy->GetObjReference()->GetName(), "Other");

    // Its kind is made only by name, so a list passes over its record and reads on.
    m_pEvent->CreateAction("ExitAction");
    auto* pList = m_pDocument->GetPOM()->CreateTypedObject<CActionList>("ActionList");
    ASSERT_GT(Load(pList, Record(m_pEvent->GetActions(false))), 0);
    // The event holds two start actions and one exit action, so three records go in and only the
    // exit action comes out.
    ASSERT_EQ(pList->GetCount(), 1);
    EXPECT_NE(dynamic_cast<CExitAction*>(pList->GetHead()), nullptr);
    pList->Delete();
}

TEST_F(PageActionTest, SetPropertyHoldsAConstantOrAnExpression)
{
    auto* p = dynamic_cast<CSetPropertyAction*>(m_pEvent->CreateAction("SetPropertyAction"));
    ASSERT_NE(p, nullptr);
    CComBSTR name;
    // Before anything is set there is neither a reference nor a value, and both getters fail
    // instead of giving an empty result.
    EXPECT_EQ(p->get_Object(&name), E_FAIL);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(p->get_Value(&value), E_FAIL);
    {
        CBinStorageManager manager(m_pDocument->GetPOM());
        CStorage* pStorage = manager.CreateStorage(p);
        ASSERT_TRUE(p->Save(pStorage, false));
        EXPECT_STREQ(dynamic_cast<CReference*>(pStorage->LoadObjectRef("Object"))->GetName(), "");
        EXPECT_FALSE(pStorage->HasProperty("ValueExp"));
        auto* pDelay = dynamic_cast<CExpression*>(pStorage->LoadObjectRef("Delay"));
        ASSERT_NE(pDelay, nullptr);
        // This action's delay starts as the constant 0, where the page and show actions start with
        // 500.
        EXPECT_TRUE(pDelay->IsConstInteger());
        EXPECT_STREQ(pDelay->GetExpressionAsString().c_str(), "0");
    }

    // As the export writes it: this object's text colour.
    ASSERT_EQ(p->put_Object(CComBSTR("@ThisObject")), S_OK);
    // The name stands for the object that has the event, so it leads to the box without giving its
    // name.
    EXPECT_EQ(p->GetObjectFromRefWithVariableSupport(p->GetObjReference()), m_pBox);
    p->put_Property(CComBSTR("TextColor"));
    // The variant type is kept along with the number, so the copy must come back as VT_UI4 and not
    // as a signed integer.
    value.vt = VT_UI4;
    value.ulVal = 0x00FF8000;
    ASSERT_EQ(p->put_Value(value), S_OK);
    auto* pCopy = dynamic_cast<CSetPropertyAction*>(m_pEvent->CreateAction("SetPropertyAction"));
    ASSERT_EQ(Load(pCopy, Record(p, true), true), 1);
    EXPECT_EQ(pCopy->GetValue().vt, VT_UI4);
    EXPECT_EQ(pCopy->GetValue().ulVal, 0x00FF8000u);
    EXPECT_EQ(pCopy->GetValueType(), VT_UI4);
    EXPECT_STREQ(pCopy->GetProperty().c_str(), "TextColor");
    EXPECT_FALSE(pCopy->HasValueExpression());

    // The last setter decides.
    EXPECT_EQ(p->put_Expression(CComBSTR("Box.X + 1")), S_OK);
    // Sets the value type separately from the expression text; the record has to carry both.
    p->SetValueType(VT_I4);
    ASSERT_EQ(Load(pCopy, Record(p, true), true), 1);
    ASSERT_TRUE(pCopy->HasValueExpression());
    EXPECT_STREQ(pCopy->GetValueExpression()->GetExpressionAsString().c_str(), "Box.X + 1");
    EXPECT_EQ(pCopy->GetValueType(), VT_I4);
    // A name with nothing after the dot does not parse, and the setter reports that at once.
    EXPECT_EQ(p->put_Expression(CComBSTR("Box.")), E_FAIL);
    ASSERT_EQ(p->put_Value(value), S_OK);
    EXPECT_FALSE(p->HasValueExpression());
    // Saved again after the return to a constant: the store must then hold the value alone, with
    // no trace of the expression or its type.
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    EXPECT_FALSE(pStorage->HasProperty("ValueExp"));
    EXPECT_FALSE(pStorage->HasProperty("Type"));
    EXPECT_TRUE(pStorage->HasProperty("Value"));

    // The first form: a constant, then the delay as a number.
    CReference box("Box");
    std::vector<BYTE> first = Record(&box);
    // In order: a name length of 1 and the name X, type 3, which is VT_I4, the value 7 in four
    // bytes, and the delay 250 in four bytes.
    first.insert(first.end(), {1, 0, 'X', 3, 0, 7, 0, 0, 0, 250, 0, 0, 0});
    ASSERT_EQ(Load(pCopy, PlugRecord(1, first), true), 1);
    EXPECT_STREQ(pCopy->GetProperty().c_str(), "X");
    EXPECT_EQ(pCopy->GetValueType(), VT_I4);
    EXPECT_EQ(pCopy->GetValue().lVal, 7);
    EXPECT_TRUE(pCopy->GetDelayExpression()->IsConstInteger());
    EXPECT_STREQ(pCopy->GetDelayExpression()->GetExpressionAsString().c_str(), "250");
}

} // namespace
