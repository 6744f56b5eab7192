// A map of 2,000 topics, each a rounded box with its text, in 25 main topics of 79 sub topics
// each, drawn whole into the off-screen map bitmap at zoom 100; and the update pass that
// follows a change of one topic's text, which redraws only that topic's area.

#include <NdBase/ColorList.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawingEngine.h>
#include <NdBase/InfoView.h>
#include <NdBase/MainNodeShapeSquareRound.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>
#include <Vault/Factory.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTopics = 2000;
constexpr int kColumns = 25;
constexpr int kCellWidth = 120;
constexpr int kCellHeight = 40;

class CBenchDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode*, CStringArray& templates) override { templates.RemoveAll(); }
    void GetBoundaryTemplates(CBaseNode*, CStringArray& templates) override
    {
        templates.RemoveAll();
    }
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override
    {
        if (ppPath)
            *ppPath = nullptr;
    }
    CString GetInsertNodeViewTemplate() override { return CString(); }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode*, CBaseNode*) override
    {
        position = Gdiplus::Point(0, 0);
    }
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override
    {
        return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
    }
};

class CBenchDocument : public CNdBaseDocument
{
public:
    explicit CBenchDocument(CCreator* pCreator)
        : CNdBaseDocument(pCreator)
    {
        Initialize(this, "CBenchDocument", ID_NULL_OBJECT);
    }
    CString GetAppString(unsigned int) override { return CString(); }
    int AppMessageBox(LPCTSTR, UINT, UINT) override { return IDOK; }
    HWND GetMainWindowHandle() override { return nullptr; }
    Gdiplus::Size GetDocSize() override
    {
        return Gdiplus::Size(kColumns * kCellWidth, (kTopics / kColumns) * kCellHeight);
    }
};

class CBenchFactory : public CFactory
{
public:
    CBenchFactory()
    {
        RegisterFactoryClass<CBenchDocumentNode>("CBenchDocumentNode");
        RegisterFactoryClass<CColorList>("CColorList");
        RegisterFactoryClass<CNode>("CNode");
        RegisterFactoryClass<CInfoView>("CInfoView");
        RegisterFactoryClass<CTextView>("CTextView");
        RegisterFactoryClass<CMainNodeShapeSquareRound>("CMainNodeShapeSquareRound");
    }
};

/// The program's off-screen buffers, as large as the map.
class CBuffers
{
public:
    CBuffers(int nWidth, int nHeight)
        : m_stdBitmap(1, 1, Gdiplus::PixelFormat32bppARGB)
    {
        CDrawingEngine::m_pStdGraphics = new Gdiplus::Graphics(&m_stdBitmap);
        CDrawingEngine::m_pMemBitmap =
            new Gdiplus::Bitmap(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
        CDrawingEngine::m_pMemGraphics = new Gdiplus::Graphics(CDrawingEngine::m_pMemBitmap);
        CDrawingEngine::m_pMemGraphics->SetPageUnit(Gdiplus::UnitPixel);
        CDrawingEngine::m_pMemGraphics->Clear(Gdiplus::Color(0xFFFFFFFF));
        CDrawingEngine::m_pMemBitmapTop = new Gdiplus::Bitmap(1, 1, Gdiplus::PixelFormat32bppARGB);
        CDrawingEngine::m_pMemGraphicsTop = new Gdiplus::Graphics(CDrawingEngine::m_pMemBitmapTop);
    }
    ~CBuffers()
    {
        delete CDrawingEngine::m_pMemGraphicsTop;
        delete CDrawingEngine::m_pMemBitmapTop;
        delete CDrawingEngine::m_pMemGraphics;
        delete CDrawingEngine::m_pMemBitmap;
        delete CDrawingEngine::m_pStdGraphics;
        CDrawingEngine::m_pMemGraphicsTop = nullptr;
        CDrawingEngine::m_pMemBitmapTop = nullptr;
        CDrawingEngine::m_pMemGraphics = nullptr;
        CDrawingEngine::m_pMemBitmap = nullptr;
        CDrawingEngine::m_pStdGraphics = nullptr;
    }

private:
    Gdiplus::Bitmap m_stdBitmap;
};

/// The colour ids of the new map's list: 5 is the one without colour, 6 black.
constexpr unsigned int kNoColour = 5;
constexpr unsigned int kBlack = 6;

struct BenchMap
{
    explicit BenchMap(unsigned int nTextColour = kNoColour)
        : buffers(kColumns * kCellWidth, (kTopics / kColumns) * kCellHeight)
        , document(&factory)
    {
        document.EnableUndo(true); // as the program has it: changed objects stay marked
        auto* pRoot = document.CreateTypedObject<CBenchDocumentNode>("CBenchDocumentNode");
        document.SetDocumentNode(pRoot);
        pRoot->InitColors(document.CreateTypedObject<CColorList>("CColorList"));
        const Gdiplus::Size size = document.GetDocSize();
        document.SetClientRect(Gdiplus::Rect(0, 0, size.Width, size.Height));
        CFontInfo font("DejaVu Sans", 9, 0);
        for (int i = 0; i < kTopics; ++i) {
            const Gdiplus::Rect rect((i % kColumns) * kCellWidth + 4,
                                     (i / kColumns) * kCellHeight + 4, kCellWidth - 8,
                                     kCellHeight - 8);
            auto* pNode = document.CreateTypedObject<CNode>("CNode");
            // Column by column: the first topic of a column is a main topic, the rest its
            // sub topics.
            const int column = i % kColumns;
            if (i < kColumns)
                pRoot->InsertBack(pNode);
            else
                mains[static_cast<size_t>(column)]->InsertBack(pNode);
            if (i < kColumns)
                mains.push_back(pNode);
            pNode->CDisplayableObject::Create(rect);
            auto* pBody =
                document.CreateTypedObject<CMainNodeShapeSquareRound>("CMainNodeShapeSquareRound");
            std::list<CNodeView::ViewInfo*> infos;
            pBody->Create(Gdiplus::Point(0, 0), infos, pNode);
            pBody->CBaseView::Create(rect);
            pNode->SetBaseView(pBody);
            pBody->UpdateProperty("256", "4293980415");
            auto* pText = document.CreateTypedObject<CTextView>("CTextView");
            pNode->AddExternalObject(pText);
            CString text;
            text.Format("T %d", i);
            pText->Create(text, Gdiplus::Point(rect.X + rect.Width / 2, rect.Y + rect.Height / 2),
                          &font, nTextColour, 0);
            pText->SetCenterPoint(
                Gdiplus::Point(rect.X + rect.Width / 2, rect.Y + rect.Height / 2));
            texts.push_back(pText);
        }
        document.UpdateDirtyObjects();
    }

