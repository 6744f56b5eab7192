/*
 * Rebuilds a mind map from a PowerPoint presentation by driving PowerPoint through COM.
 * ImportIntoMap settles the paths, clears the map's main topics and runs the importer under a
 * progress dialog; Execute hands over to Import, which first turns the slides into branches and
 * then fills those branches from the slides' bodies, notes and shapes. The tree has to be complete
 * before the filling starts, because links between slides are resolved to the branches made for
 * them. The two passes share m_records, which pairs a slide's COM reference and ids with the id of
 * its branch. Names starting with _ND_ and slide names made of GUIDs carry the hierarchy, the
 * placement and the special boxes; a presentation without them comes in as a flat list under its
 * first slide.
 */
#include "exchange/PowerPointImport.h"

#include "app/FileHelpers.h"
#include "app/ProgressDialog.h"
#include "document/MindMapDoc.h"
#include "exchange/HeldMapViews.h"
#include "exchange/PPObjectExportContainer.h"
#include "exchange/PPWarningDlg.h"
#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointImportDlg.h"
#include "layouts/MMDocumentNode.h"
#include "res/PowerPointRes.h"
#include "states/MindMapView.h"
#include "web/FileKinds.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/VideoObjectRes.h>
#include <Speller/SCManager.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/FontInfo.h>

