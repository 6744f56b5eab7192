// The Word export of a large map: 1,000 and 2,000 topics, every tenth with a note, written
// through the layer's word processor to a .docx. The run saves the document after every tenth
// branch list, so the time of a save must not grow with the whole document for the run to stay
// near linear.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "exchange/WordExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>
#include <platform/ShellExecuteTest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wordexportbench {

void BM_WordExport(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("NodaraWordBench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const char* version = "Word.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", REG_SZ, version,
                 static_cast<DWORD>(strlen(version)));
    // Ten branches of topics under the central topic, every tenth topic with a note.
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
    auto* pRoot = dynamic_cast<CDocumentNode*>(pMap->GetDocumentNode());
    CNode* pMain = pRoot ? dynamic_cast<CNode*>(pRoot->CreateNode(pRoot)) : nullptr;
    if (!pMain) {
        state.SkipWithError("the map has no central topic");
        return;
    }
    pRoot->InsertBack(pMain);
    int nCount = 0;
    const auto add = [&](CBaseNode* pParent) {
        CBaseNode* pNode = pRoot->CreateNode(pParent);
        pParent->InsertBack(pNode);
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(("Topic " + std::to_string(++nCount)).c_str());
        if (nCount % 10 == 0) {
            auto* pNote = pMap->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
            pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Notes on this "
                                   "topic, \\b with\\b0  a few words.\\par}");
            pNode->AddResourceObject(pNote);
        }
        return pNode;
    };
    for (int nBranch = 0; nBranch < 10; ++nBranch) {
        CBaseNode* pBranch = add(pMain);
        for (int i = 1; i < nTopics / 10; ++i)
            add(pBranch);
    }
    // The document is left in the folder, not handed to a program.
    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    for (auto _ : state) {
        CWordExport exporter;
        exporter.SetOwner(pMap.get());
        exporter.SetExportNode(pMain);
        exporter.SetTemplateFile(NODARA_WORD_TEMPLATES "/Classic_word.dot");
        exporter.m_tempFolder = (folder.string() + "/").c_str();
        exporter.m_bIncludeMap = false;
        exporter.SetTarget((folder / "plan.docx").string().c_str());
        if (exporter.Execute() != 0)
            state.SkipWithError("the export failed");
    }
    state.counters["topics"] = nCount;
    platform::SetShellExecuteHook({});
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WordExport)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace wordexportbench
