#include <Shelf/ImageResourceItem.h>
#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfListCtrl.h>
#include <Shelf/ShelfTreeNode.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// From choosing a category of `range(0)` pictures to its first painted grid: no thumbnail
/// is waited for, so this grows with the number of entries only.
void BM_ShelfListFirstPaint(benchmark::State& state)
{
    CShelfApp::GetThis();
    const int count = static_cast<int>(state.range(0));
    const std::string dir = "/tmp/shelf-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    CFactory factory;
    factory.RegisterFactoryClass<CImageResourceItem>("shelf.png");
    factory.RegisterFactoryClass<CShelfTreeNode>("CShelfTreeNode");
    CPOM pom{&factory};
    auto* pNode = dynamic_cast<CShelfTreeNode*>(pom.CreateObject("CShelfTreeNode", ID_NULL_OBJECT));
    pNode->SetBaseFolder(dir.c_str(), false);
    for (int i = 0; i < count; ++i) {
        const std::string path = dir + "/p" + std::to_string(i) + ".png";
        std::ofstream(path) << "x";
        auto* pItem = dynamic_cast<CResourceItem*>(pom.CreateObject("shelf.png", ID_NULL_OBJECT));
        pItem->SetResource(path.c_str());
        pNode->AddResourceItem(pItem);
    }
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400,
                    nullptr, nullptr);
    CShelfListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 300, 400), &parent, 1);
    for (auto _ : state) {
        list.Update(pNode);
        list.UpdateWindow();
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

} // namespace
