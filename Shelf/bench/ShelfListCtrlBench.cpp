/*
 * Measures the shelf's list control on categories of generated items: how fast it first paints,
 * and how fast its worker delivers thumbnails. Both benchmarks fill a folder named after the
 * process, build a category over it through a factory and a CPOM, and hand it to a list in a real
 * window. The paint run gets by with dummy files, while the thumbnail run copies a real picture
 * and has to pump messages while it waits. Each removes its folder at the end.
 */
#include <Shelf/ImageResourceItem.h>
#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfListCtrl.h>
#include <Shelf/ShelfTreeNode.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

/// A category of `count` pictures in `dir`, made by `make(path)` where none is yet.
CShelfTreeNode* ShelfBenchCategory(CPOM& pom, const std::string& dir, int count,
                                   const std::function<void(const std::string&)>& make)
{
    auto* pNode = dynamic_cast<CShelfTreeNode*>(pom.CreateObject("CShelfTreeNode", ID_NULL_OBJECT));
    pNode->SetBaseFolder(dir.c_str(), false);
    for (int i = 0; i < count; ++i) {
        // An item's number fixes its file name, so repeated calls for one folder reuse the files
        // and create just the items anew.
        const std::string path = dir + "/p" + std::to_string(i) + ".png";
        if (!std::filesystem::exists(path))
            make(path);
        auto* pItem = dynamic_cast<CResourceItem*>(pom.CreateObject("shelf.png", ID_NULL_OBJECT));
        pItem->SetResource(path.c_str());
        pNode->AddResourceItem(pItem);
    }
    return pNode;
}

/// From choosing a category of `range(0)` pictures to its first painted grid: no thumbnail
/// is waited for, so this grows with the number of entries only.
void BM_ShelfListFirstPaint(benchmark::State& state)
{
    CShelfApp::GetThis();
    const int count = static_cast<int>(state.range(0));
    const std::string dir = "/tmp/shelf-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // The CPOM is given a pointer to the factory, so the factory is declared first and outlives
    // it.
    CFactory factory;
    factory.RegisterFactoryClass<CImageResourceItem>("shelf.png");
    factory.RegisterFactoryClass<CShelfTreeNode>("CShelfTreeNode");
    CPOM pom{&factory};
    CShelfTreeNode* pNode = ShelfBenchCategory(
        pom, dir, count, [](const std::string& path) { std::ofstream(path) << "x"; });
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400,
                    nullptr, nullptr);
    CShelfListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 300, 400), &parent, 1);
    for (auto _ : state) {
        list.Update(pNode);
        list.UpdateWindow();
        // Clearing the list is part of the measured time, and makes the next pass fill it from
        // empty.
        list.Update(nullptr);
    }
    state.SetComplexityN(count);
    list.DestroyWindow();
    parent.DestroyWindow();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShelfListFirstPaint)
    ->Arg(1000)
    ->Arg(5000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

/// `range(0)` thumbnails made by the list's worker from real pictures, counted from the
/// entries being queued to the last thumbnail drawn.
void BM_ShelfListThumbnails(benchmark::State& state)
{
    CShelfApp::GetThis();
    const int count = static_cast<int>(state.range(0));
    const std::string dir = "/tmp/shelf-thumbs-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    CFactory factory;
    factory.RegisterFactoryClass<CImageResourceItem>("shelf.png");
    factory.RegisterFactoryClass<CShelfTreeNode>("CShelfTreeNode");
    CWnd parent;
    // The worker makes thumbnails only for entries in view: every entry is.
    parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE, 0, 0, 3300, 1400,
                    nullptr, nullptr);
    Gdiplus::Bitmap canvas(60, 60, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&canvas);
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh items for each pass, because those of the last pass already have their thumbnails
        // and would be ready at once.
        CPOM pom{&factory};
        CShelfTreeNode* pNode = ShelfBenchCategory(pom, dir, count, [](const std::string& path) {
            std::filesystem::copy_file(SHELF_BENCH_PICTURE, path);
        });
        CShelfListCtrl list;
        list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 3300, 1400), &parent, 1);
        list.Update(pNode);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            list.AddPendingThumbnail(i);
        std::vector<CResourceItem*> items(pNode->GetResourceList().begin(),
                                          pNode->GetResourceList().end());
        // Counts the leading items whose thumbnail has been drawn. The inner loop stops at the
        // first one not ready, so with items 0 to 6 ready and 7 missing, made is 7 and the next
        // round starts at item 7.
        size_t made = 0;
        while (made < items.size()) {
            platform::PumpMessages();
            while (made < items.size()
                   && items[made]->DrawThumbnail(&graphics, Gdiplus::Rect(0, 0, 42, 48)))
                ++made;
            // Lets the worker run instead of spinning; the measured end can therefore be a
            // millisecond or so late.
            if (made < items.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.PauseTiming();
        // The list's window goes before the list, the items and the CPOM leave scope.
        list.DestroyWindow();
        platform::PumpMessages();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    parent.DestroyWindow();
    std::filesystem::remove_all(dir);
}
// Real time is used, as the main thread's processor time would miss the worker and the sleeps.
BENCHMARK(BM_ShelfListThumbnails)
    ->Arg(500)
    ->Arg(1000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
