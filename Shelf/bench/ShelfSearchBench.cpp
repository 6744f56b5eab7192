/*
 * Times a search entered in the catalogue window across all its categories. A folder tree of dummy
 * files is written first, then the settings that point at it, and then the window is created and
 * loaded; the timed part is the search alone. The order matters, as files and settings must be in
 * place when the window loads. The number of hits is reported beside the time.
 */
#include <Shelf/ImageResourceItem.h>
#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfCWnd.h>
#include <Shelf/ShelfTreeNode.h>
#include <Shelf/UnknownResourceItem.h>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kCategories = 20;

/// A catalogue of `count` items in 20 categories, one name in ten holding "sun", searched
/// from the field over all categories: the search walks every item once.
void BM_ShelfSearchAll(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string dir = "/tmp/shelf-search-bench-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    // Keeps the settings written below in the benchmark's own folder rather than the user's.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    for (int c = 0; c < kCategories; ++c) {
        const std::string folder = dir + "/base/Category " + std::to_string(c);
        std::filesystem::create_directories(folder);
        // Deals the items out in turn. With 10000 items each category gets 500, and the 1000 "sun"
        // names all fall into categories 0 and 10, because 20 is a multiple of 10.
        for (int i = c; i < count; i += kCategories)
            std::ofstream(folder + "/" + (i % 10 == 0 ? "sun" : "leaf") + std::to_string(i)
                          + ".png")
                << "x";
    }
    CShelfApp* pApp = CShelfApp::GetThis();
    pApp->InitShelfModule("Nodara Bench", 32);
    pApp->WriteProfileString("Options", "ShelfBasePath", (dir + "/base").c_str());
    pApp->WriteProfileString("Options", "ShelfUserPath", (dir + "/repo").c_str());
    {
        CWnd host;
        host.CreateEx(0, AfxRegisterWndClass(0), "pane", WS_POPUP | WS_VISIBLE, 0, 0, 300, 500,
                      nullptr, nullptr);
        auto pWnd = std::make_unique<CShelfCWnd>();
        pWnd->RegisterFactoryClass<CImageResourceItem>("shelf.png");
        pWnd->RegisterFactoryClass<CUnknownResourceItem>("shelfunknown");
        pWnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500), &host, 39320);
        pWnd->Load();
        platform::PumpMessages();
        CComboBox& box = pWnd->GetCategoryBox();
        box.SetCurSel(box.FindStringExact(-1, "All"));
        for (auto _ : state) {
            pWnd->GetSearchField().SetWindowText("sun");
            pWnd->GetSearchField().SetFocus();
            // Return is handed straight to PreTranslateMessage, the way a message loop would offer
            // it, so no real key press is needed.
            MSG msg{pWnd->GetSearchField().GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
            pWnd->PreTranslateMessage(&msg);
            platform::PumpMessages();
        }
        CShelfTreeNode* pFound = pWnd->GetSearchNode();
        state.counters["found"] =
            pFound ? static_cast<double>(pFound->GetResourceList().size()) : 0.0;
        state.SetComplexityN(count);
        // The window goes before its parent, and both go before the folder is removed.
        pWnd.reset();
        host.DestroyWindow();
        platform::PumpMessages();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShelfSearchAll)->Arg(10000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