#include <afxwin.h>
#include <comutil.h>
#include <msppt.h>
#include <windows.h>
#include <winuser_clipboard.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Holds one COM reference and releases it when the scope ends, so the many early returns and
// continues below leak nothing. It takes over the reference a getter hands out and adds none of
// its own; copying is deleted because two holders would release the same reference twice.
template <class T> class PptImportPtr
{
public:
    PptImportPtr() = default;
    PptImportPtr(const PptImportPtr&) = delete;
    PptImportPtr& operator=(const PptImportPtr&) = delete;
    ~PptImportPtr() { Reset(); }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Gives a getter the slot to write its result into. Whatever was held is released first, so
    // taking the address of a filled pointer empties it: use Get() to look at the pointer.
    T** operator&()
    {
        Reset();
        return &m_p;
    }
    T* operator->() const { return m_p; }
    // The pointer is lent, without a reference of its own: the callee must not release it or keep
    // it longer than this object lives.
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Converts a string returned by PowerPoint and frees it: the false makes _bstr_t take over the
// BSTR instead of copying it, so the caller must neither use nor free it afterwards. A null BSTR,
// left by a getter that failed, gives an empty string.
CString PptImportText(BSTR text)
{
    CString result(static_cast<const char*>(_bstr_t(text, false)));
    return result;
}

CString PptImportString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Reads a GUID from the first 38 characters, 32 hex digits with four hyphens and two braces, and
// ignores what follows, which lets ParseSlideName pass a name holding two of them. The id is
// zeroed first, so on failure it is the null GUID that PptImportIsNull tests for.
bool PptImportParseGuid(const CString& text, GUID& id)
{
    id = GUID{};
    if (text.GetLength() < 38 || text[0] != '{' || text[37] != '}')
        return false;
    unsigned long data1 = 0;
    unsigned int data2 = 0, data3 = 0, bytes[8] = {};
    int consumed = 0;
    // The result counts eleven conversions, since %n is not counted. A hex group that is too short
    // still converts, so the count alone is not enough: consumed must be 38 as well, and it stays
    // 0 if the closing brace does not match.
    if (std::sscanf(text.Left(38).GetString(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &data1,
                    &data2, &data3, &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                    &bytes[5], &bytes[6], &bytes[7], &consumed)
            != 11
        || consumed != 38)
        return false;
    id.Data1 = static_cast<DWORD>(data1);
    id.Data2 = static_cast<WORD>(data2);
    id.Data3 = static_cast<WORD>(data3);
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = static_cast<BYTE>(bytes[i]);
    return true;
}

bool PptImportIsNull(const GUID& id)
{
    return std::memcmp(&id, &GUID_NULL, sizeof id) == 0;
}

/// Line breaks of PowerPoint's texts as the map keeps them.
CString PptImportLines(CString text)
{
    // The order matters: pairs shrink to a single \r before lone characters are converted, or a
    // pair would end up as two breaks. For example "a\r\nb\vc" becomes "a\rb\rc" and then
    // "a\r\nb\r\nc".
    text.Replace("\r\n", "\r");
    text.Replace('\n', '\r');
    text.Replace('\v', '\r');
    text.Replace("\r", "\r\n");
    return text;
}

/// Whether an address names a web resource by its scheme (http:, https:, ftp: …).
bool PptImportHasScheme(const CString& address)
{
    const int nColon = address.Find(':');
    if (nColon < 2)
        return false; // none, or a drive letter
    for (int i = 0; i < nColon; ++i) {
        const char ch = address[i];
        if (!isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    // The two slashes are required, so "mailto:" is no scheme here; LinkTo deals with it before
    // asking.
    return address.Mid(nColon + 1, 2) == "//";
}

/// The tics of one pass over the slides, a hundred at most: each one lets the progress display
/// paint, which costs more than a slide's branch.
class PptImportTicker
{
public:
    // The step is at least 1, which also keeps the modulo in Step valid when there are no slides.
    // 40 slides tic one by one; 1000 slides tic at every tenth, and each tic then counts for ten.
    PptImportTicker(CProgressHandler& progress, size_t nSlides)
        : m_progress(progress)
        , m_nPerTic(std::max<size_t>(1, nSlides / 100))
    {}
    void Step()
    {
        if (++m_nDone % m_nPerTic == 0)
            m_progress.Tic(static_cast<int>(m_nPerTic));
    }

private:
    CProgressHandler& m_progress;
    const size_t m_nPerTic;
    size_t m_nDone = 0;
};

} // namespace

// The two rich edit controls that ImportTextShape passes text through. They are real windows, so
// the destructor destroys those that exist; if just the first could be created, GetTextEditors
// drops the half-built pair and this still removes that window.
struct CPowerPointImport::TextEditors
{
    CAutoRichEditCtrl pasted;
    CAutoRichEditCtrl copied;

    ~TextEditors()
    {
        if (pasted.GetSafeHwnd())
            pasted.DestroyWindow();
        if (copied.GetSafeHwnd())
            copied.DestroyWindow();
    }
};

CPowerPointImport::CPowerPointImport(CMindMapDoc* pDocument)
    : CImportBase(pDocument)
{}

// The qualified name states that this class's own CleanUp runs, which is what a virtual call from
// a destructor would reach anyway.
CPowerPointImport::~CPowerPointImport()
{
    CPowerPointImport::CleanUp();
}

// Can run more than once, as it does when Import has finished and the destructor follows: the
// records are cleared after their slides are released, so no slide is released twice.
void CPowerPointImport::CleanUp()
{
    for (SlideRecord& record : m_records)
        if (record.pSlide)
            record.pSlide->Release();
    m_records.clear();
    m_pTextEditors.reset();
    CPowerPoint::CleanUp();
}

// Creates the controls at the first text shape and reuses them for later ones. The pointer
// returned stays owned by m_pTextEditors. If a window cannot be created the result is null and
// nothing is kept, so the next shape tries again.
CPowerPointImport::TextEditors* CPowerPointImport::GetTextEditors()
{
    if (!m_pTextEditors) {
        auto pEditors = std::make_unique<TextEditors>();
        const CRect box(0, 0, 500, 100);
        // Without WS_VISIBLE the controls are not shown; a child window needs a parent, and the
        // desktop serves as one.
        const DWORD style = WS_CHILD | ES_MULTILINE;
        CWnd* pDesktop = CWnd::FromHandle(::GetDesktopWindow());
        if (!pEditors->pasted.Create(style, box, pDesktop, 1)
            || !pEditors->copied.Create(style, box, pDesktop, 2))
            return nullptr;
        m_pTextEditors = std::move(pEditors);
    }
    // Each shape starts from empty controls, as new ones would be.
    m_pTextEditors->pasted.SetWindowText("");
    m_pTextEditors->copied.SetWindowText("");
    return m_pTextEditors.get();
}

// With a path the import runs without the options dialog, next to the presentation and with
// bullets kept as text; without one the dialog supplies all three settings. False is returned only
// while the map is still untouched: no document, a cancelled dialog, or a folder that could not be
// prepared. Once the main topics are removed the result is true, even if the import itself failed.
bool CPowerPointImport::ImportIntoMap(CMindMapDoc* pDocument, const char* pszPath)
{
    if (!pDocument)
        return false;
    CString source, destination;
    bool bBullets = false;
    if (pszPath) {
        source = pszPath;
        // "C:\decks\plan.ppt" gives "C:\decks". A bare file name has no separator, both searches
        // return -1, and the destination stays empty.
        destination = source.Left(std::max(source.ReverseFind('/'), source.ReverseFind('\\')));
    } else {
        CPowerPointImportDlg dialog(AfxGetMainWnd());
        if (dialog.DoModal() != IDOK)
            return false;
        source = dialog.m_sourceFile;
        destination = dialog.m_destinationFolder;
        bBullets = dialog.m_bBulletsAsBranches;
    }
    // An empty destination must stay empty: a lone slash would turn a relative path into the root
    // of the drive.
    if (!destination.IsEmpty() && destination.Right(1) != "/" && destination.Right(1) != "\\")
        destination += "/";
    const CString folder = destination + "NDPPImport";
    std::error_code error;
    if (std::filesystem::exists(folder.GetString(), error)) {
        CString question;
        question.Format(PptImportString(IDS_PPT_FOLDER_EXISTS), folder.GetString());
        if (AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return false;
        // Everything in the old folder goes, and only after a Yes, with No as the default button.
        // The names GetUniqueFileName hands out then start afresh.
        std::filesystem::remove_all(folder.GetString(), error);
        if (error) {
            AfxMessageBox(PptImportString(IDS_PPT_DELETE_FAILED), MB_ICONERROR);
            return false;
        }
    }
    // create_directories returns false without an error when the folder is already there, so this
    // accepts only a folder made just now.
    if (!std::filesystem::create_directories(folder.GetString(), error) || error) {
        AfxMessageBox(PptImportString(IDS_PPT_CREATE_FOLDER_FAILED), MB_ICONERROR);
        return false;
    }

    // The new map's template brings a central topic of its own: the presentation's tree takes
    // its place instead of standing beside it.
    pDocument->RemoveMainTopics();
    CPowerPointImport importer(pDocument);
    importer.m_sourceFile = source;
    importer.m_destinationFolder = folder;
    importer.m_bBulletsAsBranches = bBullets;
    // Undo stays off for the whole import and is set again from the user's option further down. A
    // return added in between would leave the map without undo.
    pDocument->EnableUndo(false);
    CProgressDialog progress(&importer);
    {
        // The slides' topics lay the map out once, when the job is done, not at each slide
        // again; the views keep the empty page until then.
        CHeldMapViews held;
        held.Hold(*pDocument);
        importer.SetProgress(&importer);
        progress.DoModal();
        importer.SetProgress(nullptr);
        // This layout has to run inside the scope of held, after the job has added its topics.
        // When UpdateDocumentSize returns true, the objects are updated once more.
        pDocument->UpdateDirtyObjects();
        if (pDocument->UpdateDocumentSize(false))
            pDocument->UpdateDirtyObjects();
    }
    // The views are released by now, and RDW_UPDATENOW paints at once, so the map is on screen
    // before a message box below can cover it.
    if (CWnd* pView = pDocument->GetFirstEnabledView())
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The whole imported tree in sight, never enlarged past its natural size.
    if (auto* pMapView = dynamic_cast<CMindMapView*>(pDocument->GetMapView()))
        pMapView->ZoomToFit(100);
    CWinApp* pApp = AfxGetApp();
    pDocument->EnableUndo(!pApp || pApp->GetProfileInt("Options", "UndoEnabled", 1) != 0);
    // A failure arrives as the -1 from Execute. This path neither saves the map nor shows the
    // warnings gathered so far.
    if (progress.GetResult() < 0) {
        AfxMessageBox(PptImportString(IDS_PPT_IMPORT_FAILED), MB_OK);
        return true; // the map stays open with what came
    }
    // The +1 also serves a path without separators: -1 becomes 0 and the whole name is kept.
    CString base = source.Mid(std::max(source.ReverseFind('/'), source.ReverseFind('\\')) + 1);
    // Only the last extension is cut, so "plan.v2.ppt" gives "plan.v2" and the map "plan.v2.ndp".
    // With > 0, a name whose only dot is its first character is not cut to nothing.
    if (base.ReverseFind('.') > 0)
        base = base.Left(base.ReverseFind('.'));
    const CString map = destination + base + ".ndp";
    // A map of that name is never replaced without asking; No keeps the new one open, unsaved.
    bool bSave = true;
    if (std::filesystem::exists(map.GetString(), error)) {
        CString question;
        question.Format(PptImportString(IDS_PPT_MAP_EXISTS), map.GetString());
        bSave = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (bSave)
        pDocument->OnSaveDocument(map);
    if (!importer.GetWarnings().IsEmpty()) {
        CPPWarningDlg warnings(AfxGetMainWnd());
        warnings.m_text = importer.GetWarnings();
        warnings.DoModal();
    } else {
        AfxMessageBox(PptImportString(IDS_PPT_IMPORT_COMPLETE), MB_ICONINFORMATION);
    }
    return true;
}

// Translates Import's 1 for success into 0 and its 0 for failure into -1, the negative result
// ImportIntoMap looks for. held must remain a named object: a temporary would end its hold before
// Import starts.
int CPowerPointImport::Execute()
{
    SetCurrentProgressTic(0);
    // Each main topic added to the central one would measure all those before it, whole
    // branches, to place it; the layout at the end of the import places them all anyway.
    const CMMDocumentNode::CPlacementHold held(
        m_pDocument ? dynamic_cast<CMMDocumentNode*>(m_pDocument->GetDocumentNode()) : nullptr);
    return Import() == 1 ? 0 : -1;
}

// A slide name holds the branch's GUID directly followed by its parent's, 76 characters in all.
// The halves are read separately, and a missing or malformed one is left null; a name such as
// "Slide3" gives two null ids, which marks a slide without a place in the tree.
void CPowerPointImport::ParseSlideName(const CString& name, GUID& nodeId, GUID& parentId)
{
    PptImportParseGuid(name, nodeId);
    parentId = GUID{};
    if (name.GetLength() > 38)
        PptImportParseGuid(name.Mid(38), parentId);
}

// Returns what follows "_ND_", a number and an underscore: "_ND_12_branch_40_30" gives
// "branch_40_30". Names without that number, such as "_ND_BulletList_", give an empty tag and are
// compared as whole names elsewhere.
CString CPowerPointImport::GetShapeTag(const CString& name)
{
    if (name.Left(4) != "_ND_")
        return CString();
    int at = 4;
    while (at < name.GetLength() && isdigit(static_cast<unsigned char>(name[at])))
        ++at;
    if (at == 4 || at >= name.GetLength() || name[at] != '_')
        return CString();
    return name.Mid(at + 1);
}

// Overwrites the caller's numbers in order and stops at the first gap, so those the tag lacks keep
// the defaults set by the caller. With {40, 40} and the prefix "branch_", the tag "branch_60"
// gives {60, 40}; another prefix changes nothing.
void CPowerPointImport::TagNumbers(const CString& tag, const char* prefix, int* pNumbers,
                                   int nCount)
{
    const CString start(prefix);
    if (tag.Left(start.GetLength()) != start)
        return;
    const char* p = tag.GetString() + start.GetLength();
    for (int i = 0; i < nCount && *p; ++i) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p)
            return;
        // strtol answers an overflow with the limits of long, so the clamp catches that too. The
        // bound leaves room for adding a position to the number later without overflowing an int.
        pNumbers[i] = static_cast<int>(std::max(-1000000L, std::min(1000000L, value)));
        p = end;
        if (*p != '_')
            return;
        ++p;
    }
}

// Splits a link's target inside the presentation at its first two commas: "256,3,Costs, part 2"
// gives slide id 256 and the title "Costs, part 2". The middle field is skipped and later commas
// belong to the title. Without a second comma the title is empty; slideId may have been written
// even when the result is false, so test the result first.
bool CPowerPointImport::ParseSubAddress(const CString& subAddress, long& slideId, CString& title)
{
    const int nFirst = subAddress.Find(',');
    if (nFirst <= 0)
        return false;
    char* end = nullptr;
    const CString number = subAddress.Left(nFirst);
    slideId = std::strtol(number.GetString(), &end, 10);
    if (end == number.GetString() || *end)
        return false;
    const int nSecond = subAddress.Find(',', nFirst + 1);
    title = nSecond < 0 ? CString() : subAddress.Mid(nSecond + 1);
    return true;
}

// Returns a path in the import folder that no file has yet. It reserves nothing: the caller must
// write the file before asking again, or the same path comes back. m_importFolder has to end with
// a separator, which Import sees to.
CString CPowerPointImport::GetUniqueFileName(const CString& name)
{
    CString path = m_importFolder + name;
    if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return path;
    const int nDot = name.ReverseFind('.');
    CString base = nDot >= 0 ? name.Left(nDot) : name;
    const CString extension = nDot >= 0 ? name.Mid(nDot) : CString();
    // Trailing digits and blanks go before the new number is added, so "scan 12.png" is followed
    // by "scan01.png" and not "scan 1201.png". A name made of digits alone becomes "file".
    while (!base.IsEmpty()
           && (isdigit(static_cast<unsigned char>(base[base.GetLength() - 1]))
               || base[base.GetLength() - 1] == ' '))
        base = base.Left(base.GetLength() - 1);
    if (base.IsEmpty())
        base = "file";
    // %02i pads but does not limit: 99 is followed by 100.
    for (int n = 1;; ++n) {
        path.Format("%s%s%02i%s", m_importFolder.GetString(), base.GetString(), n,
                    extension.GetString());
        if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            return path;
    }
}

// The resource text is itself the format string, so it may ask for at most one string, the
// argument. Longer messages are cut at 1023 characters, and an empty line separates the entries.
void CPowerPointImport::AddWarning(UINT nID, const CString& argument)
{
    char buffer[1024] = {};
    std::snprintf(buffer, sizeof buffer, PptImportString(nID).GetString(), argument.GetString());
    m_warnings += buffer;
    m_warnings += "\r\n\r\n";
}

// Finds a slide's branch by id instead of keeping a pointer. The result is null while the slide
// has no branch, and also when createdId was made up to mark the slide as done, since no object of
// the map has such an id.
CNode* CPowerPointImport::NodeOf(const SlideRecord& record)
{
    if (PptImportIsNull(record.createdId) || !m_pDocument)
        return nullptr;
    return dynamic_cast<CNode*>(m_pDocument->GetObjectA(record.createdId));
}

// Returns 1 once the presentation has been opened and worked through, 0 if it could not be started
// on. The order is fixed: record the slides, build the tree, then fill it, because ImportLinkBox
// looks up its targets through the createdId values set while building.
int CPowerPointImport::Import()
{
    m_warnings.Empty();
    m_importFolder = m_destinationFolder;
    if (m_importFolder.IsEmpty())
        return 0;
    if (m_importFolder.Right(1) != "/" && m_importFolder.Right(1) != "\\")
        m_importFolder += "/";
    if (!Start())
        return 0;
    // The new map checks its spelling in the language the user works in.
    m_pDocument->SetLanguage(CSCManager::GetInstance()->GetDefaultLanguageIndex());
    m_nVersion = GetPowerPointVersion();
    PptImportPtr<PowerPoint::Presentations> presentations;
    // The last flag asks for a window, which the import attaches to and which selecting slides
    // needs.
    if (FAILED(m_pApplication->get_Presentations(&presentations)) || !presentations
        || FAILED(presentations->Open(_bstr_t(m_sourceFile.GetString()), PowerPoint::msoFalse,
                                      PowerPoint::msoFalse, PowerPoint::msoTrue, &m_pPresentation))
        || !m_pPresentation || !AttachWindow()) {
        CleanUp();
        return 0;
    }

    // The next export of the map uses the presentation's design.
    if (auto* pExport = dynamic_cast<CPowerPointExport*>(
            m_pDocument->GetExportModule("CPowerPointExport", true))) {
        BSTR name = nullptr;
        m_pPresentation->get_TemplateName(&name);
        const CString design = PptImportText(name);
        pExport->SetUseTemplate(true);
        pExport->SetTemplate(GetTemplatesFolder() + "/" + design + ".pot");
    }

    PptImportPtr<PowerPoint::Slides> slides;
    // If the slides cannot be read the count stays 0; the import then finds no root, adds its
    // warning and still ends normally.
    long n = 0;
    if (SUCCEEDED(m_pPresentation->get_Slides(&slides)) && slides)
        slides->get_Count(&n);
    SetCurrentProgressTic(0);
    SetMaxProgressTic(static_cast<int>(n));
    SetProgressDescription(PptImportString(IDS_PPT_IMPORT_CREATING));
    for (long i = 1; i <= n; ++i) {
        SlideRecord record;
        _variant_t index(static_cast<LONG>(i));
        // A slide that cannot be fetched gets no record at all, so later loops can use pSlide
        // without testing it. The reference obtained here passes to m_records with the copy below
        // and is released once, from there.
        if (FAILED(slides->Item(&index, &record.pSlide)) || !record.pSlide)
            continue;
        BSTR name = nullptr;
        record.pSlide->get_Name(&name);
        ParseSlideName(PptImportText(name), record.nodeId, record.parentId);
        record.pSlide->get_SlideID(&record.slideId);
        m_records.push_back(record);
    }

    // Each slide looks up its parent's: by id, not through the whole list each time. The first
    // slide of an id is the one found, as before.
    const auto before = [](const GUID& a, const GUID& b) {
        return std::memcmp(&a, &b, sizeof a) < 0;
    };
    std::map<GUID, size_t, decltype(before)> recordsById(before);
    // Null ids stay out of the map, so looking up a null parent id finds nothing. That is how the
    // topmost slide, which has an id but no parent, qualifies as the root.
    for (size_t i = 0; i < m_records.size(); ++i)
        if (!PptImportIsNull(m_records[i].nodeId))
            recordsById.emplace(m_records[i].nodeId, i);
    const auto recordOf = [this, &recordsById](const GUID& id) -> SlideRecord* {
        const auto found = recordsById.find(id);
        return found == recordsById.end() ? nullptr : &m_records[found->second];
    };
    // The root: a slide of a branch whose parent has no slide here, so that an export from a
    // branch below a main topic comes back whole.
    SlideRecord* pRoot = nullptr;
    // Only the first such slide becomes the root. Further slides without a parent here are not
    // lost: the loop below falls back to the root's branch for them.
    for (SlideRecord& record : m_records)
        if (!PptImportIsNull(record.nodeId) && !recordOf(record.parentId)) {
            pRoot = &record;
            break;
        }

    if (pRoot) {
        pRoot->pSlide->Select();
        CNode* pRootNode = AddNode(GetSlideTitle(pRoot->pSlide), nullptr);
        if (pRootNode)
            pRoot->createdId = pRootNode->GetObjectId();
        size_t done = 1;
        bool bLastPass = false;
        PptImportTicker ticker(*this, m_records.size());
        // Slides may come before their parents, so passes repeat until all are done. With the
        // order C (under B), B (under A), A as root, the first pass skips C and places B, and the
        // second places C. A pass that places nothing switches to bLastPass, which no longer waits
        // for parents, so the loop ends.
        while (done < m_records.size()) {
            size_t placed = 0;
            for (SlideRecord& record : m_records) {
                if (!PptImportIsNull(record.createdId))
                    continue;
                BSTR name = nullptr;
                record.pSlide->get_Name(&name);
                // This slide gets no branch. A fresh id marks it as done, so it is counted once
                // and not visited again, while NodeOf finds no object for that id and the contents
                // pass leaves the slide out.
                if (PptImportText(name) == "_ND_mindmap_") {
                    ::CoCreateGuid(&record.createdId);
                } else {
                    CBaseNode* pParent = pRootNode;
                    const SlideRecord* pParentRecord = recordOf(record.parentId);
                    if (pParentRecord && !bLastPass) {
                        if (PptImportIsNull(pParentRecord->createdId))
                            continue; // a later pass
                        // A parent marked as done without a branch gives null here. Its children
                        // wait for the last pass and then go under the root.
                        pParent = NodeOf(*pParentRecord);
                        if (!pParent)
                            continue;
                    }
                    record.pSlide->Select();
                    CNode* pNode = AddNode(GetSlideTitle(record.pSlide), pParent);
                    // A branch that could not be made also gets a made-up id; without it the slide
                    // would be tried again at each pass.
                    if (pNode)
                        record.createdId = pNode->GetObjectId();
                    else
                        ::CoCreateGuid(&record.createdId);
                }
                ++done;
                ++placed;
                ticker.Step();
            }
            // Parents that form a ring never get a branch: what is left goes under the root.
            if (placed == 0)
                bLastPass = true;
        }
    } else {
        // No slide carries a usable id, as in a presentation that did not come from a map. The
        // first branch made becomes the central one and the later slides are placed directly below
        // it, in slide order.
        AddWarning(IDS_PPT_WARN_NOT_DETECTED);
        CNode* pFirst = nullptr;
        PptImportTicker ticker(*this, m_records.size());
        for (SlideRecord& record : m_records) {
            record.pSlide->Select();
            CNode* pNode = AddNode(GetSlideTitle(record.pSlide), pFirst);
            if (pNode)
                record.createdId = pNode->GetObjectId();
            if (!pFirst)
                pFirst = pNode;
            ticker.Step();
        }
    }

    SetCurrentProgressTic(0);
    SetProgressDescription(PptImportString(IDS_PPT_IMPORT_CONTENTS));
    PptImportTicker ticker(*this, m_records.size());
    for (SlideRecord& record : m_records) {
        CNode* pNode = NodeOf(record);
        if (!pNode)
            continue;
        record.pSlide->Select();
        // Has to be set before FillNode, because the warnings about shapes name the slide by this
        // title.
        m_currentTitle = GetSlideTitle(record.pSlide);
        FillNode(pNode, record.pSlide);
        ticker.Step();
    }

    // The records are cleared along with their references, so that the CleanUp below does not
    // release the slides again.
    for (SlideRecord& record : m_records)
        if (record.pSlide)
            record.pSlide->Release();
    m_records.clear();
    // Quit ends the whole application, so it depends on m_bCreated. Otherwise just the import's
    // window is closed, and other presentations in that PowerPoint stay open.
    if (m_bCreated)
        m_pApplication->Quit();
    else if (m_pWindow)
        m_pWindow->Close();
    m_pDocument->UpdateDirtyObjects();
    CleanUp();
    return 1;
}

// Takes the text of the first title placeholder, whichever of the three title kinds it is. Without
// one, or if it is empty or unreadable, the slide's name stands in. Line breaks are converted to
// the map's form in both cases.
CString CPowerPointImport::GetSlideTitle(PowerPoint::_Slide* pSlide)
{
    CString title;
    PptImportPtr<PowerPoint::Shapes> shapes;
    long count = 0;
    if (pSlide && SUCCEEDED(pSlide->get_Shapes(&shapes)) && shapes)
        shapes->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        _variant_t index(static_cast<LONG>(i));
        // Declared inside the loop so that each turn, including those ended by continue, releases
        // its shape.
        PptImportPtr<PowerPoint::Shape> shape;
        long type = 0, placeholder = 0;
        PptImportPtr<PowerPoint::PlaceholderFormat> format;
        if (FAILED(shapes->Item(&index, &shape)) || !shape || FAILED(shape->get_Type(&type))
            || type != PowerPoint::msoPlaceholder || FAILED(shape->get_PlaceholderFormat(&format))
            || !format || FAILED(format->get_Type(&placeholder)))
            continue;
        if (placeholder != PowerPoint::ppPlaceholderTitle
            && placeholder != PowerPoint::ppPlaceholderCenterTitle
            && placeholder != PowerPoint::ppPlaceholderVerticalTitle)
            continue;
        PptImportPtr<PowerPoint::TextFrame> frame;
        PptImportPtr<PowerPoint::TextRange> range;
        BSTR text = nullptr;
        if (SUCCEEDED(shape->get_TextFrame(&frame)) && frame
            && SUCCEEDED(frame->get_TextRange(&range)) && range
            && SUCCEEDED(range->get_Text(&text)))
            title = PptImportText(text);
        break;
    }
    if (title.IsEmpty() && pSlide) {
        BSTR name = nullptr;
        pSlide->get_Name(&name);
        title = PptImportText(name);
    }
    return PptImportLines(title);
}

// Reads the second shape of the notes page, where the standard layout has the slide's image first
// and the notes after it. A failure at some step of the chain gives an empty string. The line
// breaks are still PowerPoint's; FillNode converts them.
CString CPowerPointImport::GetNotesText(PowerPoint::_Slide* pSlide)
{
    PptImportPtr<PowerPoint::SlideRange> page;
    PptImportPtr<PowerPoint::Shapes> shapes;
    PptImportPtr<PowerPoint::Shape> body;
    PptImportPtr<PowerPoint::TextFrame> frame;
    PptImportPtr<PowerPoint::TextRange> range;
    _variant_t second(static_cast<LONG>(2));
    BSTR text = nullptr;
    if (pSlide && SUCCEEDED(pSlide->get_NotesPage(&page)) && page
        && SUCCEEDED(page->get_Shapes(&shapes)) && shapes && SUCCEEDED(shapes->Item(&second, &body))
        && body && SUCCEEDED(body->get_TextFrame(&frame)) && frame
        && SUCCEEDED(frame->get_TextRange(&range)) && range && SUCCEEDED(range->get_Text(&text)))
        return PptImportText(text);
    return CString();
}

// The shape returned carries a reference that the caller must release, as FillNode does; shapes
// that do not match are released here. That is why a raw pointer is used and not PptImportPtr,
// which would release the result on return.
PowerPoint::Shape* CPowerPointImport::FindBodyShape(PowerPoint::Shapes* pShapes)
{
    long count = 0;
    if (pShapes)
        pShapes->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        _variant_t index(static_cast<LONG>(i));
        PowerPoint::Shape* pShape = nullptr;
        long type = 0, placeholder = 0;
        PptImportPtr<PowerPoint::PlaceholderFormat> format;
        if (SUCCEEDED(pShapes->Item(&index, &pShape)) && pShape
            && SUCCEEDED(pShape->get_Type(&type)) && type == PowerPoint::msoPlaceholder
            && SUCCEEDED(pShape->get_PlaceholderFormat(&format)) && format
            && SUCCEEDED(format->get_Type(&placeholder))
            && (placeholder == PowerPoint::ppPlaceholderBody
                || placeholder == PowerPoint::ppPlaceholderVerticalBody))
            return pShape;
        if (pShape)
            pShape->Release();
    }
    return nullptr;
}

// The body comes first, then the notes, then the remaining shapes. ImportShapes meets the title
// and body again, but ImportShape returns early for those placeholders, so nothing is imported
// twice.
void CPowerPointImport::FillNode(CNode* pNode, PowerPoint::_Slide* pSlide)
{
    PptImportPtr<PowerPoint::Shapes> shapes;
    if (FAILED(pSlide->get_Shapes(&shapes)) || !shapes)
        return;
    if (PowerPoint::Shape* pBody = FindBodyShape(shapes.Get())) {
        // A false from BulletsToBranches means it made no branches, so the body still has to be
        // imported as text.
        if (!m_bBulletsAsBranches || !BulletsToBranches(pNode, pBody))
            ImportTextShape(pNode, pBody);
        pBody->Release();
    }
    const CString notes = GetNotesText(pSlide);
    if (!notes.IsEmpty())
        AddTextNote(pNode, PptImportLines(notes), 50, -100, 200, 200);
    ImportShapes(pNode, shapes.Get());
}

void CPowerPointImport::ImportShapes(CNode* pNode, PowerPoint::Shapes* pShapes)
{
    long count = 0;
    pShapes->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        _variant_t index(static_cast<LONG>(i));
        PptImportPtr<PowerPoint::Shape> shape;
        if (SUCCEEDED(pShapes->Item(&index, &shape)) && shape)
            ImportShape(pNode, shape.Get());
    }
}

