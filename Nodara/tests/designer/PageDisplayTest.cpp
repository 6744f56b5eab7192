// Templates that paint themselves: the stock templates filled with a map's names and drawn as
// the wizard's preview draws them, against golden pictures; bars reaching the surface's edges;
// and the names each wizard mode puts into the bars.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "designer/PageDisplayGenerator.h"
#include "designer/TextDisp.h"
#include "designer/WizPage4.h"
#include "document/MindMapDoc.h"
#include "stock/StockMaps.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/POM.h>

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The page drawn at its own size as a picture.
std::unique_ptr<Gdiplus::Bitmap> PageDisplayPicture(CPageDisplayGenerator& generator)
{
    // Takes the width from the page and the height from the 4:3 shape, dividing first: a width of
    // 800 gives 600 and one of 400 gives 300. The tests pick their pixel positions by these sizes.
    CPageDef* pPage = generator.GetPage();
    const int nWidth = pPage->GetWidth();
    const int nHeight = nWidth / 4 * 3;
    CDC screen;
    // A window DC is attached just long enough to make a compatible DC and bitmap. It is detached
    // again before the CDC goes out of scope, because a DC from GetDC must go back through
    // ReleaseDC and not be deleted.
    screen.Attach(::GetDC(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made compatible with the screen, not with the memory DC: a fresh memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with that would have no colours.
    bitmap.CreateCompatibleBitmap(&screen, nWidth, nHeight);
    ::ReleaseDC(nullptr, screen.Detach());
    CBitmap* pOld = memory.SelectObject(&bitmap);
    // White shows wherever the generator paints nothing, and the bar test reads it as "no bar
    // here".
    memory.FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
    generator.Draw(&memory);
    // The bitmap leaves the DC before GDI+ reads it, since GDI+ must not be given a bitmap that is
    // still selected. It is also destroyed before the DC, being declared later, and GDI does not
    // delete a selected bitmap.
    memory.SelectObject(pOld);
    Gdiplus::Bitmap drawn(static_cast<HBITMAP>(bitmap.GetSafeHandle()), nullptr);
    // The copy in a fixed 32-bit format is what the caller owns. The GDI bitmap it came from ends
    // with this function.
    return std::unique_ptr<Gdiplus::Bitmap>(
        drawn.Clone(0, 0, nWidth, nHeight, Gdiplus::PixelFormat32bppARGB));
}

// Drops the alpha, so that the result compares directly with an RGB() value.
COLORREF PageDisplayPixel(Gdiplus::Bitmap& picture, int x, int y)
{
    Gdiplus::Color colour;
    picture.GetPixel(x, y, &colour);
    return RGB(colour.GetR(), colour.GetG(), colour.GetB());
}

// Gives the tests a running program object, GDI+, and a map named "Garden\nplan" with four topics,
// one of them left out of the export. The page objects and pictures are locals of the test bodies,
// so they are gone before TearDown shuts GDI+ down.
class PageDisplayTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 PD");
        // Written after the registry key and entry are set, because MFC files profile strings
        // under those. The pages made later in the tests run with this template root.
        m_app->WriteProfileString("options", "TGRootPath", NODARA_WEB_TEMPLATE_ROOT "/");
        CNdFileHandle::ForgetSharedFolders();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        // The document is a member of the fixture, not made with new, so MFC must not delete it
        // when it closes.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(stockmaps::BuildMindMap(m_doc, "Garden\nplan", IDocumentView::VIEW_MAP));
        auto* pRoot = dynamic_cast<CDocumentNode*>(m_doc.GetDocumentNode());
        ASSERT_NE(pRoot, nullptr);
        m_pMap = dynamic_cast<CNode*>(pRoot->GetSubNodes().front());
        ASSERT_NE(m_pMap, nullptr);
        // The order here is the order the link tests expect. "Hidden" sits between the others, so
        // its absence from the bar shows that the exclusion works without disturbing its
        // neighbours.
        for (const char* pszName : {"Beds", "Tools", "Hidden", "Harvest"}) {
            CBaseNode* pSub = pRoot->CreateNode(m_pMap);
            m_pMap->InsertBack(pSub);
            dynamic_cast<CTextView*>(dynamic_cast<CContainerNode*>(pSub)->GetObjectA("CTextView"))
                ->SetText(pszName);
            if (std::string(pszName) == "Hidden")
                pSub->SetIncludeInExport(false);
        }
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        // An empty variable counts as unset; the pictures then go into the test's own folder.
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    void TearDown() override
    {
        // The document is emptied while the program object and GDI+ still exist; m_pMap must not
        // be used from here on.
        m_doc.DeleteContents();
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        ProfileTest::TearDown();
    }

    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc m_doc;
    CNode* m_pMap = nullptr;
    ULONG_PTR m_token = 0;
    fs::path m_shots;
};

// Reads the texts of the item group at index 1 of a bar, the place after the title. A null bar, or
// an item there that is not a group, gives an empty list, and group items that are not texts are
// skipped.
std::vector<std::string> PageDisplayGroupTexts(CBarDef* pBar)
{
    std::vector<std::string> texts;
    auto* pGroup = pBar ? dynamic_cast<CPageItemGroupDef*>(pBar->GetChildItem(1)) : nullptr;
    for (CPageItemDef* pItem : pGroup ? pGroup->GetChildItems() : CVaultList<CPageItemDef*>())
        if (auto* pText = dynamic_cast<CTextDef*>(pItem))
            texts.emplace_back(pText->GetText().GetString());
    return texts;
}

// NODARA_UPDATE_GOLDEN=1 writes the golden pictures anew.
TEST_F(PageDisplayTest, StockTemplatesDrawAsTheirGoldenPictures)
{
    const fs::path golden = fs::path(NODARA_TEST_DATA) / "designer";
    // Being set is enough: even the value 0 switches to writing.
    const bool bUpdate = std::getenv("NODARA_UPDATE_GOLDEN") != nullptr;
    for (const char* pszTemplate :
         {"Business/Harbour", "Business/Ledger", "Personal/Meadow", "Personal/Notebook"}) {
        SCOPED_TRACE(pszTemplate);
        CWizPage4 page;
        page.SetMode(0);
        ASSERT_TRUE(page.LoadTemplateFromFile(
            (std::string(NODARA_WEB_TEMPLATE_ROOT "/") + pszTemplate + ".tdf").c_str()));
        // The names come from the map given here, so the template is loaded first and the drawable
        // copy is asked for last.
        page.SetRootNode(m_pMap);
        ASSERT_NE(page.GetDrawableCopy(), nullptr);
        std::unique_ptr<Gdiplus::Bitmap> pDrawn = PageDisplayPicture(*page.GetDrawableCopy());
        ASSERT_EQ(pDrawn->GetWidth(), 800u);
        ASSERT_EQ(pDrawn->GetHeight(), 600u);
        const std::string name = fs::path(pszTemplate).filename().string() + ".png";
        CLSID png{};
        ASSERT_GE(GetEncoderClsid(u"image/png", &png), 0);
        const CStringW shot((m_shots / name).string().c_str());
        // Saved before anything is compared, so the drawn picture is on disk to look at when the
        // test fails further down.
        pDrawn->Save(shot.GetString(), &png, nullptr);
        if (bUpdate) {
            fs::create_directories(golden);
            const CStringW copy((golden / name).string().c_str());
            ASSERT_EQ(pDrawn->Save(copy.GetString(), &png, nullptr), Gdiplus::Ok);
            continue;
        }
        const CStringW goldenPath((golden / name).string().c_str());
        Gdiplus::Bitmap expected(goldenPath.GetString(), FALSE);
        ASSERT_EQ(expected.GetLastStatus(), Gdiplus::Ok) << "no golden picture " << name;
        ASSERT_EQ(expected.GetWidth(), pDrawn->GetWidth());
        ASSERT_EQ(expected.GetHeight(), pDrawn->GetHeight());
        // Font rasterising may move an edge by a pixel: a few differing pixels are allowed.
        int nDiffering = 0;
        // Every second pixel in both directions is looked at, which makes 400 * 300 = 120000
        // samples for an 800 by 600 picture. One channel more than 24 steps apart is enough to
        // count a sample as differing.
        for (UINT y = 0; y < expected.GetHeight(); y += 2)
            for (UINT x = 0; x < expected.GetWidth(); x += 2) {
                const COLORREF a = PageDisplayPixel(expected, x, y);
                const COLORREF b = PageDisplayPixel(*pDrawn, x, y);
                if (std::abs(GetRValue(a) - GetRValue(b)) > 24
                    || std::abs(GetGValue(a) - GetGValue(b)) > 24
                    || std::abs(GetBValue(a) - GetBValue(b)) > 24)
                    ++nDiffering;
            }
        // The limit is one percent of the samples: 1199 differing ones pass and 1200 fail.
        EXPECT_LT(nDiffering, 400 * 300 / 100) << name << " differs from its golden picture";
    }
}

// The stock templates' button captions stand out from the button picture they are written on.
TEST_F(PageDisplayTest, StockButtonCaptionsStandOutFromTheirPictures)
{
    // Weighted brightness from 0 for black to 255 for white; the weights add up to 1000. Pure red
    // gives 255 * 299 / 1000 = 76.
    const auto lightness = [](int r, int g, int b) { return (r * 299 + g * 587 + b * 114) / 1000; };
    int nButtons = 0;
    for (const char* pszTemplate :
         {"Business/Harbour", "Business/Ledger", "Personal/Meadow", "Personal/Notebook"}) {
        SCOPED_TRACE(pszTemplate);
        CWizPage4 page;
        page.SetMode(0);
        ASSERT_TRUE(page.LoadTemplateFromFile(
            (std::string(NODARA_WEB_TEMPLATE_ROOT "/") + pszTemplate + ".tdf").c_str()));
        CBarDef* pTop = page.GetTemplate() ? page.GetTemplate()->GetTopBar() : nullptr;
        ASSERT_NE(pTop, nullptr);
        auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pTop->GetChildItem(1));
        auto* pButton =
            pGroup ? dynamic_cast<CButtonDef*>(pGroup->GetChildItemDefinitionObject()) : nullptr;
        // A template whose link group is made of something other than buttons has no caption to
        // check. The count after the loop keeps the test from passing because all of them were
        // skipped.
        if (!pButton)
            continue;
        ++nButtons;
        const CStringW path(pButton->GetDefaultImagePath().GetString());
        Gdiplus::Bitmap face(path.GetString(), FALSE);
        ASSERT_EQ(face.GetLastStatus(), Gdiplus::Ok) << pButton->GetDefaultImagePath();
        Gdiplus::Color middle;
        // The middle pixel stands for the face the caption is written on. All three text colours
        // are held against this one default picture, so black text, for example, needs a middle of
        // lightness 100 or more.
        face.GetPixel(face.GetWidth() / 2, face.GetHeight() / 2, &middle);
        for (const COLORREF text : {pButton->GetTextColor(), pButton->GetHoveredTextColor(),
                                    pButton->GetPressedTextColor()})
            EXPECT_GE(std::abs(lightness(GetRValue(text), GetGValue(text), GetBValue(text))
                               - lightness(middle.GetR(), middle.GetG(), middle.GetB())),
                      100);
    }
    EXPECT_EQ(nButtons, 2); // Harbour and Notebook
}

