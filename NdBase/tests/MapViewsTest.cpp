#include "PropsFixture.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundaryView.h>
#include <NdBase/BranchView.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/SelectRect.h>
#include <NdBase/TextView.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using props_test::PropsFixture;

// A map root whose style outlines every boundary as a 100 by 100 square.
class SquareDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode*, CStringArray&) override {}
    void GetBoundaryTemplates(CBaseNode*, CStringArray&) override {}
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override
    {
        auto* pPath = new Gdiplus::GraphicsPath;
        const Gdiplus::Point square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        pPath->AddLines(square, 4);
        pPath->CloseFigure();
        *ppPath = pPath;
    }
    CString GetInsertNodeViewTemplate() override { return CString(); }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point&, CBaseNode*, CBaseNode*) override {}
    bool ChangeTextToDefault(CNode*, int, int, bool) override { return false; }
};

// Opens the picture-path check to the tests.
class PictureView : public CBaseView
{
public:
    using CBaseView::CheckImageFilePaths;
};

class MapViewsTest : public PropsFixture
{
protected:
    MapViewsTest()
    {
        m_factory.RegisterFactoryClass<SquareDocumentNode>();
        m_factory.RegisterFactoryClass<CBaseNode>();
        m_factory.RegisterFactoryClass<CSelectRect>();
        m_factory.RegisterFactoryClass<PictureView>();
        m_factory.RegisterFactoryClass<CBranchView>();
        m_factory.RegisterFactoryClass<CBoundaryView>("CBoundaryLines");
        m_factory.RegisterFactoryClass<CTextView>();
        m_pDocument = Make<SquareDocumentNode>();
        m_pColors = Make<CColorList>();
        m_pDocument->InitColors(m_pColors);
        m_pNode = Make<CBaseNode>();
        m_pDocument->InsertBack(m_pNode);
    }
    ~MapViewsTest() override { std::filesystem::remove_all(m_dir); }

