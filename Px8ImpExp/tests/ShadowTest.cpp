// What a shadow or glow adds around its object, and the alpha mask an object owns: its path in
// both stored forms and its binding while the page is prepared.

#include "PresentationFixture.h"

#include <Px8ImpExp/AlphaWrapper.h>
#include <Px8ImpExp/Shadow.h>
#include <Vault/BinStorageManager.h>

#include <vector>

namespace {

bool ShadowTestSameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CShadow ShadowTestEffect(int opacity, int x, int y, int blur, int width)
{
    CShadow shadow;
    shadow.SetOpacity(opacity);
    shadow.SetXdisplacement(x);
    shadow.SetYdisplacement(y);
    shadow.SetBlur(blur);
    shadow.SetWidth(width);
    return shadow;
}

TEST(ShadowTest, AddShadowRectGrowsBySideThenAllRound)
{
    struct Case
    {
        int opacity, x, y, blur, width;
        RECT out;
    };
    const Case cases[] = {
        {50, 5, -3, 4, 2, {-6, -9, 111, 56}},
        {50, 0, 0, 0, 0, {0, 0, 100, 50}},
        // A displacement below 1 goes to the left or top, so 0 moves nothing.
        {50, 1, 0, 0, 0, {0, 0, 101, 50}},
        {50, -1, 7, 0, 3, {-4, -3, 103, 60}},
        {0, 5, 5, 4, 2, {0, 0, 100, 50}},  // no opacity, no extent
        {-5, 5, 5, 4, 2, {0, 0, 100, 50}}, // negative opacity likewise
    };
    for (const Case& c : cases) {
        CShadow shadow = ShadowTestEffect(c.opacity, c.x, c.y, c.blur, c.width);
        RECT rect = {0, 0, 100, 50};
        EXPECT_EQ(shadow.AddShadowRect(&rect), S_OK);
        EXPECT_TRUE(ShadowTestSameRect(rect, c.out))
            << c.opacity << " " << c.x << "," << c.y << " blur " << c.blur << " width " << c.width
            << " gave " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
}

class ShadowObjectTest : public px8test::PresentationTest
{
protected:
    ShadowObjectTest()
    {
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("shadows.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~ShadowObjectTest() override
    {
        if (m_pPage) {
            m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
    }
    CLayoutObject* Box(const char* pszName)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return m_pPage->CreateObject("TestBox", pszName, pszAfter);
    }

    CPage* m_pPage = nullptr;
    px8test::CPageTreeTestView m_view{nullptr};
};

TEST_F(ShadowObjectTest, TheSurfaceRectangleHoldsShadowAndGlow)
{
    CLayoutObject* pBox = Box("Box");
    pBox->SetRect({0, 0, 100, 50});
    m_pPage->PreparePage(&m_view);
    EXPECT_TRUE(ShadowTestSameRect(pBox->GetObjectSurfaceRect(), {0, 0, 100, 50}));
    pBox->put_ShadowOpacity(50);
    pBox->put_ShadowX(5);
    pBox->put_ShadowY(-3);
    pBox->put_ShadowBlur(4);
    pBox->put_ShadowWidth(2);
    EXPECT_TRUE(ShadowTestSameRect(pBox->GetObjectSurfaceRect(), {-6, -9, 111, 56}));
    // The glow grows from the union so far: its blur of 10 reaches past the shadow.
    pBox->put_GlowOpacity(80);
    pBox->put_GlowBlur(10);
    EXPECT_TRUE(ShadowTestSameRect(pBox->GetObjectSurfaceRect(), {-16, -19, 121, 66}));
    // The redraw after a change covers the grown rectangle and one pixel more.
    EXPECT_TRUE(ShadowTestSameRect(m_view.m_lastRedraw, {-17, -20, 122, 67}));
    // A glow without opacity adds nothing.
    pBox->put_GlowOpacity(0);
    EXPECT_TRUE(ShadowTestSameRect(pBox->GetObjectSurfaceRect(), {-6, -9, 111, 56}));
}

TEST_F(ShadowObjectTest, TheMaskIsBoundWhileThePageIsPrepared)
{
    CLayoutObject* pMasked = Box("Masked");
    CLayoutObject* pPlain = Box("Plain");
    pMasked->SetAlphaPath("fade.bmp");
    ASSERT_NE(pMasked->GetAlphaMask(), nullptr);
    EXPECT_STREQ(pMasked->GetAlphaPath().c_str(), "fade.bmp");
    EXPECT_STREQ(pPlain->GetAlphaPath().c_str(), "");
    // A masked object answers FALSE from Prepare; its mask then knows it.
    EXPECT_FALSE(pMasked->Prepare(&m_view));
    EXPECT_TRUE(pPlain->Prepare(&m_view));
    CAlphaWrapper* pMask = pMasked->GetAlphaMask();
    EXPECT_EQ(pMask->GetObject(), pMasked);
    EXPECT_TRUE(pMask->IsPrepared());
    pMasked->UnPrepare(&m_view);
    EXPECT_EQ(pMask->GetObject(), nullptr);
    EXPECT_FALSE(pMask->IsPrepared());
    EXPECT_FALSE(pMask->IsPreparedForScreen());

    // Assignment copies the path and nothing of the binding.
    pMasked->Prepare(&m_view);
    CAlphaWrapper copy;
    copy = *pMask;
    EXPECT_STREQ(copy.GetAlphaPath().c_str(), "fade.bmp");
    EXPECT_EQ(copy.GetObject(), nullptr);
    EXPECT_FALSE(copy.IsPrepared());
}

TEST_F(ShadowObjectTest, TheMaskPathRoundTripsAndAnEmptyOneIsNotWritten)
{
    CLayoutObject* pMasked = Box("Masked");
    pMasked->SetAlphaPath("fade.bmp");
    CLayoutObject* pCopy = Box("Copy");
    ASSERT_EQ(px8test::LoadRecord(pCopy, px8test::RecordOf(pMasked)), 1);
    EXPECT_STREQ(pCopy->GetAlphaPath().c_str(), "fade.bmp");

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pMasked);
    ASSERT_TRUE(pMasked->Save(pStorage, false));
    CLayoutObject* pStored = Box("Stored");
    ASSERT_TRUE(pStored->Load(pStorage));
    EXPECT_STREQ(pStored->GetAlphaPath().c_str(), "fade.bmp");

    // A mask whose path was emptied is dropped when the record is written.
    pMasked->SetAlphaPath("");
    ASSERT_NE(pMasked->GetAlphaMask(), nullptr);
    const std::vector<BYTE> record = px8test::RecordOf(pMasked);
    EXPECT_EQ(pMasked->GetAlphaMask(), nullptr);
    CLayoutObject* pEmpty = Box("Empty");
    ASSERT_EQ(px8test::LoadRecord(pEmpty, record), 1);
    EXPECT_EQ(pEmpty->GetAlphaMask(), nullptr);
}

} // namespace