TEST_F(PageDisplayTest, BarsReachTheSurfacesEdgesBesideThem)
{
    CFactory factory;
    // The display classes are registered under the names of the plain definition classes, so
    // asking for "CPageDefinitionGenerator" yields an object that can draw. This has to happen
    // before the table creates anything.
    CPageDisplayGenerator::RegisterDisplayClasses(factory);
    CPOM table(&factory);
    auto* pRoot = table.CreateTypedObject<CPageDisplayGenerator>("CPageDefinitionGenerator");
    ASSERT_NE(pRoot, nullptr);
    CPageDef* pPage = pRoot->CreateNewPageDef();
    pPage->SetWidth(400);
    CBarDef* pTop = pPage->CreateNewTopBarDef();
    // The bar is 100 wide on a page of 400, yet its colour is expected at x = 390. The left bar
    // likewise ends at y = 130 and is expected at y = 290 of 300.
    CRect top(0, 0, 100, 30);
    pTop->SetPositionRect(top);
    pTop->SetBackgroundColor(RGB(200, 0, 0));
    CBarDef* pLeft = pPage->CreateNewLeftBarDef();
    CRect left(0, 30, 50, 130);
    pLeft->SetPositionRect(left);
    pLeft->SetBackgroundColor(RGB(0, 160, 0));
    std::unique_ptr<Gdiplus::Bitmap> pDrawn = PageDisplayPicture(*pRoot);
    EXPECT_EQ(PageDisplayPixel(*pDrawn, 390, 10), RGB(200, 0, 0));
    EXPECT_EQ(PageDisplayPixel(*pDrawn, 10, 290), RGB(0, 160, 0));
    // Growing to the edge must keep the other dimension: just below the 30 high top bar, and just
    // right of the 50 wide left bar, the surface stays white.
    EXPECT_EQ(PageDisplayPixel(*pDrawn, 390, 40), RGB(255, 255, 255));
    EXPECT_EQ(PageDisplayPixel(*pDrawn, 60, 290), RGB(255, 255, 255));
}

