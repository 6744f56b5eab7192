/*
 * Checks what a map document keeps for itself: display settings, resources, the document node and
 * the time type. The fixture holds one factory and one document, and the tests change that
 * document and read it back. For storage tests Reload writes the document to a data block and
 * loads it into a second document on the same factory, so both can be compared. What SetTimeType
 * does to a time type is seen through a small recording class registered in that factory.
 */
#include "DocumentTestMap.h"

#include <NdBase/HumanResource.h>
#include <NdBase/MaterialResource.h>
#include <NdBase/PmEngine.h>
#include <NdBase/TimeType.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;

/// Records what the document asks of its time type.
class CTestTimeType : public CTimeType
{
public:
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Test"; }
    CString GetDescription() override { return "Test"; }
    // Counted rather than flagged, so a test can tell that setting the same type again does not
    // initialize it a second time.
    void InitializeTimeType() override { ++m_nInitialized; }
    // Keeps just the address. The test compares it after the old type has left the document, so it
    // must not be dereferenced.
    void ConvertTimeInfos(CTimeType* pPrevious) override { m_pConverted = pPrevious; }
    void DeleteAllTimeInfoObjects() override { ++m_nDeletedInfos; }

    int m_nInitialized = 0;
    CTimeType* m_pConverted = nullptr;
    int m_nDeletedInfos = 0;
};

class NdBaseDocumentTest : public ::testing::Test
{
protected:
    // The body runs after m_document has been constructed, so the classes are in place only for
    // objects created afterwards, in the tests.
    NdBaseDocumentTest()
    {
        documenttest::RegisterMapClasses(m_factory);
        // The name given here is the one the tests pass to CreateTypedObject.
        m_factory.RegisterFactoryClass<CTestTimeType>("CTestTimeType");
    }

    /// The document's own stream, loaded into a fresh document (the fixed id makes it land on
    /// that document).
    std::unique_ptr<CTestMapDocument> Reload(CTestMapDocument& document)
    {
        CBinStorageManager out(&document);
        // EXPECT is used because ASSERT needs a function that returns void. A failed step is
        // reported and the helper still goes on to return a document.
        EXPECT_TRUE(document.Save(out.CreateStorage(&document), true));
        CDataBlock block;
        EXPECT_TRUE(out.Save(block));
        // The copy uses m_factory too, so a class registered in the constructor can be created
        // again on load.
        auto pLoaded = std::make_unique<CTestMapDocument>(&m_factory);
        CBinStorageManager in(pLoaded.get());
        EXPECT_TRUE(in.Load(block, false));
        return pLoaded;
    }

    // Declared before m_document, which takes its address. Members are destroyed in reverse order,
    // so the factory outlives the document.
    CFactory m_factory;
    CTestMapDocument m_document{&m_factory};
};

TEST_F(NdBaseDocumentTest, ANewDocumentHasTheDocumentedGanttSettings)
{
    EXPECT_FALSE(m_document.ShowInfoView());
    EXPECT_FALSE(m_document.GetGanttShowTaskNames());
    EXPECT_FALSE(m_document.GetGanttShowResources());
    EXPECT_TRUE(m_document.GetGanttShowHrzLines());
    EXPECT_TRUE(m_document.GetGanttShowVrtLines());
    EXPECT_FALSE(m_document.GetGanttShowToday());
    // Values are ARGB: 0xFF0033FF is opaque with red 0x00, green 0x33 and blue 0xFF.
    EXPECT_EQ(m_document.GetGanttTaskbarColor().GetValue(), 0xFF0033FFu);
    EXPECT_EQ(m_document.GetGanttTaskbarFillColor().GetValue(), 0xFF0033FFu);
    EXPECT_EQ(m_document.GetGanttTodayColor().GetValue(), 0xFFFF0000u);
    EXPECT_EQ(m_document.GetGanttCritPathColor().GetValue(), 0xFFFF0000u);
    EXPECT_EQ(m_document.GetTimeType(), nullptr);
    EXPECT_EQ(m_document.GetProject(), nullptr);
    EXPECT_EQ(static_cast<CPmEngine&>(m_document.GetPlanEngine()).GetNdBaseDocument(), &m_document);
}