// Only warns; the shape itself is imported as usual. The comparison is with msoFalse because
// msoTrue is -1 and other non-zero states exist. It is called for each shape, so a slide with
// three animated shapes is named three times.
void CPowerPointImport::CheckAnimation(PowerPoint::Shape* pShape)
{
    PptImportPtr<PowerPoint::AnimationSettings> animation;
    PowerPoint::MsoTriState animate = PowerPoint::msoFalse;
    if (SUCCEEDED(pShape->get_AnimationSettings(&animation)) && animation
        && SUCCEEDED(animation->get_Animate(&animate)) && animate != PowerPoint::msoFalse)
        AddWarning(IDS_PPT_WARN_ANIMATION, m_currentTitle);
}

// Accepts null, so a creator that may fail, such as ImportSound, can be passed in directly. The
// object joins the node first; the shape is then handed to its export container, if it has one.
void CPowerPointImport::Attach(CNode* pNode, CObjectRes* pObject, PowerPoint::Shape* pShape)
{
    if (!pObject)
        return;
    pNode->AddResourceObject(pObject);
    if (auto* pPlace = dynamic_cast<CPPObjectExportContainer*>(
            pObject->GetContainer("CPPObjectExportContainer")))
        pPlace->Capture(pShape);
}

// Narrows the shape's type in steps before acting on it: placeholders become the plain type they
// stand for, types without a counterpart in the map become pictures with a warning, and the final
// switch does the import. A table placeholder, for example, becomes msoTable, raises the table
// warning, turns into msoPicture and ends in ImportPicture.
void CPowerPointImport::ImportShape(CNode* pNode, PowerPoint::Shape* pShape)
{
    BSTR rawName = nullptr;
    pShape->get_Name(&rawName);
    const CString name = PptImportText(rawName);
    const CString tag = GetShapeTag(name);
    CheckAnimation(pShape);
    long type = 0;
    pShape->get_Type(&type);
    if (type == PowerPoint::msoPlaceholder) {
        PptImportPtr<PowerPoint::PlaceholderFormat> format;
        long placeholder = 0;
        if (SUCCEEDED(pShape->get_PlaceholderFormat(&format)) && format)
            format->get_Type(&placeholder);
        switch (placeholder) {
        case PowerPoint::ppPlaceholderTitle:
        case PowerPoint::ppPlaceholderBody:
        case PowerPoint::ppPlaceholderCenterTitle:
        case PowerPoint::ppPlaceholderVerticalTitle:
        case PowerPoint::ppPlaceholderVerticalBody:
            return; // the slide's title and body are read with the slide
        case PowerPoint::ppPlaceholderSubtitle:
            type = PowerPoint::msoTextBox;
            break;
        // These go straight to a picture and raise no conversion warning, since msoPicture is not
        // in the table below.
        case PowerPoint::ppPlaceholderChart:
        case PowerPoint::ppPlaceholderBitmap:
        case PowerPoint::ppPlaceholderOrgChart:
            type = PowerPoint::msoPicture;
            break;
        case PowerPoint::ppPlaceholderMediaClip:
            type = PowerPoint::msoMedia;
            break;
        case PowerPoint::ppPlaceholderTable:
            type = PowerPoint::msoTable;
            break;
        // A placeholder whose format could not be read still has the value 0 and ends here too.
        default:
            AddWarning(IDS_PPT_WARN_UNKNOWN_SHAPE, m_currentTitle);
            return;
        }
    }
    const struct
    {
        long type;
        UINT nWarning;
    } conversions[] = {{PowerPoint::msoAutoShape, IDS_PPT_WARN_AUTOSHAPE},
                       {PowerPoint::msoFreeform, IDS_PPT_WARN_LINE},
                       {PowerPoint::msoLine, IDS_PPT_WARN_LINE},
                       {PowerPoint::msoEmbeddedOLEObject, IDS_PPT_WARN_OLE},
                       {PowerPoint::msoLinkedOLEObject, IDS_PPT_WARN_OLE},
                       {PowerPoint::msoOLEControlObject, IDS_PPT_WARN_OLE},
                       {PowerPoint::msoTextEffect, IDS_PPT_WARN_WORDART},
                       {PowerPoint::msoTable, IDS_PPT_WARN_TABLE},
                       {PowerPoint::msoDiagram, IDS_PPT_WARN_DIAGRAM}};
    for (const auto& conversion : conversions)
        if (type == conversion.type) {
            AddWarning(conversion.nWarning, m_currentTitle);
            type = PowerPoint::msoPicture;
            break;
        }
    switch (type) {
    case PowerPoint::msoComment:
        ImportFloatingComment(pNode, pShape);
        break;
    // A group leaves no object of its own: its members are imported one by one into the same node,
    // and the recursion would handle a member that is itself a group. Each member is judged by its
    // own name and type.
    case PowerPoint::msoGroup: {
        PptImportPtr<PowerPoint::GroupShapes> members;
        long count = 0;
        if (SUCCEEDED(pShape->get_GroupItems(&members)) && members)
            members->get_Count(&count);
        for (long i = 1; i <= count; ++i) {
            _variant_t index(static_cast<LONG>(i));
            PptImportPtr<PowerPoint::Shape> member;
            if (SUCCEEDED(members->Item(&index, &member)) && member)
                ImportShape(pNode, member.Get());
        }
        break;
    }
    // Keeps pointing to the original file: the path is taken over and nothing is copied into the
    // import folder.
    case PowerPoint::msoLinkedPicture: {
        PptImportPtr<PowerPoint::LinkFormat> link;
        BSTR source = nullptr;
        if (SUCCEEDED(pShape->get_LinkFormat(&link)) && link
            && SUCCEEDED(link->get_SourceFullName(&source))) {
            auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
            if (pImage) {
                pImage->UpdateProperty(PROP_PATH, PptImportText(source));
                Attach(pNode, pImage, pShape);
            }
        }
        break;
    }
    case PowerPoint::msoPicture:
        ImportPicture(pNode, pShape, tag);
        break;
    case PowerPoint::msoMedia: {
        PptImportPtr<PowerPoint::LinkFormat> link;
        long media = 0;
        pShape->get_MediaType(&media);
        // Sounds may need exporting and have their own method; movies are taken over by path
        // alone. Other media, or a movie without link information, add nothing.
        if (media == PowerPoint::ppMediaTypeSound) {
            Attach(pNode, ImportSound(pShape), pShape);
        } else if (media == PowerPoint::ppMediaTypeMovie && SUCCEEDED(pShape->get_LinkFormat(&link))
                   && link) {
            BSTR source = nullptr;
            link->get_SourceFullName(&source);
            auto* pVideo = m_pDocument->CreateTypedObject<CVideoObjectRes>("CVideoObjectRes");
            if (pVideo) {
                pVideo->UpdateProperty(PROP_PATH, PptImportText(source));
                Attach(pNode, pVideo, pShape);
            }
        }
        break;
    }
    case PowerPoint::msoTextBox:
        ImportTextShape(pNode, pShape);
        break;
    default:
        AddWarning(IDS_PPT_WARN_UNKNOWN_SHAPE, m_currentTitle);
        break;
    }
}

