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

#include <comutil.h>
#include <msword.h>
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

/// Writes the document: `nHeadings` headings, every fifth a Heading 1, four body paragraphs
/// of about sixty words under each.
bool WriteLargeDocument(const std::string& path, int nHeadings)
{
    CLSID clsid{};
    Word::_Application* pApplication = nullptr;
    if (FAILED(CLSIDFromProgID(u"Word.Application", &clsid))
        || FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID__WordApplication,
                                   reinterpret_cast<void**>(&pApplication))))
        return false;
    Word::Documents* pDocuments = nullptr;
    pApplication->get_Documents(&pDocuments);
    _variant_t templ(NODARA_WORD_TEMPLATES "/Classic_word.dot"), no(false),
        zero(static_cast<LONG>(0)), yes(true);
    Word::_Document* pDocument = nullptr;
    Word::Selection* pSelection = nullptr;
    bool ok = pDocuments && SUCCEEDED(pDocuments->Add(&templ, &no, &zero, &yes, &pDocument))
              && SUCCEEDED(pApplication->get_Selection(&pSelection));
    std::string body;
    for (int i = 0; i < 6; ++i)
        body += "The plan names the work, the people and the dates that the branch covers. ";
    const _bstr_t bodyText(body.c_str());
    for (int i = 0; ok && i < nHeadings; ++i) {
        _variant_t heading(
            static_cast<LONG>(i % 5 == 0 ? Word::wdStyleHeading1 : Word::wdStyleHeading2));
        pSelection->put_Style(&heading);
        pSelection->TypeText(_bstr_t(("Heading " + std::to_string(i + 1)).c_str()));
        pSelection->TypeParagraph();
        _variant_t normal(static_cast<LONG>(Word::wdStyleNormal));
        pSelection->put_Style(&normal);
        for (int p = 0; p < 4; ++p) {
            pSelection->TypeText(bodyText);
            pSelection->TypeParagraph();
        }
    }
    if (ok) {
        _variant_t name(path.c_str());
        ok = SUCCEEDED(pDocument->SaveAs(&name));
        _variant_t dont(static_cast<LONG>(0));
        pDocument->Close(&dont);
    }
    if (pSelection)
        pSelection->Release();
    if (pDocument)
        pDocument->Release();
    if (pDocuments)
        pDocuments->Release();
    pApplication->Release();
    return ok;
}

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
    if (!WriteLargeDocument(file, nHeadings)) {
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