TEST_F(NdBaseDocumentTest, ResourcesAreFoundByTrimmedNameWithoutRegardToCase)
{
    CResourceBase* pAnna = m_document.CreateResource("  Anna  ", RT_HUMAN);
    ASSERT_NE(pAnna, nullptr);
    EXPECT_EQ(pAnna->GetName(), "Anna");
    EXPECT_EQ(pAnna->GetResourceType(), RT_HUMAN);
    EXPECT_NE(dynamic_cast<CHumanResource*>(pAnna), nullptr);
    EXPECT_EQ(pAnna->GetOwner(), static_cast<COwner*>(&m_document));
    // An existing name wins over the requested type: asking for a material called ANNA returns the
    // human resource and adds no second entry.
    EXPECT_EQ(m_document.CreateResource("ANNA", RT_MATERIAL), pAnna);
    EXPECT_EQ(m_document.GetResource("aNNa"), pAnna);
    EXPECT_EQ(m_document.GetResources().size(), 1u);

    CResourceBase* pCrane = m_document.CreateResource("Crane", RT_MATERIAL);
    ASSERT_NE(pCrane, nullptr);
    EXPECT_NE(dynamic_cast<CMaterialResource*>(pCrane), nullptr);
    EXPECT_EQ(m_document.GetResources().size(), 2u);
}

TEST_F(NdBaseDocumentTest, BlankNamesAndUnknownTypesMakeNoResource)
{
    // Four spaces are nothing once trimmed, so the result is the same as for the empty name.
    EXPECT_EQ(m_document.CreateResource("    ", RT_HUMAN), nullptr);
    EXPECT_EQ(m_document.CreateResource("", RT_HUMAN), nullptr);
    // The cast passes a number that is no resource type. The lookup that follows shows that the
    // failed call left no entry under the name.
    EXPECT_EQ(m_document.CreateResource("Ben", static_cast<ResourceType>(7)), nullptr);
    EXPECT_EQ(m_document.GetResource("Ben"), nullptr);
    EXPECT_TRUE(m_document.GetResources().empty());
}

TEST_F(NdBaseDocumentTest, ADeletedResourceLeavesTheList)
{
    CResourceBase* pAnna = m_document.CreateResource("Anna", RT_HUMAN);
    ASSERT_NE(pAnna, nullptr);
    // The resource is deleted directly and not through the document, which must still drop it or
    // its list would hold a dangling pointer.
    pAnna->Delete();
    EXPECT_TRUE(m_document.GetResources().empty());
    EXPECT_EQ(m_document.GetResource("Anna"), nullptr);
}

TEST_F(NdBaseDocumentTest, InfoViewRowSwitchesButReportsFalse)
{
    CString rows;
    EXPECT_TRUE(m_document.GetProperties(rows));
    EXPECT_EQ(rows, "<CheckBox Tab=\"146\" Name=\"686\" Value=\"0\"/>");
    // The result is false even though the value is applied. It cannot tell a known id from an
    // unknown one, as 999 below returns false too; the flag itself has to be read.
    EXPECT_FALSE(m_document.UpdateProperty("686", "1"));
    EXPECT_TRUE(m_document.ShowInfoView());
    EXPECT_FALSE(m_document.UpdateProperty("999", "0"));
    EXPECT_TRUE(m_document.ShowInfoView());
}

TEST_F(NdBaseDocumentTest, SettersMarkTheDocumentOnlyOnChange)
{
    m_document.EnableUndo(true); // the table records first changes only while recording
    m_document.ClearDirty();
    // These three values equal the defaults of a new document, so the setters have nothing to
    // record.
    m_document.SetGanttShowHrzLines(true);
    m_document.SetGanttTaskbarColor(Gdiplus::Color(0xFF0033FF));
    m_document.ShowInfoView(false);
    EXPECT_FALSE(m_document.IsDirty());
    m_document.SetGanttShowToday(true);
    EXPECT_TRUE(m_document.IsDirty());
}

TEST_F(NdBaseDocumentTest, GanttColoursAreStoredAsColorRefAndComeBackOpaque)
{
    m_document.SetGanttTodayColor(Gdiplus::Color(0x80112233));
    CBinStorageManager out(&m_document);
    CStorage* pStorage = out.CreateStorage(&m_document);
    ASSERT_TRUE(m_document.Save(pStorage, true));
    DWORD stored = 0;
    ASSERT_TRUE(pStorage->Load("TaskbarColor", stored));
    // A COLORREF is laid out as 0x00BBGGRR, so ARGB FF 00 33 FF is stored as 00 FF 33 00: red and
    // blue change places and the alpha is dropped.
    EXPECT_EQ(stored, 0x00FF3300u);

    auto pLoaded = Reload(m_document);
    EXPECT_EQ(pLoaded->GetGanttTaskbarColor().GetValue(), 0xFF0033FFu);
    // The stored form has no alpha, so loading fills in 0xFF. The half transparent 0x80112233
    // comes back as 0xFF112233.
    EXPECT_EQ(pLoaded->GetGanttTodayColor().GetValue(), 0xFF112233u);
}