    static std::string MakeFolder()
    {
        std::string pattern = ::testing::TempDir() + "mapviews-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }

    SquareDocumentNode* m_pDocument = nullptr;
    CColorList* m_pColors = nullptr;
    CBaseNode* m_pNode = nullptr;
    std::string m_dir = MakeFolder();
};

TEST_F(MapViewsTest, BranchColourFollowsTheMapsColourList)
{
    auto* pBranch = Make<CBranchView>();
    pBranch->Create(Gdiplus::Point(0, 0), Gdiplus::Point(10, 10), m_pNode);
    CString text;
    ASSERT_TRUE(pBranch->GetProperties(text));
    EXPECT_STREQ(text.GetString(), R"(<Color Tab="146" Name="158" Value="4278190080" )"
                                   R"(DefaultValue="4278190080" AllowTrans="1"/>)");
    ASSERT_EQ(pBranch->GetBranchColor(), m_pColors->GetColor(2u));
    m_pColors->GetColor(2u)->SetValue(0xFF336699);
    EXPECT_STREQ(pBranch->GetProperty(PROP_BRANCH_COLOR).GetString(), "4281558681");

    pBranch->ClearDirty();
    EXPECT_TRUE(pBranch->UpdateProperty(PROP_LINE_COLOR, "1"));
    EXPECT_TRUE(pBranch->UpdateProperty(PROP_BRANCH_COLOR, "4281558681"));
    EXPECT_FALSE(pBranch->IsDirty()); // neither changed anything
    EXPECT_TRUE(pBranch->UpdateProperty(PROP_BRANCH_COLOR, "4294901760"));
    EXPECT_TRUE(pBranch->IsDirty());
    EXPECT_FALSE(pBranch->GetBranchColorStruct()->bUseID);
    EXPECT_EQ(pBranch->GetBranchColor()->GetValue(), 0xFFFF0000u);
    EXPECT_EQ(m_pColors->GetColor(2u)->GetValue(), 0xFF336699u); // the list keeps its colour
}

TEST_F(MapViewsTest, TextViewDescribesItsRows)
{
    auto* pText = Make<CTextView>();
    pText->SetOwner(m_pNode);
    CFontInfo font("Arial", 10, 1);
    pText->Create("Two\nlines & more", Gdiplus::Point(0, 0), &font, 6, 0);
    CString text;
    ASSERT_TRUE(pText->GetProperties(text));
    EXPECT_STREQ(
        text.GetString(),
        "<Edit Tab=\"146\" Name=\"149\" Value=\"Two\nlines &amp; more\" MinLength=\"0\" "
        "MaxLength=\"255\" ValidInputs=\"0\"/>"
        "<Color Tab=\"262\" Name=\"259\" Value=\"4278190080\" DefaultValue=\"4278190080\" "
        "AllowTrans=\"1\"/>"
        "<Font Tab=\"262\" Name=\"180\" Value=\"Arial\t10\t1\" DefaultValue=\"Arial\t10\t1\"/>"
        "<ComboBox Tab=\"262\" Name=\"261\" Value=\"264\" ChoseList=\"263\t264\t265\"/>"
        "<Color Tab=\"262\" Name=\"179\" Value=\"0\" DefaultValue=\"0\" AllowTrans=\"1\"/>"
        "<FontFace Tab=\"Hidden\" Name=\"156\" Value=\"Arial\" DefaultValue=\"Arial\"/>"
        "<FontSize Tab=\"Hidden\" Name=\"153\" Value=\"10\" DefaultValue=\"10\"/>"
        "<FontType Tab=\"Hidden\" Name=\"155\" Value=\"1\" DefaultValue=\"1\"/>");

    const struct
    {
        const CString& id;
        const char* value;
        const char* font;
        int alignment;
    } edits[] = {
        {PROP_ALIGNMENT, "265", "Arial\t10\t1", 2},
        {PROP_ALIGNMENT, "999", "Arial\t10\t1", 2},
        {PROP_BOLD, "0", "Arial\t10\t0", 2},
        {PROP_ITALIC, "1", "Arial\t10\t2", 2},
        {PROP_FONT_SIZE, "14", "Arial\t14\t2", 2},
        {PROP_FONT, "Verdana\t8\t1", "Verdana\t8\t1", 2},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(testing::Message() << edit.id.GetString() << "=" << edit.value);
        EXPECT_TRUE(pText->UpdateProperty(edit.id, edit.value));
        EXPECT_STREQ(pText->GetFontInfo()->ConvertDataToString().GetString(), edit.font);
        EXPECT_EQ(pText->GetStringAlignment(), edit.alignment);
    }
    EXPECT_TRUE(pText->UpdateProperty(PROP_TEXT_COLOR, "4294901760"));
    EXPECT_EQ(pText->GetTextColor()->GetValue(), 0xFFFF0000u);
    EXPECT_EQ(m_pColors->GetColor(6u)->GetValue(), 0xFF000000u);
}

TEST_F(MapViewsTest, BoundaryRoundsTheStylesOutline)
{
    auto* pBoundary = m_table.CreateTypedObject<CBoundaryView>("CBoundaryLines");
    pBoundary->SetOwner(m_pNode);
    ASSERT_TRUE(pBoundary->UpdatePath());
    EXPECT_EQ(pBoundary->GetPath()->GetPointCount(), 4); // roundness 0 keeps the outline

    pBoundary->UpdateProperty(PROP_BOUNDARY_ROUNDNESS, "10");
    ASSERT_TRUE(pBoundary->UpdatePath());
    const INT count = pBoundary->GetPath()->GetPointCount();
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(count));
    pBoundary->GetPath()->GetPathPoints(points.data(), count);
    auto has = [&points](float x, float y) {
        for (const Gdiplus::PointF& p : points) {
            if (std::abs(p.X - x) < 0.01f && std::abs(p.Y - y) < 0.01f)
                return true;
        }
        return false;
    };
    // Straight sides of 80 between the corner curves, whose control points are the corners.
    for (auto [x, y] : {std::pair{10.f, 0.f},
                        {90.f, 0.f},
                        {100.f, 10.f},
                        {100.f, 90.f},
                        {90.f, 100.f},
                        {10.f, 100.f},
                        {0.f, 90.f},
                        {0.f, 10.f},
                        {0.f, 0.f},
                        {100.f, 100.f}}) {
        EXPECT_TRUE(has(x, y)) << x << "," << y;
    }
}

TEST_F(MapViewsTest, MovedMapFindsItsBackgroundPictureAgain)
{
    namespace fs = std::filesystem;
    ASSERT_FALSE(m_dir.empty());
    const fs::path oldMap = fs::path(m_dir) / "old";
    fs::create_directories(oldMap / "pics");
    std::ofstream(oldMap / "pics" / "sky.png") << "not really a picture";
    m_pDocument->SetTempFilePath((oldMap.string() + "/").c_str());

    auto* pView = Make<PictureView>();
    pView->SetOwner(m_pNode);
    const CString oldPath = (oldMap / "pics" / "sky.png").string().c_str();
    ASSERT_TRUE(pView->InsertBGImage(oldPath));
    EXPECT_STREQ(pView->GetBGImagePath().GetString(), oldPath.GetString());

    const fs::path newMap = fs::path(m_dir) / "moved";
    fs::rename(oldMap, newMap);
    EXPECT_FALSE(pView->CheckImageFilePaths()); // the map still thinks it is in the old place
    m_pDocument->SetTempFilePath((newMap.string() + "/").c_str());
    EXPECT_TRUE(pView->CheckImageFilePaths());
    EXPECT_STREQ(pView->GetBGImagePath().GetString(),
                 (newMap / "pics" / "sky.png").string().c_str());

    // Without a folder of its own the map does not look beside the working directory.
    fs::remove_all(newMap);
    m_pDocument->SetTempFilePath("");
    EXPECT_FALSE(pView->CheckImageFilePaths());
}

} // namespace