// Has PowerPoint draw the shape into a file, then lets the tag decide its place: "branch" puts it
// on the topic itself, "floating" beside it, and anything else attaches it as an image object. If
// the drawing fails, the shape is left out.
void CPowerPointImport::ImportPicture(CNode* pNode, PowerPoint::Shape* pShape, const CString& tag)
{
    const bool bGif = m_nVersion < 10;
    const CString file = GetUniqueFileName(bGif ? "picture.gif" : "picture.png");
    float width = 0, height = 0;
    pShape->get_Width(&width);
    pShape->get_Height(&height);
    // The size passed to Export grows with the shape: a width of 100 points gives 264.58, rounded
    // to 265.
    const long w = std::lround(width * 2.6458333);
    const long h = std::lround(height * 2.6458333);
    if (FAILED(pShape->Export(_bstr_t(file.GetString()),
                              bGif ? PowerPoint::ppShapeFormatGIF : PowerPoint::ppShapeFormatPNG, w,
                              h, PowerPoint::ppScaleToFit)))
        return;
    if (tag.Left(6) == "branch") {
        // The defaults apply where the tag has no numbers: "branch_64_48" gives 64 and 48, plain
        // "branch" leaves 40 and 40.
        int size[2] = {40, 40};
        TagNumbers(tag, "branch_", size, 2);
        PlaceObject(pNode, file, size[0], size[1]);
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pView = pContainer ? pContainer->GetObjectA("CImageView") : nullptr)
            if (auto* pPlace = dynamic_cast<CPPObjectExportContainer*>(
                    pView->GetContainer("CPPObjectExportContainer")))
                pPlace->Capture(pShape);
        return;
    }
    if (tag.Left(8) == "floating") {
        // The first two numbers are relative to the node, the other two are passed on unchanged.
        // With "floating_30_-20_120_90" and the node at (200, 150), the image is created at (230,
        // 130) with 120 and 90.
        int place[4] = {0, 0, 100, 100};
        TagNumbers(tag, "floating_", place, 4);
        const Gdiplus::Point origin = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
        CImageView* pView = AddFloatingImage(pNode, file, place[0] + origin.X, place[1] + origin.Y,
                                             place[2], place[3]);
        if (pView)
            if (auto* pPlace = dynamic_cast<CPPObjectExportContainer*>(
                    pView->GetContainer("CPPObjectExportContainer")))
                pPlace->Capture(pShape);
        return;
    }
    auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    if (!pImage)
        return;
    pImage->UpdateProperty(PROP_PATH, file);
    Attach(pNode, pImage, pShape);
}

