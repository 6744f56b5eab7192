#include "DocumentTestMap.h"

#include <NdBase/InfoView.h>
#include <NdBase/Node.h>
#include <NdBase/TimeType.h>

#include <gtest/gtest.h>

namespace {

using documenttest::CTestMapDocument;

// A time type whose info text has blanks round it, as the text formats leave them.
class InfoTimeType : public CTimeType
{
public:
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Info"; }
    CString GetDescription() override { return "Info"; }
    void InitializeTimeType() override {}
    void ConvertTimeInfos(CTimeType*) override {}
    void DeleteAllTimeInfoObjects() override {}
    CString GetInfoGroupText(CNode*) override { return "  Due 12 May  "; }
};

class InfoViewStateTest : public ::testing::Test
{
protected:
    InfoViewStateTest()
    {
        documenttest::RegisterMapClasses(m_factory);
        m_factory.RegisterFactoryClass<InfoTimeType>("InfoTimeType");
        m_document.SetTimeType(m_document.CreateTypedObject<InfoTimeType>("InfoTimeType"));
        m_pNode = m_document.CreateTypedObject<CNode>("CNode");
        m_pNode->CDisplayableObject::Create(Gdiplus::Rect(100, 50, 80, 30));
        m_pInfo = m_document.CreateTypedObject<CInfoView>("CInfoView");
        m_pInfo->SetOwner(m_pNode);
        m_pInfo->SetGraphicEngine(&m_document);
    }

    CFactory m_factory;
    CTestMapDocument m_document{&m_factory};
    CNode* m_pNode = nullptr;
    CInfoView* m_pInfo = nullptr;
};

TEST_F(InfoViewStateTest, ShowsTheTimeTypesTextUnderItsNode)
{
    m_document.ShowInfoView(false);
    m_pInfo->UpdateState();
    EXPECT_FALSE(m_pInfo->IsVisible());

    m_document.ShowInfoView(true);
    m_pInfo->UpdateState();
    EXPECT_TRUE(m_pInfo->IsVisible());
    EXPECT_STREQ(m_pInfo->GetText().GetString(), "Due 12 May");
    EXPECT_STREQ(m_pInfo->GetToolTip().GetString(), "Due 12 May");
    const Gdiplus::Rect box = m_pInfo->GetBoundingRect().GetRect();
    EXPECT_EQ(box.X, 102);
    EXPECT_EQ(box.Y, 82);
    EXPECT_GE(box.Width, 4); // the text's width where the engine can measure it, plus 4
    EXPECT_LE(box.Width, 200);
    EXPECT_GE(box.Height, 7);

    // The changed text made the node fit its content again; give it its size back.
    m_pNode->CDisplayableObject::Create(Gdiplus::Rect(100, 50, 80, 30));
    m_pInfo->LimitWidthToNodeWidth(true);
    m_pInfo->UpdateState();
    EXPECT_EQ(m_pInfo->GetBoundingRect().GetRect().Width, 76);
}

} // namespace
