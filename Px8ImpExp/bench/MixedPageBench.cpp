// A 1024 x 768 page of 40 objects of every drawn kind (boxes with gradients and frames,
// pictures plain, keyed and turned, buttons in the standard and the nine-part look, framed rich
// texts with a scroll bar, headlines, list boxes, input fields with both bars, vector drawings)
// drawn by the page's view into its back buffer each frame: once with the objects' surfaces
// kept, as an unchanged frame costs, and once with every object drawn again.

#include "../tests/RawPictureLoader.h"
#include "../tests/SurfacePng.h"

#include <Pictor/Pictor.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/BoxObject.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/HeadlineTextObject.h>
#include <Px8ImpExp/InputObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/ListboxObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextElement.h>
#include <Px8ImpExp/TextLine.h>
#include <Px8ImpExp/TextObject.h>
#include <Px8ImpExp/VectorDrawObject.h>
#include <Vault/POM.h>

#include <oleauto.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kMixedPageObjects = 40;

class CMixedPageView : public CPx8View
{
public:
    explicit CMixedPageView(CPx8Document* pDocument)
        : m_pDocument(pDocument)
    {}
    CPx8Document* GetDocument() override { return m_pDocument; }

private:
    CPx8Document* m_pDocument;
};

BSTR MixedPageBstr(const char* psz)
{
    CString text(psz);
    return text.AllocSysString();
}

