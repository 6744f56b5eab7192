/*
 * Turns a Word document into branches of a map by automating Word. ImportIntoMap checks the paths,
 * makes the output folder and a working copy, and runs Import behind a progress dialog. Import
 * walks the paragraphs: ImportNextParagraph makes headings into branches and hands other content
 * to the current branch as notes, pictures, comments and links. The walk uses up the copy: what is
 * taken is deleted there, and a paragraph may be visited again for what remains. Cross-references
 * are linked at the end, once the bookmarks are known. Objects are created between LockDocument
 * and UnlockDocument.
 */
#include "exchange/WordImport.h"

#include "app/ProgressDialog.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "document/SummaryInfo.h"
#include "editing/TEditWnd.h"
#include "exchange/WordImportDlg.h"
#include "exchange/WordImportWarningsDlg.h"
#include "res/WordRes.h"
#include "web/FileKinds.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/VideoObjectRes.h>
#include <Tools/FontInfo.h>

#include <afxwin.h>
#include <comutil.h>
#include <gdiplus.h>
#include <msword.h>
#include <ter32.h>
#include <windows.h>
#include <winuser_clipboard.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

const UINT kWordImportRefreshMessage = WM_APP + 1;

/// A reference of the word processor's that is let go when it goes.
template <class T> class WordImportPtr
{
public:
    WordImportPtr() = default;
    explicit WordImportPtr(T* p)
        : m_p(p)
    {}
    // Copying is barred because two holders of one pointer would each release it, one time too
    // many for the single reference they share.
    WordImportPtr(const WordImportPtr&) = delete;
    WordImportPtr& operator=(const WordImportPtr&) = delete;
    ~WordImportPtr() { Reset(); }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Made for out parameters: it lets go of the present reference before giving out the address,
    // so one variable can be filled several times, as the bookmark ranges below are. Taking the
    // address just to look at the pointer would therefore empty it.
    T** operator&()
    {
        Reset();
        return &m_p;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    // Hands the reference to the caller, who must release it from then on; the destructor then
    // finds null and does nothing.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

/// The word processor's text as the program's 8-bit text (UTF-8); the BSTR is freed.
CString WordImportText(BSTR text)
{
    CString result;
    if (text) {
        // The length comes from the BSTR itself and not from a terminator, so the first call
        // measures exactly nWide characters and the second fills a buffer of that size. No
        // terminator is counted in nBytes, which is why the length is passed on to CString.
        const int nWide = static_cast<int>(SysStringLen(text));
        const int nBytes = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text), nWide,
                                               nullptr, 0, nullptr, nullptr);
        if (nBytes > 0) {
            std::string bytes(static_cast<size_t>(nBytes), '\0');
            WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text), nWide, bytes.data(),
                                nBytes, nullptr, nullptr);
            result = CString(bytes.c_str(), nBytes);
        }
        // Ownership of the argument ends here, also when the conversion gave nothing. A caller
        // must pass a string it owns and not touch it afterwards; null is accepted and gives an
        // empty text.
        SysFreeString(text);
    }
    return result;
}

CString WordImportString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

_variant_t WordImportLong(long value)
{
    return _variant_t(static_cast<LONG>(value));
}