// Prefers the path of the sound's source file. Without a path the sound is written to the import
// folder, which is done for WAV only; other kinds give null. The object returned is not attached
// yet: ImportShape does that.
CObjectRes* CPowerPointImport::ImportSound(PowerPoint::Shape* pShape)
{
    PptImportPtr<PowerPoint::SoundFormat> sound;
    if (FAILED(pShape->get_SoundFormat(&sound)) || !sound)
        return nullptr;
    BSTR source = nullptr;
    sound->get_SourceFullName(&source);
    CString path = PptImportText(source);
    long type = 0;
    sound->get_Type(&type);
    if (path.IsEmpty()) {
        if (type != PowerPoint::ppSoundWAV)
            return nullptr;
        path = GetUniqueFileName("sound.wav");
        if (FAILED(sound->Export(_bstr_t(path.GetString()))))
            return nullptr;
    }
    auto* pSound = m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes");
    if (pSound)
        pSound->UpdateProperty(PROP_PATH, path);
    return pSound;
}

// Turns a text shape into a note with its formatting, using the clipboard as the channel:
// PowerPoint copies RTF, link fields are cut out of it, and it passes through two rich edit
// controls before it is read back. The named boxes are sorted out first. The clipboard is left
// empty once the text has been read.
void CPowerPointImport::ImportTextShape(CNode* pNode, PowerPoint::Shape* pShape)
{
    BSTR rawName = nullptr;
    pShape->get_Name(&rawName);
    const CString name = PptImportText(rawName);
    if (name == "_ND_BulletList_")
        return; // its lines are the branches below, made from their own slides
    if (name == "_ND_LinkTextBox_") {
        ImportLinkBox(pNode, pShape);
        return;
    }
    // A button that cannot be made falls through and is imported as ordinary text.
    if (name.Left(10) == "_ND_Button" && ImportButton(pNode, pShape))
        return;

    PptImportPtr<PowerPoint::TextFrame> frame;
    PptImportPtr<PowerPoint::TextRange> range;
    if (FAILED(pShape->get_TextFrame(&frame)) || !frame || FAILED(frame->get_TextRange(&range))
        || !range || FAILED(range->Copy()))
        return;
    const UINT rtfFormat = ::RegisterClipboardFormatA("Rich Text Format");
    // The clipboard must be open when this is called. The text is copied out because the handle
    // belongs to the clipboard and is gone once that is emptied; GlobalSize bounds the length in
    // case the data has no terminator. A format that is not there gives an empty string.
    const auto clipboardText = [](UINT format) {
        std::string text;
        if (HANDLE hData = ::GetClipboardData(format)) {
            if (const char* pData = static_cast<const char*>(::GlobalLock(hData)))
                text.assign(pData, strnlen(pData, ::GlobalSize(hData)));
            ::GlobalUnlock(hData);
        }
        return text;
    };
    // The note keeps its text; a hyperlink field's address stays with the shape's click.
    if (::OpenClipboard(nullptr)) {
        std::string rtf = clipboardText(rtfFormat);
        for (size_t at = 0; (at = rtf.find("HYPERLINK", at)) != std::string::npos;) {
            const size_t close = rtf.find('}', at);
            if (close == std::string::npos || close == 0)
                break;
            // Cuts from the keyword up to, but not including, the character before the brace, so
            // `{HYPERLINK "x"}` becomes `{"}`. The brace must stay, or the RTF groups would no
            // longer balance. The step past at that follows keeps the search moving forward.
            rtf.erase(at, close - 1 - at);
            ++at;
        }
        ::EmptyClipboard();
        // SetClipboardData needs movable memory, and the extra byte holds the terminator that
        // c_str() supplies. After a successful call the system owns the block, so it is freed here
        // only on failure.
        HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
        if (hData) {
            std::memcpy(::GlobalLock(hData), rtf.c_str(), rtf.size() + 1);
            ::GlobalUnlock(hData);
            if (!::SetClipboardData(rtfFormat, hData))
                ::GlobalFree(hData);
        }
        ::CloseClipboard();
    }
    // The clipboard has to be closed by now, because the controls open it themselves. The copy
    // from the second control also brings plain text back: the step above put only RTF there, and
    // without plain text the shape would be taken for empty below.
    if (TextEditors* pEditors = GetTextEditors()) {
        pEditors->pasted.Paste();
        CopyRichTextRuns(pEditors->pasted, pEditors->copied);
        pEditors->copied.SetSel(0, -1);
        pEditors->copied.Copy();
    }
    if (!::OpenClipboard(nullptr))
        return;
    const std::string rtf = clipboardText(rtfFormat);
    CString plain = clipboardText(CF_TEXT).c_str();
    ::EmptyClipboard();
    ::CloseClipboard();
    // Text made of nothing but blanks and line breaks produces no note.
    CString trimmed = plain;
    trimmed.Trim("\r\n ");
    if (trimmed.IsEmpty())
        return;
    auto* pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    if (!pNote)
        return;
    pNote->SetInternalText(rtf.c_str());
    plain.Replace("\r\n", " ");
    // The caption is limited to 12 characters including the dots: "Quarterly results" becomes
    // "Quarterly...". The note's content, set above from the RTF, keeps its full length.
    if (plain.GetLength() > 12)
        plain = plain.Left(9) + "...";
    pNote->SetText(plain);
    Attach(pNode, pNote, pShape);
}

