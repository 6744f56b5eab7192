// The Word import of a document of about 300 pages: 300 headings of two levels, each with four
// paragraphs of body text, written through the layer's word processor, then read into a map.
// Each body paragraph reloads its branch's note into the hidden editor, so the time of a step
// must not grow with the document for the run to stay near linear.

#include "ProjectPlan.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "editing/TEditWnd.h"
#include "exchange/WordImport.h"

#include <NdBase/DocumentNode.h>

#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wordimportbench {

/// The application as the document sees it, with a hidden editor of its own.
class CBenchApp : public IDocumentApp
{
public:
    explicit CBenchApp(IDocumentApp& previous)
        : m_previous(previous)
    {
        m_editor.Create(nullptr, "hidden", WS_CHILD, CRect(0, 0, 3000, 100),
                        CWnd::FromHandle(::GetDesktopWindow()), 9877);
    }
    ~CBenchApp() override
    {
        if (m_editor.GetSafeHwnd())
            m_editor.DestroyWindow();
    }
    CString GetNewDocumentTemplate() override { return m_previous.GetNewDocumentTemplate(); }
    void SetNewDocumentTemplate(const CString& path) override
    {
        m_previous.SetNewDocumentTemplate(path);
    }
    CString GetCurrentUserName() override { return m_previous.GetCurrentUserName(); }
    CString GetProfileString(const char* pszSection, const char* pszEntry,
                             const char* pszDefault) override
    {
        return m_previous.GetProfileString(pszSection, pszEntry, pszDefault);
    }
    int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) override
    {
        return m_previous.GetProfileInt(pszSection, pszEntry, nDefault);
    }
    void GetHeaderFooterDefaults(CString& font, CString& format, int& nAlignment) override
    {
        m_previous.GetHeaderFooterDefaults(font, format, nAlignment);
    }
    CWnd* GetMainWnd() override { return m_previous.GetMainWnd(); }
    bool AskPassword(const CString& name, CString& password) override
    {
        return m_previous.AskPassword(name, password);
    }
    void RunFileNew() override { m_previous.RunFileNew(); }
    CTEditWnd* GetHiddenTextEditor() override { return &m_editor; }

private:
    IDocumentApp& m_previous;
    CTEditWnd m_editor{1};
};

void BM_WordImport(benchmark::State& state)
{
    const int nHeadings = static_cast<int>(state.range(0));
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
                                         / ("NodaraWordImportBench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "NDWordImport");
    const char* version = "Word.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", REG_SZ, version,
                 static_cast<DWORD>(strlen(version)));
    const std::string file = (folder / "large.docx").string();
    if (!projectplan::WriteWordDocument(file, nHeadings)) {
        state.SkipWithError("the document could not be written");
        return;
    }
    IDocumentApp& previous = GetDocumentApp();
    CBenchApp app(previous);
    SetDocumentApp(&app);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
        state.ResumeTiming();
        CWordImport importer(pMap.get());
        importer.m_sourcePath = file.c_str();
        importer.m_outputFolder = (folder / "NDWordImport").string().c_str();
        if (importer.Execute() != 0)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        pMap.reset();
        state.ResumeTiming();
    }
    SetDocumentApp(&previous == &app ? nullptr : &previous);
    state.counters["headings"] = nHeadings;
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
    std::filesystem::remove_all(folder);
}
// 300 headings with their body make about 300 pages; 150 show how the time grows.
BENCHMARK(BM_WordImport)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace wordimportbench