// An error variant with this code is how COM automation marks an optional argument as left out.
// Quit and Select get it where a default is wanted.
_variant_t WordImportMissing()
{
    _variant_t v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// A null range and a failed call both give an empty text, so callers can chain a lookup into this
// without testing each step.
CString RangeText(Word::Range* pRange)
{
    BSTR text = nullptr;
    if (!pRange || FAILED(pRange->get_Text(&text)))
        return CString();
    return WordImportText(text);
}

/// Deletes a whole range as the import always does; the count Word reports.
long DeleteRange(Word::Range* pRange)
{
    if (!pRange)
        return 0;
    _variant_t unit = WordImportLong(Word::wdCharacter), count = WordImportLong(1);
    long deleted = 0;
    // Failure counts as zero deleted. The paragraph walk depends on this: its helpers report true
    // only when something went, and a true result brings the same paragraph round again.
    if (FAILED(pRange->Delete(&unit, &count, &deleted)))
        return 0;
    return deleted;
}

// Null and failure both count as none, so the loops over the collection do not run and the pointer
// is not used.
long CountOf(Word::InlineShapes* pShapes)
{
    long count = 0;
    if (!pShapes || FAILED(pShapes->get_Count(&count)))
        return 0;
    return count;
}

long CountOf(Word::ShapeRange* pShapes)
{
    long count = 0;
    if (!pShapes || FAILED(pShapes->get_Count(&count)))
        return 0;
    return count;
}

/// A line feed after every carriage return that has none.
CString CommentLines(const CString& text)
{
    CString result;
    // "a\rb" becomes "a\r\nb", while "a\r\nb" stays as it is; a carriage return at the very end
    // gets its line feed too.
    for (int i = 0; i < text.GetLength(); ++i) {
        result += text[i];
        if (text[i] == '\r' && (i + 1 >= text.GetLength() || text[i + 1] != '\n'))
            result += '\n';
    }
    return result;
}

// Run after each picture, table or shape is taken, so that a later copy that fails finds no bitmap
// of its predecessor to save again.
void EmptyTheClipboard()
{
    CWnd* pMain = AfxGetMainWnd();
    if (::OpenClipboard(pMain ? pMain->GetSafeHwnd() : nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

bool StartsWithNoCase(const CString& text, const char* start)
{
    const int n = static_cast<int>(std::strlen(start));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(start) == 0;
}

/// Deletes every table of one kind (of contents, authorities or figures) from the end, so the
/// indexes still to come stay valid.
template <class Tables, class Table> void DeleteAllWordTables(Tables* pTables)
{
    long count = 0;
    if (!pTables || FAILED(pTables->get_Count(&count)))
        return;
    for (long i = count; i >= 1; --i) {
        WordImportPtr<Table> table;
        if (SUCCEEDED(pTables->Item(i, &table)) && table)
            table->Delete();
    }
}

} // namespace

CWordImport::CWordImport(CMindMapDoc* pDocument)
    : CImportBase(pDocument)
{}

// After a complete run the document and window pointers are already null. These releases serve the
// runs that Import leaves early, while it still holds them.
CWordImport::~CWordImport()
{
    if (m_pCurrentParagraph)
        m_pCurrentParagraph->Release();
    if (m_pWordDocument)
        m_pWordDocument->Release();
    if (m_pWindow)
        m_pWindow->Release();
}

// Waits without a time limit for the mutex that the view also takes. After true the caller owes
// exactly one UnlockDocument, on its early returns too; after false it must not call it.
bool CWordImport::LockDocument()
{
    return m_pDocument && WaitForSingleObject(m_pDocument->GetMutex(), INFINITE) == WAIT_OBJECT_0;
}

void CWordImport::UnlockDocument()
{
    ReleaseMutex(m_pDocument->GetMutex());
    // Import registers itself as the progress for the length of the run, so during it a refresh is
    // only noted. Outside a run the view is told at once.
    if (GetProgress()) {
        m_bNoteRefreshHeld = true;
        return;
    }
    UnlockDocumentRefresh();
}

void CWordImport::UnlockDocumentRefresh()
{
    m_bNoteRefreshHeld = false;
    // Posted, never sent: the view waits for the same mutex.
    if (CWnd* pView = m_pDocument->GetFirstEnabledView())
        pView->PostMessage(kWordImportRefreshMessage, 0, 0);
}

// The folder must already end in a separator, as it is joined to the name directly. For "plan.doc"
// in process 1234 the first candidate is "nd_wordimport_1234_1_plan.doc", then "_2_" and so on
// until a free name turns up. The process number keeps two running programs from choosing the same
// file.
CString CWordImport::TemporaryCopyPath(const CString& temporaryFolder, const CString& source)
{
    int nSlash = source.ReverseFind('\\');
    // With neither kind of slash nSlash is -1, and Mid(0) takes the whole source as the name.
    if (nSlash < 0)
        nSlash = source.ReverseFind('/');
    const CString name = source.Mid(nSlash + 1);
    std::error_code error;
    for (int n = 1;; ++n) {
        CString path;
        path.Format("%snd_wordimport_%lu_%d_%s", temporaryFolder.GetString(),
                    static_cast<unsigned long>(GetCurrentProcessId()), n, name.GetString());
        // The source itself may lie in the temporary folder: it is never the copy.
        if (path != source && !std::filesystem::exists(path.GetString(), error))
            return path;
    }
}

// With a source given the paths come from the caller, with null from the dialog. False means that
// no import was run: cancelled, no such file, or a folder or copy that could not be made. Once the
// run has started the result is true even if it failed, because the map may already hold part of
// the document.
bool CWordImport::ImportIntoMap(CMindMapDoc* pDocument, const char* pszSource,
                                const char* pszDestination)
{
    if (!pDocument)
        return false;
    CString source, destination;
    if (pszSource) {
        source = pszSource;
        destination = pszDestination ? pszDestination : "";
    } else {
        CWordImportDlg dialog(pDocument->GetFirstEnabledView());
        if (dialog.DoModal() != IDOK)
            return false;
        source = dialog.m_source;
        destination = dialog.m_destination;
    }
    std::error_code error;
    if (source.IsEmpty() || !std::filesystem::is_regular_file(source.GetString(), error)) {
        AfxMessageBox(WordImportString(IDS_WORDIMP_NO_FILE), MB_OK);
        return false;
    }
    if (destination.IsEmpty() || (destination.Right(1) != "/" && destination.Right(1) != "\\"))
        destination += "/";
    std::filesystem::create_directory(destination.GetString(), error);
    // The folder receives the picture files and at the end the saved map. Its name is fixed, so a
    // second import into the same destination meets the first one's folder.
    const CString folder = destination + "NDWordImport";
    if (std::filesystem::exists(folder.GetString(), error)) {
        CString question;
        question.Format(WordImportString(IDS_WORDIMP_FOLDER_EXISTS), folder.GetString());
        // Everything in the old folder is about to be deleted, so No is the default button and any
        // answer but Yes ends the import.
        if (AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return false;
        std::filesystem::remove_all(folder.GetString(), error);
        if (error) {
            AfxMessageBox(WordImportString(IDS_WORDIMP_DELETE_FAILED), MB_ICONERROR);
            return false;
        }
    }
    // create_directory also returns false, without an error, when the folder is already there;
    // both results are tested so that the import starts in a folder it has just made.
    if (!std::filesystem::create_directory(folder.GetString(), error) || error) {
        AfxMessageBox(WordImportString(IDS_WORDIMP_CREATE_FOLDER_FAILED), MB_ICONERROR);
        return false;
    }

    CWordImport importer(pDocument);
    CWinApp* pApp = AfxGetApp();
    CString temporary = pApp ? pApp->GetProfileString("Options", "TempDirectory", "") : CString();
    if (temporary.IsEmpty())
        temporary = std::filesystem::temp_directory_path(error).string().c_str();
    if (temporary.Right(1) != "/" && temporary.Right(1) != "\\")
        temporary += "/";
    // Word is given a copy because the import deletes paragraphs, pictures and tables as it takes
    // them; the user's file is only read here.
    const CString copy = TemporaryCopyPath(temporary, source);
    if (!std::filesystem::copy_file(source.GetString(), copy.GetString(), error) || error) {
        CString message;
        message.Format(WordImportString(IDS_WORDIMP_COPY_FAILED), copy.GetString());
        AfxMessageBox(message, MB_OK);
        return false;
    }
    importer.m_sourcePath = copy;
    // The name is taken from the source and not from the copy, since it becomes the top branch's
    // text when the document has no title.
    importer.m_documentName = std::filesystem::path(source.GetString()).filename().string().c_str();
    importer.m_outputFolder = folder;
    importer.SetProgressDescription(CString());

    // Undo is off while the branches are created and goes back afterwards to what the option says,
    // on when the option is not set.
    pDocument->EnableUndo(false);
    AfxGetApp()->BeginWaitCursor();
    // The importer is handed to the progress dialog and runs while DoModal is open, so the lines
    // below see the finished result.
    CProgressDialog progress(&importer, true);
    progress.DoModal();
    if (CWnd* pView = pDocument->GetFirstEnabledView())
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pDocument->EnableUndo(!pApp || pApp->GetProfileInt("Options", "UndoEnabled", 1) != 0);
    // The copy goes before the result is looked at, so a failed run does not leave it in the
    // temporary folder.
    std::filesystem::remove(copy.GetString(), error);
    AfxGetApp()->EndWaitCursor();
    if (progress.GetResult() < 0) {
        AfxMessageBox(WordImportString(IDS_WORDIMP_FAILED), MB_OK);
        return true; // the map stays open with what came
    }
    if (!importer.m_warnings.IsEmpty()) {
        CWordImportWarningsDlg warnings(nullptr);
        warnings.m_details = WordImportString(IDS_WORDIMP_WARNINGS_INTRO) + importer.m_warnings;
        warnings.DoModal();
    }
    // Both searches give -1 for a bare file name, and then the whole source is the name.
    // "C:\docs\plan.v2.doc" gives "plan.v2", saved as "plan.v2.ndp": only the last extension goes.
    // A dot in first place is no extension and stays.
    int nSlash = std::max(source.ReverseFind('/'), source.ReverseFind('\\'));
    CString base = source.Mid(nSlash + 1);
    if (base.ReverseFind('.') > 0)
        base = base.Left(base.ReverseFind('.'));
    pDocument->OnSaveDocument(folder + "/" + base + ".ndp");
    AfxMessageBox(WordImportString(IDS_WORDIMP_COMPLETE), MB_ICONINFORMATION);
    return true;
}

// Translates the outcome for the progress dialog: ImportIntoMap takes a negative result as
// failure.
int CWordImport::Execute()
{
    SetCurrentProgressTic(0);
    return Import() ? 0 : -1;
}

bool CWordImport::Import()
{
    // Everything a run gathers starts afresh here, so names and warnings of an earlier run cannot
    // mix with this one's.
    m_nPictureCounter = 1;
    m_nTableCounter = 0;
    m_crossReferences.clear();
    m_bookmarks.clear();
    m_warnings.Empty();
    if (GetInstalledVersion() < 9) {
        ::MessageBoxA(nullptr, WordImportString(IDS_WORD_NOT_SUPPORTED),
                      WordImportString(IDS_WORD_WARNING), MB_ICONEXCLAMATION | MB_OK);
        return false;
    }
    if (!AttachToWord())
        return false;
    // Each refresh lays out and draws the whole map, and every progress step lets the view
    // paint: refreshes wait for the end of the run, when the map is drawn once.
    SetProgress(this);
    m_bNoteRefreshHeld = false;
    // Runs at every return from here on, the failures included. The progress is cleared first, and
    // then one refresh is posted if any unlocking asked for it, however many there were.
    struct RefreshAtEnd
    {
        CWordImport& import;
        ~RefreshAtEnd()
        {
            import.SetProgress(nullptr);
            if (import.m_bNoteRefreshHeld)
                import.UnlockDocumentRefresh();
        }
    } refreshAtEnd{*this};
    Word::_Application* pApplication = GetApplication();
    // Whatever is suspended here is resumed both when opening fails and at the regular end.
    m_checking.Suspend(pApplication, true);
    WordImportPtr<Word::Documents> documents;
    pApplication->get_Documents(&documents);
    // Only an instance of Word that the import started has its window and screen updating changed;
    // one the user already had running keeps its own.
    if (IsStartedByUs()) {
        pApplication->put_Visible(VARIANT_TRUE);
        pApplication->put_WindowState(Word::wdWindowStateMaximize);
        pApplication->put_WindowState(Word::wdWindowStateMinimize);
        pApplication->put_ScreenUpdating(VARIANT_FALSE);
    }
    if (documents) {
        // The arguments ask for a read-only document that is visible and stays out of the recent
        // files list. Read-only concerns the file: the open text can still be changed, and the
        // import does so all the way through.
        _variant_t name(m_sourcePath.GetString()),
            one = WordImportLong(1), zero = WordImportLong(0), empty(""),
            format = WordImportLong(Word::wdOpenFormatAuto),
            encoding = WordImportLong(Word::msoEncodingAutoDetect);
        if (FAILED(documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                                   &format, &encoding, &one, &m_pWordDocument)))
            m_pWordDocument = nullptr;
    }
    if (!m_pWordDocument) {
        m_checking.Resume(pApplication);
        WordImportPtr<Word::Documents> again;
        long count = -1;
        // Word is closed only if it was started here and has no document open; otherwise the user
        // may be working in it.
        if (SUCCEEDED(pApplication->get_Documents(&again)) && again
            && SUCCEEDED(again->get_Count(&count)) && count == 0 && IsStartedByUs()) {
            _variant_t missing = WordImportMissing();
            pApplication->Quit(&missing);
        }
        CleanUp();
        ::MessageBoxA(nullptr, WordImportString(IDS_WORDIMP_NOT_OPENED),
                      WordImportString(IDS_WORD_WARNING), MB_ICONEXCLAMATION | MB_OK);
        return false;
    }
    if (SUCCEEDED(pApplication->get_ActiveWindow(&m_pWindow)) && m_pWindow) {
        WordImportPtr<Word::View> view;
        if (SUCCEEDED(m_pWindow->get_View(&view)) && view)
            view->put_ShowHiddenText(VARIANT_FALSE);
    }
    ImportSummary(m_pWordDocument, dynamic_cast<CSummaryInfo*>(m_pDocument));
    {
        // Tables of contents, authorities and figures go before the walk, because their lines are
        // ordinary paragraphs to it and would end up in the notes.
        WordImportPtr<Word::TablesOfContents> tables;
        if (SUCCEEDED(m_pWordDocument->get_TablesOfContents(&tables)))
            DeleteAllWordTables<Word::TablesOfContents, Word::TableOfContents>(tables.Get());
    }
    {
        WordImportPtr<Word::TablesOfAuthorities> tables;
        if (SUCCEEDED(m_pWordDocument->get_TablesOfAuthorities(&tables)))
            DeleteAllWordTables<Word::TablesOfAuthorities, Word::TableOfAuthorities>(tables.Get());
    }
    {
        WordImportPtr<Word::TablesOfFigures> tables;
        if (SUCCEEDED(m_pWordDocument->get_TablesOfFigures(&tables)))
            DeleteAllWordTables<Word::TablesOfFigures, Word::TableOfFigures>(tables.Get());
    }
    {
        WordImportPtr<Word::InlineShapes> shapes;
        m_pWordDocument->get_InlineShapes(&shapes);
        // Sounds, videos and other embedded objects are not carried over. They are deleted and
        // counted, and the text with the counts is what ImportIntoMap shows as warnings.
        m_warnings = RemoveEmbeddedObjects(shapes.Get());
    }
    // Must come before the first GetHeadingLevel, which can only compare with the names gathered
    // here.
    CollectStyleNames(m_pWordDocument);
    // The copy's name is the import's own, not the user's.
    CString documentName = m_documentName;
    if (documentName.IsEmpty()) {
        BSTR rawName = nullptr;
        m_pWordDocument->get_Name(&rawName);
        documentName = WordImportText(rawName);
    }
    if (documentName.ReverseFind('.') > 0)
        documentName = documentName.Left(documentName.ReverseFind('.'));

    WordImportPtr<Word::Paragraphs> paragraphs;
    // Counted after the tables were removed, so that the progress is measured against what is left
    // to walk.
    long nParagraphs = 0;
    if (SUCCEEDED(m_pWordDocument->get_Paragraphs(&paragraphs)) && paragraphs)
        paragraphs->get_Count(&nParagraphs);
    SetProgressDescription(WordImportString(IDS_WORDIMP_PROGRESS));
    SetCurrentProgressTic(0);
    SetMaxProgressTic(nParagraphs);

    CNode* pTop = nullptr;
    Word::Paragraph* pParagraph = nullptr;
    if (nParagraphs >= 1 && paragraphs)
        paragraphs->Item(1, &pParagraph);
    if (pParagraph) {
        WordImportPtr<Word::Style> style;
        WordImportPtr<Word::Range> range;
        pParagraph->get_Style(&style);
        pParagraph->get_Range(&range);
        // Only a first paragraph in the title style with some content becomes the top branch. A
        // first paragraph of another kind stays in place and is met by the walk.
        if (GetHeadingLevel(style.Get()) == 0 && HasContent(range.Get())) {
            pTop = AddTopNode(CleanText(RangeText(range.Get())));
            // What hangs on the title has to be collected while its range still exists; the range
            // is deleted a few lines below.
            CollectCrossReferences(range.Get(), pTop);
            MarksOfHeading(range.Get(), pTop);
            Word::Paragraph* pNext = nullptr;
            // The next paragraph is asked for before the deletion, while this one still marks a
            // place in the document. The reference it returns then takes over from the released
            // one.
            pParagraph->Next(1, &pNext);
            DeleteRange(range.Get());
            pParagraph->Release();
            pParagraph = pNext;
            Tic(1);
        }
    }
    // Without a title the document's name, less its extension, heads the map.
    if (!pTop)
        pTop = AddTopNode(documentName);
    // The paragraph, the branch and the level are the state of the walk. ImportNextParagraph
    // receives them as arguments and changes the members, and the loop ends when no paragraph
    // follows.
    m_pCurrentParagraph = pParagraph;
    m_pCurrentNode = pTop;
    m_nCurrentLevel = 0;
    m_levels.assign(1, 0);
    // A call may return after taking only part of a paragraph. The members are then unchanged, and
    // the same paragraph comes round again without that part.
    while (m_pCurrentParagraph)
        ImportNextParagraph(m_pCurrentNode, m_nCurrentLevel, m_pCurrentParagraph);

    // Left until now because a reference can point to a heading further down, whose bookmark is
    // registered only when the walk gets there. A reference whose bookmark was not registered is
    // passed over.
    for (const auto& [name, pSource] : m_crossReferences) {
        const auto found = m_bookmarks.find(name);
        if (found == m_bookmarks.end())
            continue;
        CNode* pTarget = found->second;
        if (!LockDocument())
            return false;
        auto* pRelation =
            m_pDocument->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
        auto* pLink = m_pDocument->CreateTypedObject<CRelationLink>("CRelationLink");
        // The relation and its link are needed together. The branch holding the reference owns the
        // relation, which takes the target's name as its own.
        if (pRelation && pLink) {
            pRelation->SetObjectLink(pLink);
            pLink->SetLinkTarget(pTarget);
            pSource->AddResourceObject(pRelation);
            pRelation->UpdateProperty(PROP_NAME, pTarget->GetEvaluatedName());
        }
        UnlockDocument();
    }

    // All the deletions were made in the open copy only, and closing without saving drops them.
    _variant_t save = WordImportLong(Word::wdDoNotSaveChanges);
    m_pWordDocument->Close(&save);
    m_checking.Resume(pApplication);
    m_pWordDocument->Release();
    m_pWordDocument = nullptr;
    WordImportPtr<Word::Documents> left;
    long count = -1;
    // Any other document still open keeps Word running.
    if (SUCCEEDED(pApplication->get_Documents(&left)) && left && SUCCEEDED(left->get_Count(&count))
        && count == 0) {
        _variant_t missing = WordImportMissing();
        pApplication->Quit(&missing);
    }
    m_pDocument->UpdateDirtyObjects();
    if (m_pWindow)
        m_pWindow->Release();
    m_pWindow = nullptr;
    CleanUp();
    return true;
}

CNode* CWordImport::AddTopNode(const CString& text)
{
    // A new map's template brings an empty central topic: the import's top branch takes its
    // place rather than a second central topic on top of it.
    auto* pRoot = m_pDocument ? dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode()) : nullptr;
    if (pRoot && pRoot->GetSubNodes().size() == 1) {
        auto* pCentral = dynamic_cast<CNode*>(pRoot->GetSubNodes().front());
        // Counts as empty when it has no branches below it; its text is overwritten. If the lock
        // cannot be had, a new node is added instead.
        if (pCentral && pCentral->GetSubNodes().empty() && LockDocument()) {
            pCentral->UpdateProperty(PROP_NAME, text);
            UnlockDocument();
            return pCentral;
        }
    }
    return AddNode(text, nullptr);
}

void CWordImport::CollectStyleNames(Word::_Document* pDocument)
{
    m_styleLevels.clear();
    WordImportPtr<Word::Styles> styles;
    if (!pDocument || FAILED(pDocument->get_Styles(&styles)) || !styles)
        return;
    // Styles are asked for by Word's built-in number, because their names change with Word's
    // language. The local name is stored under its number, and a style that cannot be read is left
    // out, so paragraphs in it count as body text.
    for (int id : {-2, -3, -4, -5, -6, -7, -8, -9, -10, -1, -67, -63}) {
        _variant_t index = WordImportLong(id);
        WordImportPtr<Word::Style> style;
        BSTR name = nullptr;
        if (SUCCEEDED(styles->Item(&index, &style)) && style
            && SUCCEEDED(style->get_NameLocal(&name)))
            m_styleLevels.emplace(id, WordImportText(name));
    }
}

// Gives 1 to 9 for a heading, 0 for the title and -1 for everything else, including a null style
// and a name not in the list. The comparison goes by local name, so the result is only right after
// CollectStyleNames.
int CWordImport::GetHeadingLevel(Word::Style* pStyle)
{
    BSTR rawName = nullptr;
    if (!pStyle || FAILED(pStyle->get_NameLocal(&rawName)))
        return -1;
    const CString name = WordImportText(rawName);
    for (const auto& [id, local] : m_styleLevels) {
        if (local != name)
            continue;
        if (id == -63)
            return 0;
        // The numbers run downwards: -2 gives -1 - (-2) = 1 and -10 gives 9. The other collected
        // styles fall outside this span and are body text.
        return id <= -2 && id >= -10 ? -1 - id : -1;
    }
    return -1;
}

CString CWordImport::CleanText(const CString& text)
{
    CString result;
    // "Goals\r" becomes "Goals". Inside the text a paragraph mark, a cell mark or a page break
    // turns into a space, so that the words on either side do not run together; line feeds are
    // dropped and the ends are trimmed.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch == '\n')
            continue;
        result += ch == '\r' || ch == 1 || ch == 7 || ch == 12 ? ' ' : ch;
    }
    // A picture's mark in the text is no character of the branch's name.
    result.Replace("\xEF\xBF\xBC", " ");
    result.Trim(" \t\r\n\v\f");
    return result;
}

// A paragraph without readable text still counts if it carries an inline picture, a floating shape
// or a comment. The callers drop headings without content, so this keeps a heading that is only a
// picture.
bool CWordImport::HasContent(Word::Range* pRange)
{
    if (!pRange)
        return false;
    if (!CleanText(RangeText(pRange)).IsEmpty())
        return true;
    WordImportPtr<Word::InlineShapes> shapes;
    if (SUCCEEDED(pRange->get_InlineShapes(&shapes)) && CountOf(shapes.Get()) > 0)
        return true;
    WordImportPtr<Word::ShapeRange> floating;
    if (SUCCEEDED(pRange->get_ShapeRange(&floating)) && CountOf(floating.Get()) > 0)
        return true;
    WordImportPtr<Word::Comments> comments;
    long count = 0;
    return SUCCEEDED(pRange->get_Comments(&comments)) && comments
           && SUCCEEDED(comments->get_Count(&count)) && count > 0;
}

// Notes which branch refers to which bookmark and deletes the field. True means that at least one
// field was taken, and a body paragraph is then visited again with its text as it stands after the
// deletion.
bool CWordImport::CollectCrossReferences(Word::Range* pRange, CNode* pNode)
{
    WordImportPtr<Word::Fields> fields;
    long count = 0;
    if (!pRange || FAILED(pRange->get_Fields(&fields)) || !fields
        || FAILED(fields->get_Count(&count)))
        return false;
    bool bTaken = false;
    for (long i = 1; i <= count;) {
        WordImportPtr<Word::Field> field;
        long type = 0;
        // Fields of other types stay in the text. The index moves on only past a field that is
        // kept.
        if (FAILED(fields->Item(i, &field)) || !field || FAILED(field->get_Type(&type))
            || type != Word::wdFieldRef) {
            ++i;
            continue;
        }
        WordImportPtr<Word::Range> code;
        field->get_Code(&code);
        const CString text = RangeText(code.Get());
        const int nRef = text.Find("REF ");
        if (nRef < 0) {
            ++i;
            continue;
        }
        // From " REF intro \h " the text after "REF " is "intro \h ", and the cut at the first
        // space leaves "intro".
        CString name = text.Mid(nRef + 4);
        if (name.Find(' ') >= 0)
            name = name.Left(name.Find(' '));
        m_crossReferences.emplace(name, pNode);
        field->Delete();
        bTaken = true;
        // The field that followed is now at this index.
        fields->get_Count(&count);
    }
    return bTaken;
}

// An empty name is refused. The node recorded here is what the cross-references are linked to when
// the walk is over.
bool CWordImport::RegisterBookmark(const CString& name, CNode* pNode)
{
    if (name.IsEmpty())
        return false;
    m_bookmarks.emplace(name, pNode);
    return true;
}

void CWordImport::ImportSummary(Word::_Document* pDocument, CSummaryInfo* pSummary)
{
    // The properties come as a bare IDispatch, so the names "Item" and "Value" are turned into
    // call numbers at run time. Each entry of the table pairs a Word property with the setter that
    // receives it.
    IDispatch* pProperties = nullptr;
    if (!pDocument || !pSummary || FAILED(pDocument->get_BuiltinDocumentProperties(&pProperties))
        || !pProperties)
        return;
    using Setter = void (CSummaryInfo::*)(const CString&);
    const std::pair<const char16_t*, Setter> fields[] = {
        {u"Title", &CSummaryInfo::SetTitle},       {u"Subject", &CSummaryInfo::SetSubject},
        {u"Author", &CSummaryInfo::SetAuthor},     {u"Manager", &CSummaryInfo::SetManager},
        {u"Company", &CSummaryInfo::SetCompany},   {u"Category", &CSummaryInfo::SetCategory},
        {u"Keywords", &CSummaryInfo::SetKeywords}, {u"Comments", &CSummaryInfo::SetComments},
    };
    for (const auto& [name, setter] : fields) {
        OLECHAR* itemName = const_cast<OLECHAR*>(u"Item");
        DISPID item = 0;
        _variant_t key(name);
        DISPPARAMS params{&key, nullptr, 1, 0};
        _variant_t property;
        // Item called with the property's name gives the property as an object. A failure here
        // ends the loop, while a property that has no text value is merely skipped further down.
        if (FAILED(pProperties->GetIDsOfNames(IID_NULL, &itemName, 1, LOCALE_USER_DEFAULT, &item))
            || FAILED(pProperties->Invoke(item, IID_NULL, LOCALE_SYSTEM_DEFAULT,
                                          DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                          &property, nullptr, nullptr))
            || property.vt != VT_DISPATCH || !property.pdispVal)
            break;
        OLECHAR* valueName = const_cast<OLECHAR*>(u"Value");
        DISPID valueId = 0;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        _variant_t value;
        if (FAILED(property.pdispVal->GetIDsOfNames(IID_NULL, &valueName, 1, LOCALE_USER_DEFAULT,
                                                    &valueId))
            || FAILED(property.pdispVal->Invoke(valueId, IID_NULL, LOCALE_SYSTEM_DEFAULT,
                                                DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                                nullptr))
            || value.vt != VT_BSTR)
            continue;
        // Through UTF-8: accents stay what they were.
        (pSummary->*setter)(WordImportText(SysAllocString(value.bstrVal)));
    }
    pProperties->Release();
}

CString CWordImport::RemoveEmbeddedObjects(Word::InlineShapes* pShapes)
{
    int nSounds = 0, nVideos = 0, nOthers = 0;
    // Counted down because each deletion moves the later shapes forward by one.
    for (long i = CountOf(pShapes); i >= 1; --i) {
        WordImportPtr<Word::InlineShape> shape;
        long type = 0;
        if (FAILED(pShapes->Item(i, &shape)) || !shape || FAILED(shape->get_Type(&type))
            || (type != Word::wdInlineShapeEmbeddedOLEObject
                && type != Word::wdInlineShapeLinkedOLEObject))
            continue;
        BSTR rawClass = nullptr;
        shape->get_ClassType(&rawClass);
        const CString classType = WordImportText(rawClass);
        // Equations are embedded objects too, but they stay in the document and are imported with
        // the paragraph they stand in.
        if (classType.Left(8) == "Equation")
            continue;
        if (classType == "SoundRec")
            ++nSounds;
        else if (classType == "AVIFile")
            ++nVideos;
        else
            ++nOthers;
        shape->Delete();
    }
    // Only kinds that occurred get a line, so a document without such objects gives an empty text
    // and no warning window is shown.
    CString text, line;
    if (nSounds) {
        line.Format(WordImportString(IDS_WORDIMP_SOUNDS), nSounds);
        text += line;
    }
    if (nVideos) {
        line.Format(WordImportString(IDS_WORDIMP_VIDEOS), nVideos);
        text += line;
    }
    if (nOthers) {
        line.Format(WordImportString(IDS_WORDIMP_UNKNOWN), nOthers);
        text += line;
    }
    return text;
}

// Leaves the comments in the document, unlike ImportComments: the caller deletes the heading's
// paragraph right after, so they are not met a second time.
void CWordImport::CommentsAsTextNotes(Word::Range* pRange, CNode* pNode)
{
    WordImportPtr<Word::Comments> comments;
    long count = 0;
    if (!pRange || FAILED(pRange->get_Comments(&comments)) || !comments
        || FAILED(comments->get_Count(&count)))
        return;
    for (long i = 1; i <= count; ++i) {
        WordImportPtr<Word::Comment> comment;
        WordImportPtr<Word::Range> text;
        if (SUCCEEDED(comments->Item(i, &comment)) && comment
            && SUCCEEDED(comment->get_Range(&text)))
            AddTextNote(pNode, CommentLines(RangeText(text.Get())), 50, -100, 200, 200);
    }
}

// Takes everything that hangs on a heading apart from its text and its cross-references. It must
// run before the heading's range is deleted, and it needs m_pWordDocument to look the bookmarks up
// by name.
void CWordImport::MarksOfHeading(Word::Range* pRange, CNode* pNode)
{
    WordImportPtr<Word::Bookmarks> bookmarks;
    long count = 0;
    if (SUCCEEDED(pRange->get_Bookmarks(&bookmarks)) && bookmarks
        && SUCCEEDED(bookmarks->get_Count(&count))) {
        // Names first: what each one deletes changes the collection.
        std::vector<CString> names;
        for (long i = 1; i <= count; ++i) {
            _variant_t index = WordImportLong(i);
            WordImportPtr<Word::Bookmark> bookmark;
            BSTR name = nullptr;
            if (SUCCEEDED(bookmarks->Item(&index, &bookmark)) && bookmark
                && SUCCEEDED(bookmark->get_Name(&name)))
                names.push_back(WordImportText(name));
        }
        // Looked up by name in the whole document and not by position in the range, since the
        // deletions below shift the positions. A bookmark that has gone with deleted text is
        // skipped.
        WordImportPtr<Word::Bookmarks> all;
        m_pWordDocument->get_Bookmarks(&all);
        for (const CString& name : names) {
            _variant_t key(name.GetString());
            WordImportPtr<Word::Bookmark> bookmark;
            WordImportPtr<Word::Range> marked;
            if (!all || FAILED(all->Item(&key, &bookmark)) || !bookmark
                || FAILED(bookmark->get_Range(&marked)))
                continue;
            // Text marked as not to be imported goes first. The range is then fetched anew, so
            // that the pictures are read from what is left.
            RemoveTextNotToImport(name, marked.Get());
            RegisterBookmark(name, pNode);
            WordImportPtr<Word::InlineShapes> shapes;
            if (SUCCEEDED(bookmark->get_Range(&marked)) && marked
                && SUCCEEDED(marked->get_InlineShapes(&shapes)))
                ImportMarkedPictures(name, shapes.Get(), pNode);
        }
    }
    // Pictures under a recognised mark were deleted above, so the ones still here are placed as
    // loose ones.
    WordImportPtr<Word::InlineShapes> shapes;
    if (SUCCEEDED(pRange->get_InlineShapes(&shapes)))
        ImportLoosePictures(shapes.Get(), pNode);
    // Taken before the heading's paragraph is deleted, which would take them along.
    WordImportPtr<Word::ShapeRange> floating;
    if (SUCCEEDED(pRange->get_ShapeRange(&floating)))
        ImportLooseShapes(floating.Get(), pNode);
    CommentsAsTextNotes(pRange, pNode);
}

// Handles one step of the walk. A heading with content becomes a new branch. For other paragraphs
// the parts are taken one kind at a time, and after each deletion the method returns without
// moving on, so that the next visit reads fresh collections. The order is cross-references,
// comments, marked content, and then what is left goes into the branch's note.
void CWordImport::ImportNextParagraph(CNode* pNode, int level, Word::Paragraph* pParagraph)
{
    Tic(1);
    if (level == 0)
        m_levels.assign(1, 0);
    if (!pNode || !pParagraph || level < 0)
        return;
    // Takes over the reference to the next paragraph and releases the current one. That one is the
    // pParagraph argument itself, so it must not be used after this call.
    const auto advance = [this](Word::Paragraph* pNext, CNode* pAt, int nLevel) {
        if (m_pCurrentParagraph)
            m_pCurrentParagraph->Release();
        m_pCurrentParagraph = pNext;
        m_pCurrentNode = pAt;
        m_nCurrentLevel = nLevel;
    };
    WordImportPtr<Word::Style> style;
    WordImportPtr<Word::Range> range;
    pParagraph->get_Style(&style);
    pParagraph->get_Range(&range);
    int heading = GetHeadingLevel(style.Get());
    WordImportPtr<Word::Tables> tables;
    long nTables = 0;
    if (range && SUCCEEDED(range->get_Tables(&tables)) && tables
        && SUCCEEDED(tables->get_Count(&nTables)) && nTables > 0)
        heading = -1; // text inside tables is never a heading
    // A Title below the first paragraph goes under the top node as a Heading 1 would.
    if (heading == 0)
        heading = 1;

    if (heading < 0) {
        if (!range)
            return;
        if (CollectCrossReferences(range.Get(), pNode))
            return;
        WordImportPtr<Word::Comments> comments;
        // ImportComments is true only when a comment was deleted. Comments that cannot be deleted
        // therefore do not hold up the walk.
        if (SUCCEEDED(range->get_Comments(&comments)) && ImportComments(comments.Get(), pNode))
            return;
        WordImportPtr<Word::Bookmarks> bookmarks;
        long count = 0;
        if (SUCCEEDED(range->get_Bookmarks(&bookmarks)) && bookmarks
            && SUCCEEDED(bookmarks->get_Count(&count))) {
            // The collection is read by position, which is sound only until something is deleted;
            // this is why each successful import below returns at once.
            for (long i = 1; i <= count; ++i) {
                _variant_t index = WordImportLong(i);
                WordImportPtr<Word::Bookmark> bookmark;
                BSTR rawName = nullptr;
                if (FAILED(bookmarks->Item(&index, &bookmark)) || !bookmark
                    || FAILED(bookmark->get_Name(&rawName)))
                    continue;
                const CString name = WordImportText(rawName);
                WordImportPtr<Word::Range> marked;
                bookmark->get_Range(&marked);
                RemoveTextNotToImport(name, marked.Get());
                RegisterBookmark(name, pNode);
                WordImportPtr<Word::InlineShapes> shapes;
                // The range is fetched again before each attempt, because the marked text may just
                // have been shortened. Marked pictures come before marked links: both accept the
                // "img_at_" mark, and the link form is for ranges that hold no picture.
                if (SUCCEEDED(bookmark->get_Range(&marked)) && marked
                    && SUCCEEDED(marked->get_InlineShapes(&shapes))
                    && ImportMarkedPictures(name, shapes.Get(), pNode))
                    return;
                if (SUCCEEDED(bookmark->get_Range(&marked))
                    && ImportFloatingComment(name, marked.Get(), pNode))
                    return;
                if (SUCCEEDED(bookmark->get_Range(&marked))
                    && ImportAttachedLinks(name, marked.Get(), pNode))
                    return;
            }
        }
        // True means that the paragraph was cut or deleted, so the walk looks again at what stands
        // there now. False means that nothing changed, and only then is it stepped over.
        if (AppendBodyToNote(pParagraph, pNode))
            return;
        Word::Paragraph* pNext = nullptr;
        pParagraph->Next(1, &pNext);
        advance(pNext, pNode, level);
        return;
    }

    // An empty heading is removed without making a branch, and the branch and level stay as they
    // were for the text after it.
    if (!HasContent(range.Get())) {
        Word::Paragraph* pNext = nullptr;
        pParagraph->Next(1, &pNext);
        DeleteRange(range.Get());
        advance(pNext, pNode, level);
        return;
    }
    CBaseNode* pParent = pNode;
    // m_levels holds the heading level of each branch from the top down to the current one. With
    // 0, 1, 2, 3 a new Heading 2 drops 3 and 2, climbs to the Heading 1 branch and leaves 0, 1, 2.
    // A deeper heading skips this and goes straight under the current branch, even if it jumps
    // from 1 to 3.
    if (heading <= level) {
        pParent = pNode->GetParentNode();
        if (m_levels.size() > 1)
            m_levels.pop_back();
        // The climb stops at the top node, whose level 0 is below every heading's.
        while (pParent && m_levels.size() > 1 && m_levels.back() >= heading) {
            pParent = pParent->GetParentNode();
            m_levels.pop_back();
        }
    }
    m_levels.push_back(heading);
    CNode* pNew = AddNode(CleanText(RangeText(range.Get())), pParent);
    if (!pNew) {
        Word::Paragraph* pNext = nullptr;
        pParagraph->Next(1, &pNext);
        advance(pNext, pNode, level);
        return;
    }
    // References and marks are recorded for the new branch, not its parent, and before the
    // heading's range is deleted below.
    CollectCrossReferences(range.Get(), pNew);
    MarksOfHeading(range.Get(), pNew);
    Word::Paragraph* pNext = nullptr;
    pParagraph->Next(1, &pNext);
    DeleteRange(range.Get());
    advance(pNext, pNew, heading);
}

// --- marked and embedded content ---------------------------------------------------------------

CString CWordImport::DecodeBookmarkName(const CString& name)
{
    CString decoded = name;
    // Bookmark names cannot hold a minus sign, so a negative number is written with a second
    // underscore. "img_fl_200_100__15_30" becomes "img_fl_200_100_-15_30" and reads as 200, 100,
    // -15 and 30.
    decoded.Replace("__", "_-");
    return decoded;
}

// Reads up to four numbers that follow the prefix, separated by underscores, and returns how many
// there were. Entries that were not read are left untouched, so callers start with zeros. The
// prefix must stand at the very beginning of the name.
int CWordImport::ReadBookmarkNumbers(const CString& decoded, const char* prefix, int numbers[4])
{
    const CString start(prefix);
    if (decoded.Left(start.GetLength()) != start)
        return 0;
    const char* p = decoded.GetString() + start.GetLength();
    int nRead = 0;
    for (; nRead < 4 && *p; ++nRead) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p)
            break;
        // The clamp keeps a number of absurd length within a million either way, so that the later
        // additions to positions stay inside an int.
        numbers[nRead] = static_cast<int>(std::clamp(value, -1000000L, 1000000L));
        p = end;
        // Anything but an underscore ends the list. The number just read still counts, and since
        // leaving the loop skips its own increment, it is made here: "120_80" gives 2, and
        // "120_80_x" stops at the x with 2 as well.
        if (*p != '_') {
            ++nRead;
            break;
        }
        ++p;
    }
    return nRead;
}