// Creates a free note near the topic from the comment's plain text; empty comments are dropped.
// The empty prefix lets the tag start directly with its numbers: "_ND_3_40_-25" has the tag
// "40_-25" and shifts the note by 40 and -25 from the node's position. Without numbers it sits at
// that position.
void CPowerPointImport::ImportFloatingComment(CNode* pNode, PowerPoint::Shape* pShape)
{
    PptImportPtr<PowerPoint::TextFrame> frame;
    PptImportPtr<PowerPoint::TextRange> range;
    BSTR rawText = nullptr;
    if (FAILED(pShape->get_TextFrame(&frame)) || !frame || FAILED(frame->get_TextRange(&range))
        || !range || FAILED(range->get_Text(&rawText)))
        return;
    const CString text = PptImportLines(PptImportText(rawText));
    if (text.IsEmpty())
        return;
    BSTR rawName = nullptr;
    pShape->get_Name(&rawName);
    int offset[2] = {0, 0};
    TagNumbers(GetShapeTag(PptImportText(rawName)), "", offset, 2);
    const Gdiplus::Point origin = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    auto* pView = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView");
    if (!pView)
        return;
    CFontInfo font("Arial", 10, 0);
    pView->Create(text, Gdiplus::Point(origin.X + offset[0], origin.Y + offset[1]), &font, 3, 0);
    pNode->AddExternalObject(pView);
}

