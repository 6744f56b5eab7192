// A 1024 x 768 page of 50 objects, half of them with a shadow, a glow or an opacity below 100,
// drawn into a back buffer: once with their surfaces cached, as an unchanged frame costs, and
// once composited again every frame, as when all of them change; and the same page shown in a
// view whose display thread draws each frame and copies it to the screen.

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/DisplayThread.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8View.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kCompositeObjects = 50;

/// Fills its rectangle with one colour.
class CCompositeBenchPaint : public CLayoutObject
{
public:
    static const char* _GetType() { return "BenchPaint"; }
    BOOL OpacitySupport() override { return TRUE; }
    int ShadowSupport() override { return 1; }
    void DrawPlug(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip, CPx8View*,
                  DRAWCONTEXT) override
    {
        RECT rect = GetRect();
        OffsetRect(&rect, pOffset ? pOffset->x : 0, pOffset ? pOffset->y : 0);
        pTarget->Fill(&rect, m_color, pClip);
    }
    COLORREF m_color = RGB(40, 90, 200);
};

class CCompositeBenchView : public CPx8View
{
public:
    explicit CCompositeBenchView(CPx8Document* pDocument)
        : m_pDocument(pDocument)
    {}
    CPx8Document* GetDocument() override { return m_pDocument; }
    /// Counts the frames that copied something to the screen.
    int Display() override
    {
        const bool bRedraw = !IsRectEmpty(&GetRedrawRect());
        const int again = CPx8View::Display();
        if (bRedraw) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_nFrames;
            m_drawn.notify_all();
        }
        return again;
    }
    /// Asks for a whole frame and waits until the display thread has drawn it.
    void DrawFrame()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int before = m_nFrames;
        lock.unlock();
        InvalidateBackBuffer(nullptr);
        InvalidateRedraw(nullptr);
        lock.lock();
        m_drawn.wait(lock, [&] { return m_nFrames > before; });
    }

private:
    CPx8Document* m_pDocument;
    std::mutex m_mutex;
    std::condition_variable m_drawn;
    int m_nFrames = 0;
};

/// A shown page of the objects, a back buffer and the display manager that made it.
struct CompositeBenchPage
{
    CompositeBenchPage()
    {
        m_factory.RegisterPlainFactoryClass<CPage>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageNode>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageList>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageManager>(GUID{});
        m_factory.RegisterFactoryClass<CPageGroup>("PageGroup");
        m_factory.RegisterPlainFactoryClass<CReference>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageReference>(GUID{});
        m_factory.RegisterComFactoryClass<CLayoutObjectList>(GUID{});
        m_factory.RegisterComFactoryClass<CCompositeBenchPaint>(GUID{});
        m_pDocument = new CPx8Document;
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", GUID{0x5A1D0C01});
        m_folder = std::filesystem::temp_directory_path().string() + "/px8-composite-XXXXXX";
        if (!mkdtemp(m_folder.data()))
            m_folder = std::filesystem::temp_directory_path().string();
        m_pDocument->NewDocument((m_folder + "/bench.px8").c_str(), "Page");
        CPageManager& pages = m_pDocument->GetPageManager();
        m_pPage = pages.LoadPage(pages.GetPageIdByName("Page"));
        m_pView = new CCompositeBenchView(m_pDocument);
        const char* pszAfter = nullptr;
        std::vector<std::string> names;
        for (int i = 0; i < kCompositeObjects; ++i)
            names.push_back("Object" + std::to_string(i));
        for (int i = 0; i < kCompositeObjects; ++i) {
            auto* pObject = dynamic_cast<CCompositeBenchPaint*>(
                m_pPage->CreateObject("BenchPaint", names[i].c_str(), pszAfter));
            pszAfter = names[i].c_str();
            const int x = 20 + (i % 10) * 100;
            const int y = 20 + (i / 10) * 150;
            pObject->SetRect({x, y, x + 80, y + 110});
            pObject->m_color = RGB(20 * (i % 10), 40 + 3 * i, 200 - 2 * i);
            m_objects.push_back(pObject);
        }
        m_pPage->PreparePage(m_pView);
        for (int i = 0; i < kCompositeObjects; i += 2) {
            CLayoutObject* pObject = m_objects[static_cast<size_t>(i)];
            switch (i % 6) {
            case 0:
                pObject->put_ShadowOpacity(60);
                pObject->put_ShadowX(6);
                pObject->put_ShadowY(6);
                pObject->put_ShadowBlur(4);
                break;
            case 2:
                pObject->put_GlowOpacity(80);
                pObject->put_GlowWidth(3);
                pObject->put_GlowBlur(5);
                break;
            default:
                pObject->put_Opacity(60);
                break;
            }
        }
        m_pBack = m_manager.CreateAdvSurface(1024, 768, false);
    }
    ~CompositeBenchPage()
    {
        m_pBack->Release();
        m_pPage->UnPreparePage(m_pView);
        m_pDocument->GetPageManager().ReleasePage(m_pPage);
        m_pDocument->Delete();
        delete m_pView;
        std::filesystem::remove_all(m_folder);
    }
    void Frame()
    {
        m_pBack->Fill(nullptr, RGB(120, 120, 120), nullptr);
        const RECT all = {0, 0, 1024, 768};
        for (CLayoutObject* pObject : m_objects)
            pObject->Draw(m_pBack, nullptr, &all, m_pView, DRAW_BACKBUFFER);
    }

    CDisplayManager m_manager;
    CPx8Factory m_factory;
    CPx8Document* m_pDocument = nullptr;
    CPage* m_pPage = nullptr;
    CCompositeBenchView* m_pView = nullptr;
    CAdvSurface* m_pBack = nullptr;
    std::vector<CLayoutObject*> m_objects;
    std::string m_folder;
};

// Arg 0: surfaces cached; 1: every object composited again (and its content redrawn) first.
void BM_CompositedPage(benchmark::State& state)
{
    CompositeBenchPage page;
    page.Frame();
    for (auto _ : state) {
        if (state.range(0)) {
            for (CLayoutObject* pObject : page.m_objects)
                pObject->InvalidateObjectSurface(12);
        }
        page.Frame();
        benchmark::DoNotOptimize(page.m_pBack);
    }
}
BENCHMARK(BM_CompositedPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page shown in a view: each frame the display thread redraws the back buffer from the page
// and copies it to the screen. Arg as above.
void BM_DisplayThreadFrame(benchmark::State& state)
{
    CompositeBenchPage page;
    CCompositeBenchView& view = *page.m_pView;
    view.SetViewRect({0, 0, 1024, 768});
    view.InitializeDD();
    view.SetPage(page.m_pPage);
    view.SetReady(true);
    view.StartDisplayThread();
    view.DrawFrame();
    for (auto _ : state) {
        if (state.range(0)) {
            for (CLayoutObject* pObject : page.m_objects)
                pObject->InvalidateObjectSurface(12);
        }
        view.DrawFrame();
    }
    // The frames stop first; the page is the bench's to release.
    view.GetDisplayThread()->Stop();
    view.SetPage(nullptr);
    view.Destroy();
}
BENCHMARK(BM_DisplayThreadFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