    void DrawWhole()
    {
        document.ResetClippingRegion();
        document.CreateMap(nullptr);
    }

    CBenchFactory factory;
    CBuffers buffers;
    CBenchDocument document;
    std::vector<CTextView*> texts;
    std::vector<CNode*> mains;
};

/// Writes the map bitmap as PNG, so the picture drawn can be looked at and compared across
/// changes of the drawing layer.
void SavePng(Gdiplus::Bitmap& bitmap, const char* path)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return;
    std::vector<BYTE> buffer(size);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
    const CStringW wide(path);
    for (UINT i = 0; i < count; ++i) {
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == u"image/png")
            bitmap.Save(wide.GetString(), &pCodecs[i].Clsid);
    }
}

void BM_DrawWholeMap(benchmark::State& state)
{
    BenchMap map;
    for (auto _ : state)
        map.DrawWhole();
    // NODARA_ENGINE_BENCH_PNG=<file>: the picture drawn.
    if (const char* path = std::getenv("NODARA_ENGINE_BENCH_PNG"))
        SavePng(*CDrawingEngine::m_pMemBitmap, path);
}
BENCHMARK(BM_DrawWholeMap)->Unit(benchmark::kMillisecond);

// The same map with its texts in black, so that laying out and drawing glyphs is counted too.
void BM_DrawWholeMapBlackText(benchmark::State& state)
{
    BenchMap map(kBlack);
    for (auto _ : state)
        map.DrawWhole();
    if (const char* path = std::getenv("NODARA_ENGINE_BENCH_BLACK_PNG"))
        SavePng(*CDrawingEngine::m_pMemBitmap, path);
}
BENCHMARK(BM_DrawWholeMapBlackText)->Unit(benchmark::kMillisecond);

void BM_UpdateOneTopicsText(benchmark::State& state)
{
    BenchMap map;
    map.DrawWhole();
    CTextView* pText = map.texts[kTopics / 2];
    // The first change of an object repaints everything once; the pass measured is the next.
    pText->SetText("T");
    map.document.UpdateDirtyObjects();
    map.document.CreateMap(nullptr);
    int n = 0;
    for (auto _ : state) {
        CString text;
        text.Format("T %d", n++ % 2 ? 1 : 2);
        pText->SetText(text);
        map.document.UpdateDirtyObjects();
        map.document.CreateMap(nullptr);
    }
}
BENCHMARK(BM_UpdateOneTopicsText)->Unit(benchmark::kMillisecond);

} // namespace