// A text too long for its item shows its words that fit, then "..." (no word cut in half).
TEST_F(PageDisplayTest, ATextTooLongForItsItemEndsAfterItsLastWholeWord)
{
    CFactory factory;
    CPageDisplayGenerator::RegisterDisplayClasses(factory);
    CPOM table(&factory);
    auto* pText = table.CreateTypedObject<CTextDisp>("CTextDef");
    ASSERT_NE(pText, nullptr);
    pText->SetText("Harbour opening hours", FALSE);
    pText->SetFontFace("Arial");
    pText->SetFontSize(14);
    pText->SetFontWeight(FW_NORMAL);
    pText->SetTextColor(RGB(0, 0, 0));
    pText->SetHorizontalTextMargin(4);
    pText->SetTextAlignment(TEXTALIGN_LEFT);

    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC drawn, expected;
    drawn.CreateCompatibleDC(&screen);
    expected.CreateCompatibleDC(&screen);
    CBitmap drawnBitmap, expectedBitmap;
    drawnBitmap.CreateCompatibleBitmap(&screen, 200, 50);
    expectedBitmap.CreateCompatibleBitmap(&screen, 200, 50);
    ::ReleaseDC(nullptr, screen.Detach());
    CBitmap* pOldDrawn = drawn.SelectObject(&drawnBitmap);
    CBitmap* pOldExpected = expected.SelectObject(&expectedBitmap);
    CFont font;
    // A negative height asks GDI for the character height without internal leading. It has to give
    // the same font as the item's size 14, as the pictures are compared pixel by pixel.
    font.CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* pOldFont = expected.SelectObject(&font);
    // Room for "Harbour open..." but not for "Harbour opening...".
    CRect area(10, 10, 10 + 8 + expected.GetTextExtent("Harbour open...").cx + 1, 40);
    // The width is the measured text, two margins of 4 and one pixel to spare. A cut inside the
    // second word would therefore fit, so only a break at the word gives "Harbour...".
    pText->SetPositionRect(area);

    drawn.FillSolidRect(0, 0, 200, 50, RGB(255, 255, 255));
    EXPECT_TRUE(pText->Draw(&drawn));
    expected.FillSolidRect(0, 0, 200, 50, RGB(255, 255, 255));
    expected.SetBkMode(TRANSPARENT);
    CRect inner = area;
    // Takes off the horizontal margin of 4 that the item was given, so both texts start at the
    // same x.
    inner.DeflateRect(4, 0);
    expected.DrawText("Harbour...", &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    int differing = 0, ink = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x) {
            differing += drawn.GetPixel(x, y) != expected.GetPixel(x, y);
            // Counts the pixels that are not white in the expected picture. Without it, two blank
            // pictures would agree and the test would pass.
            ink += expected.GetPixel(x, y) != RGB(255, 255, 255);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 50);
    expected.SelectObject(pOldFont);
    drawn.SelectObject(pOldDrawn);
    expected.SelectObject(pOldExpected);
}

