// A map of 10,000 topics with notes and relation links, saved through the map document into the
// repository container and loaded back, as the program opens and saves its files.

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ColorList.h>
#include <NdBase/ContainerItem.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/InfoView.h>
#include <NdBase/ItemObject.h>
#include <NdBase/MapClasses.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/RelationLink.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/Factory.h>
#include <Vault/Repository.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kTopics = 10000;
constexpr int kMainTopics = 20;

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
    GUID CreateObjectId() override
    {
        return {0xBE7C0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
    }
    CString GetAppString(unsigned int) override { return "Subject"; }
    int AppMessageBox(LPCTSTR, UINT, UINT) override { return IDOK; }
    HWND GetMainWindowHandle() override { return nullptr; }
};

class CBenchFactory : public CFactory
{
public:
    CBenchFactory()
    {
        RegisterFactoryClass<CBenchDocumentNode>("CBenchDocumentNode");
        RegisterMapClasses(*this);
    }
};

/// Topics in a tree under 20 main topics, each with a text; every tenth with a note, every
/// twentieth with a relation link to the topic 7 places before it.
void BuildMap(CBenchDocument& document)
{
    auto* pRoot = document.CreateTypedObject<CBenchDocumentNode>("CBenchDocumentNode");
    document.SetDocumentNode(pRoot);
    pRoot->InitColors(document.CreateTypedObject<CColorList>("CColorList"));
    std::vector<CNode*> topics;
    topics.reserve(kTopics);
    for (int i = 0; i < kTopics; ++i) {
        auto* pNode = document.CreateTypedObject<CNode>("CNode");
        CBaseNode* pParent = i < kMainTopics ? static_cast<CBaseNode*>(pRoot)
                                             : topics[static_cast<size_t>(i / 5 - 4)];
        pParent->InsertBack(pNode);
        // Inserting gives the topic its text view; the map's own text replaces the default.
        if (auto* pText = dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView"))) {
            CString text;
            text.Format("Topic %d", i);
            pText->SetText(text);
        }
        if (i % 10 == 0) {
            if (auto* pNote = document.CreateTypedObject<CTextNote>("CTextNote")) {
                CString note;
                note.Format("Note of topic %d with a few more words", i);
                pNote->SetText(note);
                pNode->SetTextNote(pNote);
            }
        }
        if (i % 20 == 19)
            pRoot->InsertBranchRelation(pNode, topics[static_cast<size_t>(i - 7)],
                                        "CBranchRelationObjectRes");
        topics.push_back(pNode);
    }
}

void SaveMap(CBenchDocument& document, CDataBlock& file)
{
    CBinStorageManager manager(&document);
    document.Save(manager.CreateStorage(&document), true);
    CDataBlock block;
    if (!manager.Save(block))
        std::abort(); // nothing to measure
    CRepository repository;
    repository.SetPassword("bench");
    repository.SetCompression(1);
    repository.SaveSection(block, "NodaraData");
    if (!repository.SaveToDataBlock(file))
        std::abort();
}

void LoadMap(CBenchDocument& document, CDataBlock& file)
{
    CRepository repository;
    repository.SetPassword("bench");
    if (repository.Load(file) != CRepository::LOADED)
        std::abort(); // nothing to measure
    CDataBlock block;
    repository.LoadSection(block, "NodaraData");
    CBinStorageManager manager(&document);
    if (!manager.Load(block, false))
        std::abort();
}

void BM_SaveMapOf10000Topics(benchmark::State& state)
{
    CBenchFactory factory;
    CBenchDocument document(&factory);
    BuildMap(document);
    LONG nBytes = 0;
    for (auto _ : state) {
        CDataBlock file;
        SaveMap(document, file);
        nBytes = file.GetSize();
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["objects"] = document.Size();
    state.counters["file_bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_SaveMapOf10000Topics)->Unit(benchmark::kMillisecond);

void BM_LoadMapOf10000Topics(benchmark::State& state)
{
    CBenchFactory factory;
    CDataBlock file;
    {
        CBenchDocument original(&factory);
        BuildMap(original);
        SaveMap(original, file);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto pDocument = std::make_unique<CBenchDocument>(&factory);
        CDataBlock copy;
        copy.Add(file);
        state.ResumeTiming();
        LoadMap(*pDocument, copy);
        benchmark::DoNotOptimize(pDocument->GetDocumentNode());
        state.PauseTiming();
        state.counters["objects"] = pDocument->Size();
        pDocument.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMapOf10000Topics)->Unit(benchmark::kMillisecond);

/// `nodes` topics under the document node: all on the first level (flat), or five to a parent
/// in a tree as BuildMap makes it (nested).
void BuildTree(CBenchDocument& document, int nodes, bool bNested)
{
    auto* pRoot = document.CreateTypedObject<CBenchDocumentNode>("CBenchDocumentNode");
    document.SetDocumentNode(pRoot);
    pRoot->InitColors(document.CreateTypedObject<CColorList>("CColorList"));
    std::vector<CNode*> topics;
    topics.reserve(static_cast<size_t>(nodes));
    for (int i = 0; i < nodes; ++i) {
        auto* pNode = document.CreateTypedObject<CNode>("CNode");
        CBaseNode* pParent = !bNested || i < kMainTopics ? static_cast<CBaseNode*>(pRoot)
                                                         : topics[static_cast<size_t>(i / 5 - 4)];
        pParent->InsertBack(pNode);
        topics.push_back(pNode);
    }
}

// Closing a map: the document and every object of its table go.
void BM_CloseDocument(benchmark::State& state)
{
    CBenchFactory factory;
    double objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pDocument = std::make_unique<CBenchDocument>(&factory);
        BuildTree(*pDocument, static_cast<int>(state.range(0)), state.range(1) != 0);
        objects = pDocument->Size();
        state.ResumeTiming();
        pDocument.reset();
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_CloseDocument)
    ->ArgNames({"nodes", "nested"})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
