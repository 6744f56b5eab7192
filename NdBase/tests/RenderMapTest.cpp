// Draws a map with every kind of view at zoom 100 and 50 and writes both as PNG files (into
// $NODARA_RENDER_DIR, else the test's temporary folder) for a person to look at; the pixels of
// the drawing are probed here as well.

#include "EngineFixture.h"

#include <NdBase/BoundaryView.h>
#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageNode.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/InsertNodeView.h>
#include <NdBase/MainNode.h>
#include <NdBase/MainNodeShapeSquare.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/SelectRect.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine_test::EngineFixture;

// A straight branch, as the map styles draw their branch kinds from the base's points and
// colour.
class CStraightBranch : public CBranchView
{
public:
    void Draw(const DrawInfo& info) override
    {
        if (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
            return;
        if (!CheckColors() || !GetBranchColor())
            return;
        Gdiplus::Pen pen(*GetBranchColor(), 2.0f);
        info.pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        info.pGraphics->DrawLine(&pen, m_startPoint, m_endPoint);
        info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
    }
};

class RenderMapTest : public EngineFixture
{
protected:
    RenderMapTest() { m_factory.RegisterFactoryClass<CStraightBranch>("CStraightBranch"); }

    std::string OutputFolder() const
    {
        const char* pszDir = std::getenv("NODARA_RENDER_DIR");
        return pszDir && *pszDir ? pszDir : m_folder.Path();
    }

    CMainNode* Shape(const char* pszType, Gdiplus::Rect rect, DWORD bg, CNode** ppNode = nullptr)
    {
        auto* pView = Make<CMainNode>(pszType);
        CNode* pNode = AddTopic(m_pRoot, pView, rect);
        pView->UpdateProperty("256", UnsignedToText(bg));
        CString name(pszType);
        name.Replace("CMainNodeShape", "");
        SetTopicText(pNode, name);
        if (ppNode)
            *ppNode = pNode;
        return pView;
    }

    CNode* SubTopic(CNode* pParent, const char* pszText, Gdiplus::Rect rect)
    {
        auto* pView = Make<CMainNode>("CMainNodeShapeSquareRound");
        CNode* pNode = AddTopic(pParent, pView, rect);
        pView->UpdateProperty("256", UnsignedToText(0xFFE8F0FF));
        SetTopicText(pNode, pszText);
        auto* pBranch = Make<CStraightBranch>("CStraightBranch");
        pBranch->Create(pParent->GetFixedPosition(Gdiplus::Point(0, 0)),
                        pNode->GetFixedPosition(Gdiplus::Point(0, 0)), pNode);
        pNode->SetBranchView(pBranch);
        pBranch->SetBranchColor(1u);
        return pNode;
    }

    void BuildMap()
    {
        const char* shapes[] = {"CMainNodeShapeStandard",       "CMainNodeShapeSquare",
                                "CMainNodeShapeEllipse",        "CMainNodeShapeSquareRound",
                                "CMainNodeShapeThinkingBubble", "CMainNodeShapeSquareCut",
                                "CMainNodeShapeNoteBook1",      "CMainNodeShapeNoteBook2",
                                "CMainNodeShapeClipboard",      "CMainNodeShapeClipboardImage"};
        const DWORD colours[] = {0xFFFFD070, 0xFF80B0FF, 0xFFA0E0A0, 0xFFFFB0B0, 0xFFE0E0FF,
                                 0xFFFFE080, 0xFFFFFFC0, 0xFFC0F0F0, 0xFFD0B090, 0xFFD0B090};
        for (int i = 0; i < 10; ++i) {
            const Gdiplus::Rect rect(30 + (i % 5) * 190, 30 + (i / 5) * 150, 160,
                                     i >= 8 ? 120 : 80);
            Shape(shapes[i], rect, colours[i]);
        }
        // A square with rounded corners and a vertical gradient, with sub topics, branches, a
        // boundary and a collapse marker.
        CNode* pMain = nullptr;
        Shape("CMainNodeShapeSquare", Gdiplus::Rect(60, 380, 160, 60), 0xFF6090E0, &pMain);
        m_pMainSquare = dynamic_cast<CMainNodeShapeSquare*>(pMain->GetBaseView());
        m_pMainSquare->UpdateProperty("715", "12");
        m_pMainSquare->UpdateProperty("714", "0");
        CNode* pFirst = SubTopic(pMain, "First", Gdiplus::Rect(300, 350, 110, 36));
        SubTopic(pMain, "Second", Gdiplus::Rect(300, 430, 110, 36));
        SubTopic(pFirst, "Deeper", Gdiplus::Rect(470, 350, 100, 36));
        auto* pBoundary = Make<CBoundaryView>("CBoundaryLines");
        pMain->SetBoundaryView(pBoundary);
        pBoundary->Create(Gdiplus::Color(0xFF2060C0));
        pBoundary->UpdateProperty("683", "14");
        pBoundary->UpdateProperty("682", "2");
        m_pBoundary = pBoundary;
        auto* pMarker = Make<CCollapsedView>("CCollapsedView");
        std::list<CNodeView::ViewInfo*> infos;
        pMarker->Create(Gdiplus::Point(226, 410), infos, pMain);
        pMain->SetColapsedView(pMarker);
        auto* pPlus = Make<CCollapsedView>("CCollapsedView");
        pPlus->Create(Gdiplus::Point(416, 368), infos, pFirst);
        pFirst->SetColapsedView(pPlus);
        pFirst->SetCollapsed(true);

        // A note tied to its topic, with frame and connector.
        auto* pNote = Make<CNoteTextView>("CNoteTextView");
        pMain->AddExternalObject(pNote);
        CFontInfo font("DejaVu Sans", 9, 2);
        pNote->Create("A note\nwith two lines", Gdiplus::Point(140, 540), &font, kBlackID,
                      kPaleYellowID);
        pNote->UpdateProperty("329", UnsignedToText(0xFF808080));
        m_pNote = pNote;

        // An image node with its picture, a floating picture and the insert marker.
        // (The image node is drawn as a fixed box; the map would size a topic body to its text.)
        auto* pImageBody = AddView<CImageNode>("CImageNode", Gdiplus::Rect(650, 360, 110, 90));
        auto* pImageNode = dynamic_cast<CNode*>(pImageBody->GetOwner());
        pImageBody->UpdateProperty("154", UnsignedToText(0xFFF0E0FF));
        auto* pPicture = Make<CImageView>("CImageView");
        pImageNode->AddExternalObject(pPicture);
        pPicture->Create(Gdiplus::Size(80, 60));
        pPicture->SetPicturePath(Picture("picture.png", 160, 120).c_str());
        pPicture->SetBoundingRect(Gdiplus::Rect(665, 375, 80, 60));
        auto* pFloating = Make<CFloatingImageView>("CFloatingImageView");
        pImageNode->AddExternalObject(pFloating);
        pFloating->Create(Gdiplus::Size(60, 45));
        pFloating->SetPicturePath(Picture("floating.png", 120, 90).c_str());
        pFloating->SetBoundingRect(Gdiplus::Rect(850, 480, 60, 45));
        pFloating->SetOpacity(60);
        pFloating->UpdateProperty("329", UnsignedToText(0xFF40A040));
        pFloating->UpdateProperty("122", "2");
        auto* pInsert = Make<CInsertNodeView>("CInsertNodeView");
        pInsert->Create(Gdiplus::Point(520, 440), infos, pFirst);
        pInsert->CBaseView::Create(Gdiplus::Rect(505, 432, 30, 16));
        pFirst->AddExternalObject(pInsert);

        // An info box under a topic and a selected topic with its resize frame.
        auto* pInfo = Make<CInfoView>("CInfoView");
        pImageNode->AddExternalObject(pInfo);
        pInfo->SetText("Start: 12 December 2026");
        pInfo->CDisplayableObject::Create(Gdiplus::Rect(652, 456, 150, 20));
        auto* pFrame = Make<CSelectRect>("CSelectRect");
        pImageBody->SetSelectRect(pFrame);
        pImageBody->SetSelected(true);
        m_pImageNode = pImageNode;
        m_pMain = pMain;
    }