/// The page, its objects and the view that shows it.
struct MixedPage
{
    MixedPage()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        InitializeFactory(m_factory);
        CPictor::Initialize();
        CPictor::GetPictor()->AddModule(new px8test::CRawPictureModule);
        m_folder = std::filesystem::temp_directory_path().string() + "/px8-mixed-XXXXXX";
        if (!mkdtemp(m_folder.data()))
            m_folder = std::filesystem::temp_directory_path().string();
        m_pDocument = new CPx8Document;
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", GUID{0x5A1D0C02});
        m_pDocument->NewDocument((m_folder + "/mixed.px8").c_str(), "Page");
        CPageManager& pages = m_pDocument->GetPageManager();
        m_pPage = pages.LoadPage(pages.GetPageIdByName("Page"));
        m_pView = new CMixedPageView(m_pDocument);
        MakeFiles();
        for (int i = 0; i < kMixedPageObjects; ++i)
            m_objects.push_back(Make(i));
        m_pPage->PreparePage(m_pView);
        for (CLayoutObject* pObject : m_objects) {
            pObject->PrepareForScreen(m_pView, nullptr);
            // Preparing the page clears a list's selection.
            if (auto* pList = dynamic_cast<CListboxObject*>(pObject))
                pList->put_SelectedIndex(2);
        }
        m_pView->SetViewRect({0, 0, 1024, 768});
        m_pView->InitializeDD();
        m_pView->SetPage(m_pPage);
        m_pView->SetReady(true);
    }
    ~MixedPage()
    {
        m_pView->SetPage(nullptr);
        m_pView->Destroy();
        m_pPage->UnPreparePage(m_pView);
        m_pDocument->GetPageManager().ReleasePage(m_pPage);
        m_pDocument->Delete();
        delete m_pView;
        CPictor::Shutdown();
        std::filesystem::remove_all(m_folder);
    }
    void Frame()
    {
        m_pView->InvalidateBackBuffer(nullptr);
        m_pView->UpdateBackBuffer();
    }

    /// A 24-bit raw picture whose pixels come from their positions.
    std::string WritePicture(const char* pszName, int width, int height,
                             const std::function<COLORREF(int, int)>& colour)
    {
        std::vector<BYTE> file = {static_cast<BYTE>(width), static_cast<BYTE>(width >> 8),
                                  static_cast<BYTE>(height), static_cast<BYTE>(height >> 8), 24};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = colour(x, y);
                file.insert(file.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
            }
        const std::string path = m_folder + "/" + pszName;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        return path;
    }
    void MakeFiles()
    {
        m_picture = WritePicture("sun.raw", 100, 110, [](int x, int y) {
            const int dx = x - 50, dy = y - 55;
            return dx * dx + dy * dy < 35 * 35 ? RGB(250, 200, 0) : RGB(60, 140, 220);
        });
        m_keyed = WritePicture("ring.raw", 100, 110, [](int x, int y) {
            const int dx = x - 50, dy = y - 55, d = dx * dx + dy * dy;
            return d < 45 * 45 && d > 25 * 25 ? RGB(200, 0, 80) : RGB(0, 255, 0);
        });
        m_face = WritePicture("face.raw", 30, 30, [](int x, int y) {
            const bool edgeX = x < 10 || x >= 20;
            const bool edgeY = y < 10 || y >= 20;
            return edgeX || edgeY ? RGB(0, 0, 140) : RGB(230, 230, 255);
        });
        m_drawing = m_folder + "/drawing.emf";
        const RECT frame = {0, 0, 2000, 2000}; // 0.01 mm
        HDC dc = CreateEnhMetaFileA(nullptr, m_drawing.c_str(), &frame, nullptr);
        HBRUSH blue = CreateSolidBrush(RGB(30, 90, 200));
        HBRUSH orange = CreateSolidBrush(RGB(255, 150, 0));
        HGDIOBJ old = SelectObject(dc, blue);
        Ellipse(dc, 0, 0, 70, 70);
        SelectObject(dc, orange);
        Rectangle(dc, 10, 30, 60, 45);
        SelectObject(dc, old);
        DeleteObject(blue);
        DeleteObject(orange);
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    }

    template <class T> T* Create(const char* pszType, int i)
    {
        const std::string name = "Object" + std::to_string(i);
        const std::string after = "Object" + std::to_string(i - 1);
        return dynamic_cast<T*>(
            m_pPage->CreateObject(pszType, name.c_str(), i ? after.c_str() : nullptr));
    }

    /// Object i in its cell of an 8 x 5 grid, each kind in each row and column.
    CLayoutObject* Make(int i)
    {
        const int x = 10 + (i % 8) * 125;
        const int y = 10 + (i / 8) * 150;
        const RECT rect = {x, y, x + 100, y + 110};
        BSTR text = nullptr;
        switch (i % 10) {
        case 0:
        case 9: {
            auto* pBox = Create<CBoxObject>("Rectangle", i);
            pBox->SetRect(rect);
            pBox->put_Color(RGB(30 * (i % 8), 100, 255 - 5 * i));
            pBox->put_Color2(RGB(255, 200, 5 * i));
            pBox->put_BackgroundStyle(i % 10 == 0 ? BoxBackgroundGradient : BoxBackgroundSolid);
            pBox->put_FrameWidth(1 + i % 3);
            pBox->put_FrameColor(RGB(0, 100, 0));
            if (i % 20 == 9) {
                pBox->put_Rotate(10.0);
                pBox->put_Antialiasing(1);
            }
            return pBox;
        }
        case 1: {
            auto* pPicture = Create<CPictureObject>("Picture", i);
            pPicture->SetRect(rect);
            text = MixedPageBstr(i == 11 ? m_keyed.c_str() : m_picture.c_str());
            pPicture->put_Path(text);
            if (i == 11)
                pPicture->put_TransparentColor(RGB(0, 255, 0));
            if (i == 21)
                pPicture->put_Rotate(90.0);
            SysFreeString(text);
            return pPicture;
        }
        case 2:
        case 3: {
            auto* pButton = Create<CButtonObject>("Button", i);
            pButton->SetRect({x, y + 30, x + 100, y + 70});
            if (i % 10 == 3) {
                pButton->PutType(1);
                text = MixedPageBstr(m_face.c_str());
                pButton->put_NormalPath(text);
                SysFreeString(text);
                pButton->PutNonStretchLeft(10);
                pButton->PutNonStretchTop(10);
                pButton->PutNonStretchRight(10);
                pButton->PutNonStretchBottom(10);
            }
            return pButton;
        }
        case 4: {
            auto* pText = Create<CTextObject>("Text", i);
            pText->SetRect(rect);
            pText->SetFlags(0x131); // framed, with a scroll bar
            pText->SetMargin(5);
            auto* pModel = dynamic_cast<CText*>(
                m_pDocument->GetPOM()->CreateObject(CText::_GetType(), ID_NULL_OBJECT));
            pText->SetText(pModel);
            const RECT inside = pText->GetTextRect();
            for (const char* psz : {"A rich text", "framed, with", "a margin and", "a bar, and",
                                    "more lines", "than it shows"}) {
                auto* pLine = dynamic_cast<CTextLine*>(
                    m_pDocument->GetPOM()->CreateObject(CTextLine::_GetType(), ID_NULL_OBJECT));
                pModel->AddLast(pLine);
                auto* pRun = dynamic_cast<CTextElement*>(
                    m_pDocument->GetPOM()->CreateObject(CTextElement::_GetType(), ID_NULL_OBJECT));
                pRun->Init(psz, "Arial", 16, FW_NORMAL, FALSE, FALSE, RGB(0, 0, 128), 0, 0,
                           CTextElement::kNormal);
                pLine->AddLast(pRun);
                pLine->Layout(inside.right - inside.left);
            }
            pText->put_FrameColor(0x0000C0);
            return pText;
        }
        case 5: {
            auto* pHeadline = Create<CHeadlineTextObject>("HeadlineText", i);
            pHeadline->SetRect({x, y + 30, x + 100, y + 80});
            text = MixedPageBstr("Title");
            pHeadline->put_Text(text);
            SysFreeString(text);
            pHeadline->put_TextColor(RGB(20, 20, 5 * i));
            pHeadline->put_Antialiasing(i % 20 == 5 ? 1 : 0);
            if (i == 25)
                pHeadline->put_Rotate(20.0);
            return pHeadline;
        }
        case 6: {
            auto* pList = Create<CListboxObject>("Listbox", i);
            pList->SetRect(rect);
            text = MixedPageBstr("Alpha;Bravo;Charlie;Delta;Echo;Foxtrot;Golf;Hotel");
            pList->put_Items(text);
            SysFreeString(text);
            pList->put_BkColor(0xFFFFFF);
            pList->put_SelectedBkColor(0x800000);
            pList->put_SelectedTextColor(0xFFFFFF);
            return pList;
        }
        case 7: {
            auto* pInput = Create<CInputObject>("Input", i);
            pInput->SetRect(rect);
            pInput->put_FrameWidth(2);
            pInput->put_FrameColor(0x000080);
            pInput->put_BkColor(0xD0FFD0);
            pInput->SetFlags(CInputObject::kVerticalBar | CInputObject::kHorizontalBar);
            text = MixedPageBstr("Typed into the field");
            pInput->put_Text(text);
            SysFreeString(text);
            return pInput;
        }
        default: {
            auto* pDrawing = Create<CVectorDrawObject>("VectorDraw", i);
            pDrawing->SetRect(rect);
            pDrawing->SetPaths(nullptr, m_drawing.c_str(), nullptr, nullptr);
            if (i == 28)
                pDrawing->put_Rotate(90.0);
            return pDrawing;
        }
        }
    }

    CDisplayManager m_manager; // the surfaces' maker, first made and last gone
    CPx8Factory m_factory;
    CPx8Document* m_pDocument = nullptr;
    CPage* m_pPage = nullptr;
    CMixedPageView* m_pView = nullptr;
    std::vector<CLayoutObject*> m_objects;
    std::string m_folder;
    std::string m_picture;
    std::string m_keyed;
    std::string m_face;
    std::string m_drawing;
};

// Arg 0: the objects' surfaces kept; 1: every object drawn again first. The first frame is
// written for a person to look at, outside the timing.
void BM_PageOfMixedObjects(benchmark::State& state)
{
    MixedPage page;
    page.Frame();
    if (state.range(0) == 0 && page.m_pView->GetBackBuffer()) {
        std::filesystem::create_directories(PX8_GALLERY_DIR);
        surfacepng::Save(page.m_pView->GetBackBuffer(), PX8_GALLERY_DIR "/mixed-page.png", 1);
    }
    for (auto _ : state) {
        if (state.range(0)) {
            for (CLayoutObject* pObject : page.m_objects)
                pObject->InvalidateObjectSurface(12);
        }
        page.Frame();
        benchmark::DoNotOptimize(page.m_pView->GetBackBuffer());
    }
}
BENCHMARK(BM_PageOfMixedObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