// Returns true when the body needs no further import, false when the caller should bring it in as
// text. The exported bullet list returns true without making branches, since its lines have slides
// of their own. The new branches go directly under pNode, whatever their indent in the text.
bool CPowerPointImport::BulletsToBranches(CNode* pNode, PowerPoint::Shape* pShape)
{
    BSTR rawName = nullptr;
    pShape->get_Name(&rawName);
    if (PptImportText(rawName) == "_ND_BulletList_")
        return true;
    PptImportPtr<PowerPoint::TextFrame> frame;
    PptImportPtr<PowerPoint::TextRange> range;
    PptImportPtr<PowerPoint::ParagraphFormat> format;
    PptImportPtr<PowerPoint::BulletFormat> bullet;
    PowerPoint::MsoTriState visible = PowerPoint::msoFalse;
    // Bullets must be on for the whole text. If only some paragraphs have them, PowerPoint reports
    // a mixed state that is not msoTrue, and the body stays one text.
    if (FAILED(pShape->get_TextFrame(&frame)) || !frame || FAILED(frame->get_TextRange(&range))
        || !range || FAILED(range->get_ParagraphFormat(&format)) || !format
        || FAILED(format->get_Bullet(&bullet)) || !bullet || FAILED(bullet->get_Visible(&visible))
        || visible != PowerPoint::msoTrue)
        return false;
    long count = 0;
    range->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        PptImportPtr<PowerPoint::TextRange> paragraph;
        BSTR text = nullptr;
        if (FAILED(range->Paragraphs(i, 1, &paragraph)) || !paragraph
            || FAILED(paragraph->get_Text(&text)))
            continue;
        CString line = PptImportText(text);
        // A paragraph's text brings its closing line break along, which does not belong in the
        // topic.
        line.Trim(" \r\n");
        AddNode(line, pNode);
    }
    return true;
}