TEST_F(PageDisplayTest, TheModeDecidesTheSiteMapLinkAndExcludedTopicsGetNone)
{
    const struct
    {
        // Mode 0 expects a link to the site map, mode 1 one to the timeline and mode 2 neither.
        // "Hidden" is missing from all three lists.
        int nMode;
        std::vector<std::string> links;
    } cases[] = {
        {0, {"Home", "Site Map", "Beds", "Tools", "Harvest"}},
        {1, {"Home", "Timeline", "Beds", "Tools", "Harvest"}},
        {2, {"Home", "Beds", "Tools", "Harvest"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CWizPage4 page;
        page.SetMode(c.nMode);
        ASSERT_TRUE(page.LoadTemplateFromFile(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour.tdf"));
        page.SetRootNode(m_pMap);
        CPageDisplayGenerator* pCopy = page.GetDrawableCopy();
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(PageDisplayGroupTexts(pCopy->GetTopBar()), c.links);
        auto* pTitle = dynamic_cast<CTextDef*>(pCopy->GetTopBar()->GetChildItem(0));
        ASSERT_NE(pTitle, nullptr);
        // The map's name holds a line break, which the title shows as a space.
        EXPECT_EQ(std::string(pTitle->GetText()), "Garden plan");
        // The template proper keeps its own items: only the copy shows the map.
        EXPECT_TRUE(PageDisplayGroupTexts(page.GetTemplate()->GetTopBar()).empty());
    }
}

} // namespace