CString CWordImport::NextPictureFile(const char* pattern, int* pNumber)
{
    // Both file name patterns draw on the same counter, so a number is used for one picture only.
    // With the counter at 7 the loose pattern gives "nd_wordimport_7.png" and the next picture
    // gets 8.
    CString name;
    name.Format(pattern, m_nPictureCounter);
    if (pNumber)
        *pNumber = m_nPictureCounter;
    ++m_nPictureCounter;
    return m_outputFolder + "/" + name;
}

void CWordImport::CopyPicture(Word::InlineShape* pShape, float& width, float& height)
{
    // The picture is copied at its natural size: the scale is set to 100 per cent, the size
    // measured and the range copied, and then the old scale is put back. Width and height stay 0
    // if Word does not give them.
    float scaleWidth = 100, scaleHeight = 100;
    pShape->get_ScaleWidth(&scaleWidth);
    pShape->get_ScaleHeight(&scaleHeight);
    pShape->put_ScaleWidth(100);
    pShape->put_ScaleHeight(100);
    width = height = 0;
    pShape->get_Width(&width);
    pShape->get_Height(&height);
    WordImportPtr<Word::Range> range;
    if (SUCCEEDED(pShape->get_Range(&range)) && range)
        range->Copy();
    pShape->put_ScaleWidth(scaleWidth);
    pShape->put_ScaleHeight(scaleHeight);
}