    /// A picture of stripes, so that scaling shows.
    std::string Picture(const char* pszName, int w, int h)
    {
        Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(0xFF3060C0));
            Gdiplus::SolidBrush yellow(Gdiplus::Color(0xFFFFD020));
            for (int x = 0; x < w; x += w / 4)
                graphics.FillRectangle(&yellow, x, 0, w / 8, h);
            Gdiplus::SolidBrush red(Gdiplus::Color(0xFFE03030));
            graphics.FillEllipse(&red, w / 4, h / 4, w / 2, h / 2);
        }
        const std::string path = m_folder.Path() + "/" + pszName;
        EXPECT_TRUE(engine_test::SavePng(bitmap, path));
        return path;
    }

    documenttest::CTempFolder m_folder;
    CMainNodeShapeSquare* m_pMainSquare = nullptr;
    CBoundaryView* m_pBoundary = nullptr;
    CNoteTextView* m_pNote = nullptr;
    CNode* m_pImageNode = nullptr;
    CNode* m_pMain = nullptr;
};

TEST_F(RenderMapTest, EveryKindOfViewDrawsAtZoom100And50)
{
    BuildMap();
    m_pDocument->m_docSize = Gdiplus::Size(1000, 650);
    for (int nZoom : {100, 50}) {
        SCOPED_TRACE(nZoom);
        RenderAll(nZoom);
        Gdiplus::Bitmap* pPicture = CDrawingEngine::m_pMemBitmap->Clone(
            0, 0, 1000 * nZoom / 100, 650 * nZoom / 100, Gdiplus::PixelFormat32bppARGB);
        ASSERT_NE(pPicture, nullptr);
        EXPECT_TRUE(engine_test::SavePng(*pPicture, OutputFolder() + "/map-zoom"
                                                        + std::to_string(nZoom) + ".png"));
        delete pPicture;

        // The boundary's line left of the main topic and its sub topics.
        CGDIRect global;
        m_pMain->GetGlobalRect(global, false);
        const DWORD boundary = DocPixel(static_cast<int>(global.left) - 10,
                                        static_cast<int>((global.top + global.bottom) / 2));
        EXPECT_LT((boundary >> 16) & 0xFF, 100u);
        EXPECT_GT(boundary & 0xFF, 150u);
        // The selection frame's top-left handle of the image node, white inside.
        EXPECT_EQ(Pixel(650 * nZoom / 100 + 2, 360 * nZoom / 100 + 2), 0xFFFFFFFFu);
        // The insert marker.
        EXPECT_EQ(DocPixel(520, 440), 0xFF1E90FFu);
        // A branch from the main topic to its first sub topic.
        EXPECT_NE(DocPixel(260, 393), 0xFFFFFFFFu);
        // The picture of the image node.
        const DWORD picture = DocPixel(705, 405);
        EXPECT_GT((picture >> 16) & 0xFF, 150u);
        EXPECT_LT(picture & 0xFF, 100u);
    }
}

} // namespace