void CPowerPointImport::LinkTo(CObjectRes* pObject, const CString& address)
{
    if (address.IsEmpty())
        return;
    if (address.Left(7).CompareNoCase("mailto:") == 0) {
        pObject->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
        pObject->UpdateProperty(PROP_EMAIL_ADDRESS, address.Mid(7));
    } else if (IsHttpUrl(address) || PptImportHasScheme(address)) {
        // Any address with a scheme is a web address, https: as much as http:.
        pObject->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
        pObject->UpdateProperty(PROP_URL, address);
    } else {
        pObject->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
        pObject->UpdateProperty(PROP_LINK_PATH, address);
    }
}

// Makes one object for each line that has a click link. An address leads to a media, document or
// text object, a target inside the presentation to a relation with that slide's branch. Lines
// without either are skipped. It depends on the finished tree and on m_records, so it can run only
// in the contents pass.
void CPowerPointImport::ImportLinkBox(CNode* pNode, PowerPoint::Shape* pShape)
{
    PptImportPtr<PowerPoint::TextFrame> frame;
    PptImportPtr<PowerPoint::TextRange> range;
    if (FAILED(pShape->get_TextFrame(&frame)) || !frame || FAILED(frame->get_TextRange(&range))
        || !range)
        return;
    long count = 0;
    range->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        PptImportPtr<PowerPoint::TextRange> line;
        PptImportPtr<PowerPoint::ActionSettings> actions;
        PptImportPtr<PowerPoint::ActionSetting> click;
        PptImportPtr<PowerPoint::Hyperlink> link;
        BSTR rawText = nullptr, rawAddress = nullptr, rawSub = nullptr;
        if (FAILED(range->Lines(i, 1, &line)) || !line || FAILED(line->get_Text(&rawText))
            || FAILED(line->get_ActionSettings(&actions)) || !actions
            || FAILED(actions->Item(PowerPoint::ppMouseClick, &click)) || !click
            || FAILED(click->get_Hyperlink(&link)) || !link)
            continue;
        CString text = PptImportText(rawText);
        text.Trim("\r\n ");
        link->get_Address(&rawAddress);
        link->get_SubAddress(&rawSub);
        const CString address = PptImportText(rawAddress);
        const CString sub = PptImportText(rawSub);
        CObjectRes* pObject = nullptr;
        // An address takes precedence: the target inside the presentation is read only if the
        // address is empty.
        if (!address.IsEmpty()) {
            // Known file types become objects that hold the path themselves. For other addresses
            // pObject stays null and a text object carrying a link is made instead.
            if (IsSoundFile(address))
                pObject = m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes");
            else if (IsVideoFile(address))
                pObject = m_pDocument->CreateTypedObject<CVideoObjectRes>("CVideoObjectRes");
            else if (IsDocumentFile(address))
                pObject = m_pDocument->CreateTypedObject<CTextDocObjectRes>("CTextDocObjectRes");
            if (pObject) {
                pObject->UpdateProperty(PROP_NAME, text);
                pObject->UpdateProperty(PROP_PATH, address);
            } else {
                pObject = m_pDocument->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
                if (pObject) {
                    pObject->UpdateProperty(PROP_NAME, text);
                    LinkTo(pObject, address);
                }
            }
        } else {
            long slideId = 0;
            CString title;
            if (!ParseSubAddress(sub, slideId, title))
                continue;
            CNode* pTarget = nullptr;
            // Compares PowerPoint's SlideID, which stays with a slide when it is moved, not its
            // position. A slide without a branch gives a null target and the line is dropped.
            for (const SlideRecord& record : m_records)
                if (record.slideId == slideId)
                    pTarget = NodeOf(record);
            if (!pTarget)
                continue;
            auto* pRelation = m_pDocument->CreateTypedObject<CBranchRelationObjectRes>(
                "CBranchRelationObjectRes");
            auto* pLink = m_pDocument->CreateTypedObject<CRelationLink>("CRelationLink");
            if (!pRelation || !pLink)
                continue;
            pLink->SetLinkTarget(pTarget);
            pRelation->SetObjectLink(pLink);
            pRelation->UpdateProperty(PROP_NAME, title);
            pObject = pRelation;
        }
        // Added without Attach: the box holds several links, so its shape is not captured as the
        // place of a single object.
        if (pObject)
            pNode->AddResourceObject(pObject);
    }
}

// Returns false only before anything is attached to the node, so ImportTextShape can then import
// the same shape as text without creating it twice. A missing or unreadable link is no failure:
// the button is kept without one.
bool CPowerPointImport::ImportButton(CNode* pNode, PowerPoint::Shape* pShape)
{
    PptImportPtr<PowerPoint::TextFrame> frame;
    PptImportPtr<PowerPoint::TextRange> range;
    BSTR rawText = nullptr;
    if (FAILED(pShape->get_TextFrame(&frame)) || !frame || FAILED(frame->get_TextRange(&range))
        || !range || FAILED(range->get_Text(&rawText)))
        return false;
    auto* pButton = m_pDocument->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
    if (!pButton)
        return false;
    pButton->UpdateProperty(PROP_NAME, PptImportText(rawText));
    PptImportPtr<PowerPoint::ActionSettings> actions;
    PptImportPtr<PowerPoint::ActionSetting> click;
    PptImportPtr<PowerPoint::Hyperlink> link;
    BSTR rawAddress = nullptr;
    if (SUCCEEDED(pShape->get_ActionSettings(&actions)) && actions
        && SUCCEEDED(actions->Item(PowerPoint::ppMouseClick, &click)) && click
        && SUCCEEDED(click->get_Hyperlink(&link)) && link
        && SUCCEEDED(link->get_Address(&rawAddress)))
        LinkTo(pButton, PptImportText(rawAddress));
    Attach(pNode, pButton, pShape);
    return true;
}