bool CWordImport::SaveClipboardPicture(const CString& path)
{
    CWnd* pMain = AfxGetMainWnd();
    if (!::OpenClipboard(pMain ? pMain->GetSafeHwnd() : nullptr))
        return false;
    bool bSaved = false;
    // The clipboard keeps ownership of the bitmap, so it is not deleted here. The GDI+ copy is
    // made while the clipboard is open and is gone before it closes.
    if (auto hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
        Gdiplus::Bitmap bitmap(hBitmap, nullptr);
        CLSID png{};
        if (GetEncoderClsid(u"image/png", &png) >= 0) {
            ULONG quality = 100;
            Gdiplus::EncoderParameters parameters{};
            parameters.Count = 1;
            parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
            parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
            parameters.Parameter[0].NumberOfValues = 1;
            parameters.Parameter[0].Value = &quality;
            const CStringW wide(path);
            bitmap.Save(wide.GetString(), &png, &parameters);
        }
        bSaved = true;
    }
    ::CloseClipboard();
    return bSaved;
}

bool CWordImport::ImportMarkedPictures(const CString& name, Word::InlineShapes* pShapes,
                                       CNode* pNode)
{
    if (!pShapes || !pNode)
        return false;
    const CString decoded = DecodeBookmarkName(name);
    const long count = CountOf(pShapes);
    // Runs from the end so that the positions still to come stay valid. DeleteRange stands before
    // the "or" on purpose: the other way round, the first success would keep the remaining
    // pictures from being deleted.
    const auto deleteAll = [pShapes, count] {
        bool bDeleted = false;
        for (long i = count; i >= 1; --i) {
            WordImportPtr<Word::InlineShape> shape;
            WordImportPtr<Word::Range> range;
            if (SUCCEEDED(pShapes->Item(i, &shape)) && shape && SUCCEEDED(shape->get_Range(&range)))
                bDeleted = DeleteRange(range.Get()) != 0 || bDeleted;
        }
        return bDeleted;
    };
    // The mark for pictures that are not wanted: they are deleted and nothing reaches the map.
    if (decoded.Find("img_noimp_") >= 0)
        return deleteAll();
    // A name is taken for one kind only, tested in the order branch, floating, attached. With any
    // other name the pictures are left for the loose import or the note.
    const bool bBranch = decoded.Find("img_br_") >= 0;
    const bool bFloating = !bBranch && decoded.Find("img_fl_") >= 0;
    const bool bAttached = !bBranch && !bFloating && decoded.Find("img_at_") >= 0;
    if (!bBranch && !bFloating && !bAttached)
        return false;
    if (count == 0)
        return false;
    int numbers[4] = {0, 0, 0, 0};
    ReadBookmarkNumbers(decoded, bBranch ? "img_br_" : bFloating ? "img_fl_" : "img_at_", numbers);
    for (long i = 1; i <= count; ++i) {
        WordImportPtr<Word::InlineShape> shape;
        if (FAILED(pShapes->Item(i, &shape)) || !shape)
            continue;
        CString link;
        // Only an attached picture keeps a link. Its first hyperlink is used, and without one the
        // link stays empty.
        if (bAttached) {
            WordImportPtr<Word::Range> range;
            WordImportPtr<Word::Hyperlinks> links;
            WordImportPtr<Word::Hyperlink> first;
            _variant_t one = WordImportLong(1);
            BSTR address = nullptr;
            if (SUCCEEDED(shape->get_Range(&range)) && range
                && SUCCEEDED(range->get_Hyperlinks(&links)) && links
                && SUCCEEDED(links->Item(&one, &first)) && first
                && SUCCEEDED(first->get_Address(&address)))
                link = WordImportText(address);
        }
        float width = 0, height = 0;
        CopyPicture(shape.Get(), width, height);
        int nNumber = 0;
        const CString file = NextPictureFile(
            bAttached ? "img_imported_from_word_%d.png" : "nd_wordimport_%d.png", &nNumber);
        SaveClipboardPicture(file);
        // The first two numbers are the size. For a floating picture the other two are its offset
        // from the branch: with 200, 100, -15, 30 and a branch at 400, 300 it lands at 385, 330.
        if (bBranch) {
            PlaceObject(pNode, file, numbers[0], numbers[1]);
        } else if (bFloating) {
            const Gdiplus::Point at = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
            AddFloatingImage(pNode, file, at.X + numbers[2], at.Y + numbers[3], numbers[0],
                             numbers[1]);
        } else {
            CString objectName;
            objectName.Format("img_imported_from_word_%d", nNumber);
            AddPictureObject(pNode, file, objectName, link);
        }
        EmptyTheClipboard();
    }
    // The pictures go only after all of them have been copied, since deleting one would change the
    // positions the loop above reads by.
    return deleteAll();
}