TEST_F(NdBaseDocumentTest, SettingsResourcesAndTheDocumentNodeSurviveSaveAndLoad)
{
    auto* pNode = m_document.CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
    m_document.SetDocumentNode(pNode);
    m_document.CreateResource("Anna", RT_HUMAN);
    m_document.CreateResource("Crane", RT_MATERIAL);
    // Each setting from here on differs from its default, so one that was not stored would show up
    // in the copy with its default value.
    m_document.ShowInfoView(true);
    m_document.SetGanttShowTaskNames(true);
    m_document.SetGanttShowResources(true);
    m_document.SetGanttShowHrzLines(false);
    m_document.SetGanttShowVrtLines(false);
    m_document.SetGanttShowToday(true);
    m_document.SetGanttTaskbarFillColor(Gdiplus::Color(0xFF010203));
    m_document.SetGanttCritPathColor(Gdiplus::Color(0xFF040506));

    auto pLoaded = Reload(m_document);
    // The node must be the copy's own object under the same id, not a pointer to the original,
    // which is still alive in m_document.
    EXPECT_EQ(pLoaded->GetDocumentNode(), pLoaded->GetObjectA(pNode->GetObjectId()));
    ASSERT_NE(pLoaded->GetDocumentNode(), nullptr);
    EXPECT_EQ(pLoaded->GetDocumentNode()->GetGraphicEngine(),
              static_cast<CGraphicEngine*>(pLoaded.get()));
    // Fatal, because front() and back() on an empty list are undefined.
    ASSERT_EQ(pLoaded->GetResources().size(), 2u);
    EXPECT_EQ(pLoaded->GetResources().front()->GetName(), "Anna");
    EXPECT_EQ(pLoaded->GetResources().back()->GetResourceType(), RT_MATERIAL);
    EXPECT_TRUE(pLoaded->ShowInfoView());
    EXPECT_TRUE(pLoaded->GetGanttShowTaskNames());
    EXPECT_TRUE(pLoaded->GetGanttShowResources());
    EXPECT_FALSE(pLoaded->GetGanttShowHrzLines());
    EXPECT_FALSE(pLoaded->GetGanttShowVrtLines());
    EXPECT_TRUE(pLoaded->GetGanttShowToday());
    EXPECT_EQ(pLoaded->GetGanttTaskbarFillColor().GetValue(), 0xFF010203u);
    EXPECT_EQ(pLoaded->GetGanttCritPathColor().GetValue(), 0xFF040506u);
}

TEST_F(NdBaseDocumentTest, ANewTimeTypeTakesOverFromTheOldOne)
{
    auto* pFirst = m_document.CreateTypedObject<CTestTimeType>("CTestTimeType");
    auto* pSecond = m_document.CreateTypedObject<CTestTimeType>("CTestTimeType");
    m_document.SetTimeType(pFirst);
    EXPECT_EQ(m_document.GetTimeType(), pFirst);
    EXPECT_EQ(pFirst->GetOwner(), static_cast<COwner*>(&m_document));
    EXPECT_EQ(pFirst->m_nInitialized, 1);
    // Setting the current type again is a no-op: the count stays at 1.
    m_document.SetTimeType(pFirst);
    EXPECT_EQ(pFirst->m_nInitialized, 1);

    // The id is read first because the switch deletes the old type, after which pFirst may be
    // compared but not used.
    const GUID firstId = pFirst->GetObjectId();
    m_document.SetTimeType(pSecond);
    EXPECT_EQ(pSecond->m_pConverted, pFirst);
    EXPECT_EQ(m_document.GetObjectA(firstId), nullptr);

    auto pLoaded = Reload(m_document);
    EXPECT_NE(dynamic_cast<CTestTimeType*>(pLoaded->GetTimeType()), nullptr);

    const GUID secondId = pSecond->GetObjectId();
    // Null is a valid argument: it clears the time type and deletes the object that was set.
    m_document.SetTimeType(nullptr);
    EXPECT_EQ(m_document.GetTimeType(), nullptr);
    EXPECT_EQ(m_document.GetObjectA(secondId), nullptr);
}

TEST_F(NdBaseDocumentTest, ADeletedTimeTypeIsForgotten)
{
    auto* pType = m_document.CreateTypedObject<CTestTimeType>("CTestTimeType");
    m_document.SetTimeType(pType);
    // Deleted behind the document's back, the type must still be forgotten, or GetTimeType would
    // return a dangling pointer.
    pType->Delete();
    EXPECT_EQ(m_document.GetTimeType(), nullptr);
}

} // namespace