void CWordImport::AddPictureObject(CNode* pNode, const CString& path, const CString& name,
                                   const CString& link)
{
    if (!pNode || !LockDocument())
        return;
    if (auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes")) {
        pImage->SetPath(path);
        pImage->UpdateProperty(PROP_NAME, name);
        // The kind of link follows from the address: "mailto:" is cut off, which is 7 characters,
        // a scheme with "//" makes a web link, and any other text is a file path. With an empty
        // address no link type is set.
        if (StartsWithNoCase(link, "mailto:")) {
            pImage->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
            pImage->UpdateProperty(PROP_EMAIL_ADDRESS, link.Mid(7));
        } else if (HasWebScheme(link)) {
            pImage->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
            pImage->UpdateProperty(PROP_URL, link);
        } else if (!link.IsEmpty()) {
            pImage->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
            pImage->UpdateProperty(PROP_LINK_PATH, link);
        }
        pNode->AddResourceObject(pImage);
    }
    UnlockDocument();
}

bool CWordImport::HasWebScheme(const CString& address)
{
    const int nColon = address.Find(':');
    if (nColon < 2)
        return false; // none, or a drive letter
    for (int i = 0; i < nColon; ++i) {
        const char ch = address[i];
        if (!isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return address.Mid(nColon + 1, 2) == "//" && address.GetLength() > nColon + 3;
}

// For inline pictures without a mark on a heading. They have no stored size or place, so
// PlaceLoosePicture works both out from the measured size.
bool CWordImport::ImportLoosePictures(Word::InlineShapes* pShapes, CNode* pNode)
{
    const long count = CountOf(pShapes);
    if (!pNode || count == 0)
        return false;
    for (long i = 1; i <= count; ++i) {
        WordImportPtr<Word::InlineShape> shape;
        if (FAILED(pShapes->Item(i, &shape)) || !shape)
            continue;
        float width = 0, height = 0;
        CopyPicture(shape.Get(), width, height);
        const CString file = NextPictureFile("nd_wordimport_%d.png");
        SaveClipboardPicture(file);
        PlaceLoosePicture(pNode, file, width, height);
        EmptyTheClipboard();
    }
    bool bDeleted = false;
    for (long i = count; i >= 1; --i) {
        WordImportPtr<Word::InlineShape> shape;
        WordImportPtr<Word::Range> range;
        if (SUCCEEDED(pShapes->Item(i, &shape)) && shape && SUCCEEDED(shape->get_Range(&range)))
            bDeleted = DeleteRange(range.Get()) != 0 || bDeleted;
    }
    return bDeleted;
}

bool CWordImport::ImportLooseShapes(Word::ShapeRange* pShapes, CNode* pNode)
{
    const long count = CountOf(pShapes);
    if (!pNode || count == 0)
        return false;
    for (long i = 1; i <= count; ++i) {
        WordImportPtr<Word::Shape> shape;
        // A floating shape is copied by way of Word's selection, so the selection is changed for
        // each shape and the copy depends on Select having worked. A shape that cannot be selected
        // is skipped.
        WordImportPtr<Word::Selection> selection;
        _variant_t index = WordImportLong(i), replace = WordImportMissing();
        if (FAILED(pShapes->Item(&index, &shape)) || !shape || FAILED(shape->Select(&replace))
            || !GetApplication() || FAILED(GetApplication()->get_Selection(&selection))
            || !selection)
            continue;
        float width = 0, height = 0;
        shape->get_Width(&width);
        shape->get_Height(&height);
        selection->Copy();
        const CString file = NextPictureFile("nd_wordimport_%d.png");
        SaveClipboardPicture(file);
        PlaceLoosePicture(pNode, file, width, height);
        EmptyTheClipboard();
    }
    bool bDeleted = false;
    for (long i = count; i >= 1; --i) {
        WordImportPtr<Word::Shape> shape;
        _variant_t index = WordImportLong(i);
        if (SUCCEEDED(pShapes->Item(&index, &shape)) && shape)
            bDeleted = SUCCEEDED(shape->Delete()) || bDeleted;
    }
    return bDeleted;
}

void CWordImport::PlaceLoosePicture(CNode* pNode, const CString& file, float width, float height)
{
    int nWidth = 100, nHeight = 100;
    // The longer side becomes 100 and the other keeps the proportion: 50 by 200 gives 25 by 100,
    // and 200 by 50 gives 100 by 25. If a side is unknown the picture is made 100 by 100.
    if (width > 0 && height > 0) {
        if (width < height)
            nWidth = static_cast<int>(width / height * 100);
        else
            nHeight = static_cast<int>(height / width * 100);
    }
    // A branch's second and later pictures step up and to the right of the one before.
    if (pNode == m_pLastPictureNode) {
        m_nPictureX += 20;
        m_nPictureY -= 20;
    } else {
        m_nPictureX = 0;
        m_nPictureY = -20;
    }
    const Gdiplus::Point at = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    // The first picture of a branch at height y, 50 high after scaling, gets y - 20 - 25 = y - 45.
    // The second one starts from 20 to the right and 40 up instead of 0 and 20.
    AddFloatingImage(pNode, file, at.X + m_nPictureX, at.Y + m_nPictureY - nHeight / 2, nWidth,
                     nHeight);
    // Remembering the branch is what makes the next call continue the steps; a picture on another
    // branch starts them over.
    m_pLastPictureNode = pNode;
}

// Adds each comment as a text note and then deletes the comments. The result says whether any
// deletion worked, and the walk visits the paragraph again only in that case.
bool CWordImport::ImportComments(Word::Comments* pComments, CNode* pNode)
{
    long count = 0;
    if (!pComments || !pNode || FAILED(pComments->get_Count(&count)))
        return false;
    for (long i = 1; i <= count; ++i) {
        WordImportPtr<Word::Comment> comment;
        WordImportPtr<Word::Range> text;
        if (SUCCEEDED(pComments->Item(i, &comment)) && comment
            && SUCCEEDED(comment->get_Range(&text)))
            AddTextNote(pNode, CommentLines(RangeText(text.Get())), 50, -100, 200, 200);
    }
    pComments->get_Count(&count);
    bool bDeleted = false;
    // Deleted from the end for the sake of the positions, and with the deletion written before the
    // "or" so that it is carried out each time.
    for (long i = count; i >= 1; --i) {
        WordImportPtr<Word::Comment> comment;
        if (SUCCEEDED(pComments->Item(i, &comment)) && comment)
            bDeleted = SUCCEEDED(comment->Delete()) || bDeleted;
    }
    return bDeleted;
}

bool CWordImport::ImportFloatingComment(const CString& name, Word::Range* pRange, CNode* pNode)
{
    const CString decoded = DecodeBookmarkName(name);
    if (!pRange || !pNode || decoded.Find("cmt_fl_") < 0)
        return false;
    // The numbers are width, height and the offset from the branch in x and y, as for floating
    // pictures; those missing from the name stay 0.
    int numbers[4] = {0, 0, 0, 0};
    ReadBookmarkNumbers(decoded, "cmt_fl_", numbers);
    // The lock is held from here until the view is attached, so the return in between has to give
    // it back.
    if (!LockDocument())
        return false;
    auto* pView = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView");
    if (!pView) {
        UnlockDocument();
        return false;
    }
    CString text = RangeText(pRange);
    text.Replace("\r", "\r\n");
    // The text's last paragraph mark ends it; it is no line of the comment.
    text.TrimRight("\r\n");
    CFontInfo font("Arial", 10, 0);
    const Gdiplus::Point at = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    pView->Create(text, Gdiplus::Point(at.X + numbers[2], at.Y + numbers[3]), &font, 3, 0);
    // A missing or negative size leaves the view as Create made it.
    if (numbers[0] > 0)
        pView->SetWidth(numbers[0]);
    if (numbers[1] > 0)
        pView->SetHeight(numbers[1]);
    pNode->AddExternalObject(pView);
    m_pDocument->UpdateDirtyObjects();
    UnlockDocument();
    // The marked text leaves the document, so that it does not turn up in the branch's note as
    // well.
    return DeleteRange(pRange) != 0;
}

// Makes one object for each hyperlink in the marked range. The mark decides the kind: a button, an
// image, or for "hlnk_at_" whatever the address points to. The range is deleted afterwards, and
// the result says whether that worked.
bool CWordImport::ImportAttachedLinks(const CString& name, Word::Range* pRange, CNode* pNode)
{
    const CString decoded = DecodeBookmarkName(name);
    const bool bButton = decoded.Find("btn_at_") >= 0;
    const bool bImage = decoded.Find("img_at_") >= 0;
    const bool bLink = decoded.Find("hlnk_at_") >= 0;
    if (!pRange || !pNode || (!bButton && !bImage && !bLink))
        return false;
    WordImportPtr<Word::Hyperlinks> links;
    long count = 0;
    if (FAILED(pRange->get_Hyperlinks(&links)) || !links || FAILED(links->get_Count(&count))
        || count == 0)
        return false;
    if (!LockDocument())
        return false;
    // The same choice as in AddPictureObject: mail, web or file, and nothing for an empty address.
    const auto linkTo = [](CObjectRes* pObject, const CString& address) {
        if (StartsWithNoCase(address, "mailto:")) {
            pObject->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
            pObject->UpdateProperty(PROP_EMAIL_ADDRESS, address.Mid(7));
        } else if (HasWebScheme(address)) {
            pObject->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
            pObject->UpdateProperty(PROP_URL, address);
        } else if (!address.IsEmpty()) {
            pObject->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
            pObject->UpdateProperty(PROP_LINK_PATH, address);
        }
    };
    // The document stays locked through the whole loop. A link that fails is therefore skipped
    // with continue; a return from here would keep the lock.
    for (long i = 1; i <= count; ++i) {
        _variant_t index = WordImportLong(i);
        WordImportPtr<Word::Hyperlink> link;
        if (FAILED(links->Item(&index, &link)) || !link)
            continue;
        BSTR rawAddress = nullptr, rawText = nullptr;
        link->get_Address(&rawAddress);
        link->get_TextToDisplay(&rawText);
        const CString address = WordImportText(rawAddress);
        const CString text = WordImportText(rawText);
        if (bButton) {
            auto* pButton = m_pDocument->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
            if (!pButton)
                continue;
            pNode->AddResourceObject(pButton);
            linkTo(pButton, address);
            pButton->UpdateProperty(PROP_NAME, text);
        } else if (bImage) {
            auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
            if (!pImage)
                continue;
            pNode->AddResourceObject(pImage);
            pImage->UpdateProperty(PROP_NAME, text);
            pImage->UpdateProperty(PROP_PATH, address);
        } else {
            // The address is tried as a sound, a video and a document, and the first match decides
            // the type. Any other address becomes a text object that carries a link, and an empty
            // one makes no object.
            CObjectRes* pObject = nullptr;
            if (IsSoundFile(address))
                pObject = m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes");
            else if (IsVideoFile(address))
                pObject = m_pDocument->CreateTypedObject<CVideoObjectRes>("CVideoObjectRes");
            else if (IsDocumentFile(address))
                pObject = m_pDocument->CreateTypedObject<CTextDocObjectRes>("CTextDocObjectRes");
            if (pObject) {
                pNode->AddResourceObject(pObject);
                pObject->UpdateProperty(PROP_NAME, text);
                pObject->UpdateProperty(PROP_PATH, address);
            } else if (!address.IsEmpty()) {
                pObject = m_pDocument->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
                if (!pObject)
                    continue;
                pNode->AddResourceObject(pObject);
                pObject->UpdateProperty(PROP_NAME, text);
                linkTo(pObject, address);
            }
        }
    }
    UnlockDocument();
    return DeleteRange(pRange) != 0;
}

bool CWordImport::RemoveTextNotToImport(const CString& name, Word::Range* pRange)
{
    // The mark may stand anywhere in the bookmark's name. For other bookmarks nothing is touched
    // and the result is false.
    if (!pRange || DecodeBookmarkName(name).Find("txt_noimp_") < 0)
        return false;
    return DeleteRange(pRange) != 0;
}

// --- body text ----------------------------------------------------------------------------------

CString CWordImport::NoteName(const CString& text)
{
    // Looks for a full stop to end the name. "Short one. Then more" has none from position 30 on,
    // so the last one, at 9, gives "Short one". If the first late stop is exactly at 30, the 30
    // characters before it are used; if it is further on, the first 27 and three dots. A text
    // without any stop gets the dots as well, so "Hi" becomes "Hi...". Nothing usable gives "Text
    // note".
    CString name;
    int nFirstLate = -1;
    for (int i = 30; i < text.GetLength(); ++i)
        if (text[i] == '.') {
            nFirstLate = i;
            break;
        }
    const int nLast = text.ReverseFind('.');
    if (nFirstLate == 30)
        name = text.Left(30);
    else if (nFirstLate > 30)
        name = text.Left(27) + "...";
    else if (nLast >= 0)
        return nLast == 0 ? CString("Text note") : text.Left(nLast);
    else
        name = text.Left(27) + "...";
    return name == "..." ? CString("Text note") : name;
}

// Moves one paragraph into the branch's note: the note so far is loaded into the hidden editor,
// the paragraph's tables, floating shapes and text are pasted behind it by way of the clipboard,
// and the whole is stored again. True means that the paragraph was taken from the document, false
// that it still stands there and the caller must step past it.
bool CWordImport::AppendBodyToNote(Word::Paragraph* pParagraph, CNode* pNode)
{
    if (!pParagraph || !pNode)
        return false;
    WordImportPtr<Word::Range> range;
    if (FAILED(pParagraph->get_Range(&range)) || !range)
        return false;
    const CString text = RangeText(range.Get());
    const bool bEmpty = text.IsEmpty() || text == "\r";
    // An empty paragraph that ends the document adds nothing to the note. If Word reports nothing
    // deleted, the result is false and the walk comes to its end instead of meeting the same
    // paragraph again.
    if (bEmpty) {
        WordImportPtr<Word::Paragraph> next;
        pParagraph->Next(1, &next);
        if (!next)
            return DeleteRange(range.Get()) != 0;
    }
    // The name is taken now, while the paragraph still has its text; the cut further down empties
    // it. It is used only if this paragraph starts the note.
    CString name = text;
    name.Replace('\r', ' ');
    name.Remove('\n');
    CTEditWnd* pEditor = GetDocumentApp().GetHiddenTextEditor();
    HWND hEditor = pEditor ? pEditor->GetSafeHwnd() : nullptr;
    auto* pNote =
        dynamic_cast<CInternalTextObjectRes*>(pNode->GetResourceObject("CInternalTextObjectRes"));
    WordImportPtr<Word::InlineShapes> shapes;
    range->get_InlineShapes(&shapes);
    const long nPictures = CountOf(shapes.Get());
    WordImportPtr<Word::Tables> tables;
    range->get_Tables(&tables);
    long nTables = 0;
    if (!tables || FAILED(tables->get_Count(&nTables)))
        nTables = 0;
    WordImportPtr<Word::ShapeRange> floating;
    if (FAILED(range->get_ShapeRange(&floating)))
        floating.Reset();
    const long nShapes = CountOf(floating.Get());
    // A paragraph without content starts no note; a page break alone is none either.
    if (!pNote && CleanText(text).IsEmpty() && nPictures == 0 && nTables == 0 && nShapes == 0)
        return DeleteRange(range.Get()) != 0;
    if (!hEditor)
        return false;

    // The shared editor keeps what its last user left: a note's first paragraph starts from an
    // empty one.
    const auto load = [hEditor](const void* pData, LONG nSize) {
        // At least one byte is asked for, because a movable block of size 0 is created as
        // discarded. The block remains the caller's and is freed after the editor has read it.
        HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(std::max<LONG>(nSize, 1)));
        if (!hBlock)
            return;
        if (nSize > 0) {
            std::memcpy(GlobalLock(hBlock), pData, static_cast<size_t>(nSize));
            GlobalUnlock(hBlock);
        }
        Ordinal31(hEditor, hBlock, nSize, FALSE, TRUE);
        GlobalFree(hBlock);
    };
    load(nullptr, 0);
    // A note can hold its text as RTF or as the editor's own block; RTF is tried first. It is
    // saved below as a block, together with what is added now.
    if (pNote) {
        if (const char* pRtf = pNote->GetInternalRTFLegacyText())
            load(pRtf, static_cast<LONG>(std::strlen(pRtf)));
        else if (const BYTE* pBlock = pNote->GetInternalTextTER())
            load(pBlock, pNote->GetInternalTextTERSize());
    }
    // A paragraph in a table brings the whole table, which then leaves the document.
    for (long i = 1; i <= nTables; ++i) {
        WordImportPtr<Word::Table> table;
        WordImportPtr<Word::Selection> selection;
        if (FAILED(tables->Item(i, &table)) || !table || FAILED(table->Select())
            || !GetApplication() || FAILED(GetApplication()->get_Selection(&selection))
            || !selection)
            continue;
        selection->Copy();
        Ordinal17(hEditor, -1, 0, TRUE);
        LONG before = 0;
        int column = -1;
        Ordinal18(hEditor, &before, &column);
        pEditor->ExecuteCommand(TER_CMD_PASTE);
        EmptyTheClipboard();
        // The paste leaves the caret after the table and the paragraph marks that follow it:
        // going back from there, the first position in a table is the table's last cell.
        LONG position = 0;
        column = -1;
        Ordinal18(hEditor, &position, &column);
        // The search stops at the position noted before the paste, so a table that was already in
        // the note is not taken for the new one.
        while (--position >= before) {
            Ordinal17(hEditor, position, -1, FALSE);
            if (Ordinal495(hEditor, -1) >= 0)
                break;
        }
        // The counter runs through the whole import, so each pasted table gets a number of its
        // own, by which TransferNestedTables finds it.
        ++m_nTableCounter;
        if (Ordinal496(hEditor, -1, m_nTableCounter))
            TransferNestedTables(table.Get(), pEditor, m_nTableCounter);
        Ordinal17(hEditor, -1, 0, TRUE);
        Ordinal82(hEditor, "\r\n", -1, -1, TRUE);
        Ordinal17(hEditor, -1, 0, TRUE);
    }
    // Deleted in a pass of their own, after the copying, so that the positions used above stay
    // valid. With the tables gone, the cut below does not bring them a second time.
    for (long i = nTables; i >= 1; --i) {
        WordImportPtr<Word::Table> table;
        if (SUCCEEDED(tables->Item(i, &table)) && table)
            table->Delete();
    }

    // Floating shapes come before the paragraph's text. The first is pasted twice: the first
    // paste is taken back at once, so that the editor's undo holds a paste of a shape.
    for (long i = 0; i < nShapes + (nShapes > 0 ? 1 : 0); ++i) {
        WordImportPtr<Word::Shape> shape;
        WordImportPtr<Word::Selection> selection;
        _variant_t index = WordImportLong(i == 0 ? 1 : i), replace = WordImportMissing();
        if (FAILED(floating->Item(&index, &shape)) || !shape || FAILED(shape->Select(&replace))
            || !GetApplication() || FAILED(GetApplication()->get_Selection(&selection))
            || !selection)
            continue;
        selection->Copy();
        Ordinal17(hEditor, -1, 0, TRUE);
        pEditor->ExecuteCommand(TER_CMD_PASTE);
        if (i == 0)
            pEditor->ExecuteCommand(TER_CMD_UNDO);
    }
    // The shapes are already in the note; deleting them here keeps them from coming along with the
    // cut.
    for (long i = nShapes; i >= 1; --i) {
        WordImportPtr<Word::Shape> shape;
        _variant_t index = WordImportLong(i);
        if (SUCCEEDED(floating->Item(&index, &shape)) && shape)
            shape->Delete();
    }
    if (nShapes > 0)
        EmptyTheClipboard();

    // Cutting rather than copying is what moves the walk on: the paragraph's content is gone from
    // the document when it is visited again.
    range->Cut();
    Ordinal17(hEditor, -1, 0, TRUE);
    pEditor->ExecuteCommand(TER_CMD_PASTE);
    EmptyTheClipboard();

    // A hyperlink field keeps its address only: its screen tip and the quotes go.
    LONG line = 0;
    int column = 0;
    char fieldText[3000] = "";
    char fieldData[3000] = "";
    for (int n = 0; n < 100000 && Ordinal462(hEditor, fieldText, fieldData, &line, &column); ++n) {
        Ordinal17(hEditor, line, column, FALSE);
        Ordinal186(hEditor, fieldText, fieldData, TRUE);
        std::string data = fieldData;
        // From "plan.doc" \o "Tip", quotes included, the part before the marker is kept and the
        // remaining quote is removed, which leaves plan.doc. Without a screen tip find gives npos,
        // and the whole text is kept.
        data = data.substr(0, data.find("\" \\o \""));
        std::erase(data, '"');
        Ordinal464(hEditor, data.c_str());
        // The search goes on behind the field just handled. Its length is counted in UTF-16 units
        // and not in UTF-8 bytes, less the terminator, and is at least 1 so that an empty field
        // cannot hold the loop at one place.
        const int units = MultiByteToWideChar(CP_UTF8, 0, fieldText, -1, nullptr, 0) - 1;
        column += std::max(units, 1);
    }

    Ordinal48(hEditor, TER_FORMAT_NATIVE);
    LONG nSize = 0;
    HGLOBAL hBlock = Ordinal30(hEditor, &nSize);
    const BYTE* pData = hBlock ? static_cast<const BYTE*>(GlobalLock(hBlock)) : nullptr;
    if (pData) {
        if (LockDocument()) {
            // The editor holds the old text and the new, so an existing note is replaced as a
            // whole. A new note gets its content and name before it is attached to the branch.
            if (pNote) {
                pNote->SetInternalTextTER(pData, static_cast<int>(nSize));
            } else if ((pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>(
                            "CInternalTextObjectRes"))
                       != nullptr) {
                pNote->SetInternalTextTER(pData, static_cast<int>(nSize));
                pNote->UpdateProperty(PROP_NAME, NoteName(name));
                pNode->AddResourceObject(pNote);
            }
            UnlockDocument();
        }
        // The block belongs to this method: it is unlocked once the note has been given the data,
        // and then freed.
        GlobalUnlock(hBlock);
    }
    if (hBlock)
        GlobalFree(hBlock);
    return true;
}

// Numbers the tables inside a table's cells in the editor and removes them from Word, following
// both tables row by row and cell by cell. The id must be one already given to the pasted table.
// The method calls itself for each table it finds, so any depth is covered.
bool CWordImport::TransferNestedTables(Word::Table* pTable, CTEditWnd* pEditor, int id)
{
    HWND hEditor = pEditor ? pEditor->GetSafeHwnd() : nullptr;
    if (!pTable || !hEditor || id < 0 || Ordinal557(hEditor, 1) < 1)
        return false;
    WordImportPtr<Word::Rows> rows;
    long nRows = 0;
    if (FAILED(pTable->get_Rows(&rows)) || !rows || FAILED(rows->get_Count(&nRows)))
        return true;
    for (long j = 1; j <= nRows; ++j) {
        WordImportPtr<Word::Row> row;
        WordImportPtr<Word::Cells> cells;
        long nCells = 0;
        if (FAILED(rows->Item(j, &row)) || !row || FAILED(row->get_Cells(&cells)) || !cells
            || FAILED(cells->get_Count(&nCells)))
            continue;
        // Word counts rows and cells from 1 and the editor from 0, hence j - 1 here and k - 1 for
        // the cell.
        if (!Ordinal493(hEditor, id, j - 1, 0, TRUE, FALSE))
            continue;
        if (Ordinal557(hEditor, 0) < 1)
            break;
        for (long k = 1; k <= nCells; ++k) {
            WordImportPtr<Word::Cell> cell;
            WordImportPtr<Word::Tables> nested;
            long nNested = 0;
            if (FAILED(cells->Item(k, &cell)) || !cell || FAILED(cell->get_Tables(&nested))
                || !nested || FAILED(nested->get_Count(&nNested)) || nNested == 0
                || !Ordinal493(hEditor, id, j - 1, k - 1, FALSE, FALSE))
                continue;
            // The cell's nested tables are the ones one deeper, found line by line after the
            // caret in the order of the word processor's.
            const int level = Ordinal383(hEditor, -Ordinal141(hEditor, -1, 0));
            // The numbers of the tables already dealt with in this cell, so that its second nested
            // table is not matched with the first one again.
            std::vector<int> handled;
            for (long t = 1; t <= nNested; ++t) {
                WordImportPtr<Word::Table> inner;
                if (FAILED(nested->Item(t, &inner)) || !inner)
                    continue;
                LONG line = 0;
                int column = 0;
                Ordinal18(hEditor, &line, &column);
                const LONG lines = Ordinal497(hEditor, TER_INFO_LINES);
                bool bFound = false;
                for (; line < lines && !bFound; ++line) {
                    Ordinal17(hEditor, line, 0, FALSE);
                    const LONG code = Ordinal141(hEditor, -1, 0);
                    const int known = Ordinal495(hEditor, -1);
                    // A line counts only if it lies in a table exactly one level deeper and not
                    // yet handled. From a cell at level 1 that means level 2; a table at level 3
                    // is passed over here and found when the level 2 table is worked through.
                    bFound = code < 0 && Ordinal383(hEditor, -code) == level + 1
                             && std::find(handled.begin(), handled.end(), known) == handled.end();
                }
                if (!bFound)
                    continue;
                // The next free number is given to the table and then read back, so that the
                // recursion and the handled list use the one the editor really holds.
                Ordinal496(hEditor, -1, ++m_nTableCounter);
                const int nestedId = Ordinal495(hEditor, -1);
                TransferNestedTables(inner.Get(), pEditor, nestedId);
                handled.push_back(nestedId);
            }
            // Only after all the cell's tables have been matched are they deleted from Word, the
            // last one first.
            for (long t = nNested; t >= 1; --t) {
                WordImportPtr<Word::Table> inner;
                if (SUCCEEDED(nested->Item(t, &inner)) && inner)
                    inner->Delete();
            }
        }
    }
    return true;
}
