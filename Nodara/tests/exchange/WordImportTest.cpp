/*
 * Exercises the import of Word documents into a mind map: string helpers alone, whole imports into
 * a target document, and the two dialogs around them. A whole import starts from a map exported
 * first, from a document built through Word's automation interface, or from a test data file. The
 * fixture runs the importer into the target, then turns the resulting tree and notes into strings
 * that can be compared at once. Notes are read back through one hidden editor window, which the
 * application object also points to, so that window must exist before a test body runs.
 */
#include "exchange/WordImport.h"

#include "../AppTestSupport.h"
#include "../document/TestMap.h"
#include "app/MindMapApp.h"
#include "editing/TEditWnd.h"
#include "exchange/ImportBase.h"
#include "exchange/WordExport.h"
#include "exchange/WordImportDlg.h"
#include "exchange/WordImportWarningsDlg.h"
#include "res/WordRes.h"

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
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>

#include <comutil.h>
#include <msword.h>
#include <ole2.h>
#include <ter32.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace doctest {
namespace {

namespace fs = std::filesystem;

TEST(WordImportNames, NotesAreNamedAfterTheirFirstParagraph)
{
    // The name ends at the first full stop if at most 30 characters come before it; otherwise the
    // text is cut so that the name with its three dots stays within 30. The fourth text has
    // exactly 30 characters before its dot and is kept whole. The fifth has 32, so its first 27
    // are kept and "..." makes 30. A short text without a full stop still gets the dots, and a
    // text with nothing before the dot falls back to "Text note".
    const std::pair<const char*, const char*> cases[] = {
        {"Goals. Milestones follow ", "Goals"},
        {"Intro ", "Intro ..."},
        {"A sentence without a full stop that runs on ", "A sentence without a full s..."},
        {"Thirty characters before a dot. and then more", "Thirty characters before a dot"},
        {"Thirty-one characters before the. rest", "Thirty-one characters befor..."},
        {"", "Text note"},
        {".", "Text note"},
    };
    // The text is streamed into the message so that a failure tells which row of the table it came
    // from.
    for (const auto& [text, name] : cases)
        EXPECT_EQ(std::string(CWordImport::NoteName(text).GetString()), name) << text;
}

TEST(WordImportNames, BookmarkNamesGiveTheirKindAndNumbers)
{
    // The export writes "-" as "_": a negative number follows a doubled underscore.
    const CString decoded = CWordImport::DecodeBookmarkName("img_fl__20_30_40__50_0A1B2C3D");
    // Single underscores stay separators and a doubled one turns into "_-", so "__20" reads as -20
    // and "__50" as -50 while "_30" stays 30.
    EXPECT_EQ(std::string(decoded.GetString()), "img_fl_-20_30_40_-50_0A1B2C3D");
    // The slots start at 7, a value not in the name, so a slot that was not written can be told
    // from one that was.
    int numbers[4] = {7, 7, 7, 7};
    // The count is 4 although a further group follows the fourth number: reading stops once the
    // array of four is full.
    EXPECT_EQ(CWordImport::ReadBookmarkNumbers(decoded, "img_fl_", numbers), 4);
    EXPECT_EQ(std::vector<int>(numbers, numbers + 4), (std::vector<int>{-20, 30, 40, -50}));
    int fewer[4] = {7, 7, 7, 7};
    // With just two numbers in the name the call returns 2 and leaves the remaining slots alone,
    // so a caller must go by the count and not by the array's contents.
    EXPECT_EQ(CWordImport::ReadBookmarkNumbers("img_br_32_16", "img_br_", fewer), 2);
    EXPECT_EQ(std::vector<int>(fewer, fewer + 4), (std::vector<int>{32, 16, 7, 7}));
    // The prefix has to stand at the very start of the name. Here it comes after "x_", so nothing
    // is read although four numbers follow it.
    EXPECT_EQ(CWordImport::ReadBookmarkNumbers("x_img_br_1_2_3_4", "img_br_", fewer), 0);
}

TEST(WordImportNames, AddressesWithASchemeAreWebAddresses)
{
    // A colon is not enough: the drive letter, the mailto address and the bare "https:" have one
    // and are still refused. The accepted rows have "//" after the scheme.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},
        {"https://example.org/a", true},
        {"ftp://host/f", true},
        {"C:\\docs\\a.doc", false},
        {"/home/a/b.doc", false},
        {"mailto:a@b.c", false},
        {"https:", false},
        {"plan.doc", false},
    };
    for (const auto& [address, web] : cases)
        EXPECT_EQ(CWordImport::HasWebScheme(address), web) << address;
}

TEST(WordImportNames, HeadingTextIsCleaned)
{
    // Blanks at both ends go, together with the bell character that Word puts at the end of a
    // table cell and the line ends.
    EXPECT_EQ(std::string(CWordImport::CleanText("  Plans\a\r\n").GetString()), "Plans");
    // The vertical tab, Word's line break inside a paragraph, is kept. The form feed, its page
    // break, turns into a blank, which gives two blanks before "three".
    EXPECT_EQ(std::string(CWordImport::CleanText("One\vtwo\x0C three\r").GetString()),
              "One\vtwo  three");
    // Bytes above 0x7F belong to UTF-8 letters and must not be taken for control characters; the
    // two bytes of the accented letter come through whole.
    EXPECT_EQ(std::string(CWordImport::CleanText("Caf\xC3\xA9\r").GetString()), "Caf\xC3\xA9");
}

// The temporary copy never takes the source's place: a source in the temporary folder itself
// survives the copying, and an older file of the copy's name is no reason to delete anything.
TEST(WordImportNames, TheTemporaryCopyHasANameOfItsOwn)
{
    // The process number in the folder's name keeps test programs running side by side out of each
    // other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("wordimport-copy-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // TemporaryCopyPath is given the folder with its closing slash, and the source lies in that
    // same folder, which is the case where a copy under the plain name would overwrite it.
    const std::string temporary = folder.string() + "/";
    const std::string source = temporary + "plan.docx";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next call looks at the folder.
    std::ofstream(source) << "the source";
    const CString first = CWordImport::TemporaryCopyPath(temporary.c_str(), source.c_str());
    EXPECT_NE(std::string(first.GetString()), source);
    EXPECT_EQ(fs::path(first.GetString()).parent_path(), folder);
    EXPECT_NE(std::string(first.GetString()).find("plan.docx"), std::string::npos);
    // Creating a file at the first answer takes that name, so the second call has to see that it
    // is in use and give another.
    std::ofstream(first.GetString()) << "an older copy";
    const CString second = CWordImport::TemporaryCopyPath(temporary.c_str(), source.c_str());
    EXPECT_NE(second, first);
    // The source is read back last, after both calls, to show that neither of them emptied or
    // replaced it.
    std::ifstream in(source);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the source");
    fs::remove_all(folder);
}

// Holds two documents: a source map with "Project plan", its three branches and a "Detail" under
// the first, and a target with nothing but its root. A test adds what it needs to the source,
// calls ExportSource() and Import(), and compares the target; tests with a document of their own
// leave the source unused.
class WordImportTest : public DocumentTest
{
protected:
    WordImportTest()
        : m_pSource(NewDocument())
        , m_pTarget(NewDocument())
    {
        BuildMap(*m_pSource, 1, 3);
        // The document node is the invisible parent of the map; its first subnode is the central
        // topic that the export starts from.
        m_pMain = dynamic_cast<CDocumentNode*>(m_pSource->GetDocumentNode())->GetSubNodes().front();
        Name(m_pMain, "Project plan");
        int n = 0;
        for (CBaseNode* pSub : m_pMain->GetSubNodes())
            Name(pSub, ("Branch " + std::to_string(++n)).c_str());
        CBaseNode* pFirst = m_pMain->GetSubNodes().front();
        // A fourth branch one level deeper makes the map uneven, so an import that flattens levels
        // or loses a parent shows up in the tree.
        CBaseNode* pDeep =
            dynamic_cast<CDocumentNode*>(m_pSource->GetDocumentNode())->CreateNode(pFirst);
        pFirst->InsertBack(pDeep);
        Name(pDeep, "Detail");
        // The target gets a root without a central topic, so each line that TargetTree() gives
        // comes from the import.
        auto* pRoot = m_pTarget->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        m_pTarget->SetDocumentNode(pRoot);
        // The size is that of the text without its closing zero: "Word.Application.12" has 19
        // characters. The destructor deletes this key again.
        RegSetValueA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", REG_SZ, "Word.Application.12",
                     19);
        // Dialogs and strings are looked up through this handle while a test runs. The earlier one
        // is kept because it is shared by the whole program and has to be put back for later
        // tests.
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        // The editor needs a real window, since notes are loaded and read through its handle; as a
        // child of the desktop that is never shown it stays out of sight.
        EXPECT_TRUE(m_hidden.Create(nullptr, "hidden", WS_CHILD, CRect(0, 0, 3000, 100),
                                    CWnd::FromHandle(::GetDesktopWindow()), 9877));
        // The application object gets a bare pointer to a member of this fixture, so the
        // destructor has to clear it before the window goes.
        m_app.m_pHiddenEditor = &m_hidden;
        // Import() names this folder as the place for the pictures it takes out of a document, so
        // it has to exist before the importer runs.
        fs::create_directories(m_folder / "NDWordImport");
        // The export hands its document to the desktop: no test starts the desktop's program.
        platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    }
    ~WordImportTest() override
    {
        // The teardown undoes the constructor's changes to shared state: the hook, the
        // application's editor pointer, the resource handle and the registry key. The pointer is
        // cleared before the window is destroyed, so it does not name a dead window in between.
        platform::SetShellExecuteHook({});
        m_app.m_pHiddenEditor = nullptr;
        if (m_hidden.GetSafeHwnd())
            m_hidden.DestroyWindow();
        AfxSetResourceHandle(m_hResources);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
    }

    // Does nothing if the node is no container or has no text view, so a wrong node shows up later
    // as an empty name in the tree and not as a failure here.
    static void Name(CBaseNode* pNode, const char* text)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    }
    // Gives an empty string for a node without a text view as well as for one whose text is empty;
    // TargetTree() shows both as a line of blanks.
    static std::string TextOf(CBaseNode* pNode)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
        // The characters are copied into the returned string within this one statement, while
        // whatever GetText() gave back is still alive.
        return pText ? pText->GetText().GetString() : "";
    }
    // Walks depth first and writes a parent before its children, two blanks per level. The node it
    // starts from is not listed itself: from the root at depth 0 the central topic has no indent,
    // "Branch 1" has two blanks and "Detail" four.
    static void Tree(CBaseNode* pNode, int depth, std::vector<std::string>& lines)
    {
        for (CBaseNode* pChild : pNode->GetSubNodes()) {
            lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + TextOf(pChild));
            Tree(pChild, depth + 1, lines);
        }
    }
    std::vector<std::string> TargetTree() const
    {
        std::vector<std::string> lines;
        Tree(dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode()), 0, lines);
        return lines;
    }
    // Searches depth first below the starting node and returns the first match, so a test that
    // looks for a branch needs its name to be unique. The starting node is never compared, and
    // without a match the result is null.
    CBaseNode* FindTarget(const std::string& text, CBaseNode* pFrom = nullptr) const
    {
        if (!pFrom)
            pFrom = dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode());
        for (CBaseNode* pChild : pFrom->GetSubNodes()) {
            if (TextOf(pChild) == text)
                return pChild;
            if (CBaseNode* pFound = FindTarget(text, pChild))
                return pFound;
        }
        return nullptr;
    }
    /// The plain text of a node's note, through the hidden editor.
    std::string NoteText(CBaseNode* pNode)
    {
        auto* pNote = dynamic_cast<CInternalTextObjectRes*>(
            pNode ? pNode->GetResourceObject("CInternalTextObjectRes") : nullptr);
        if (!pNote || !pNote->GetInternalTextTER())
            return "<none>";
        // The note is a block of bytes with a size of its own, not a string ended by zero, so the
        // size goes along with it at each step.
        const int nSize = pNote->GetInternalTextTERSize();
        HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nSize));
        std::memcpy(GlobalLock(hBlock), pNote->GetInternalTextTER(), static_cast<size_t>(nSize));
        GlobalUnlock(hBlock);
        // Loading replaces what the editor showed before. The block is freed here right after the
        // call, so ownership stays with this method.
        Ordinal31(m_hidden.GetSafeHwnd(), hBlock, nSize, FALSE, FALSE);
        GlobalFree(hBlock);
        // The format has to be set before the text is fetched, because it decides what form
        // Ordinal30 returns the contents in.
        Ordinal48(m_hidden.GetSafeHwnd(), TER_FORMAT_TEXT);
        LONG nText = 0;
        HGLOBAL hText = Ordinal30(m_hidden.GetSafeHwnd(), &nText);
        // The text is copied by its reported length before the handle is unlocked and freed; the
        // pointer is dead after that.
        std::string text(static_cast<const char*>(GlobalLock(hText)), static_cast<size_t>(nText));
        GlobalUnlock(hText);
        GlobalFree(hText);
        // Line ends and zeros at the end go, so a test need not know how the editor closes its
        // last paragraph. Line breaks between paragraphs stay: two paragraphs give "Goals.
        // Milestones follow\nSecond ...".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == 0))
            text.pop_back();
        return text;
    }

    /// A node's note with its tables: paragraphs' texts run on, a table as "[cells|of a
    /// row/next row]" with nested tables inside their cells (from the note's HTML).
    std::string NoteLayout(CBaseNode* pNode)
    {
        std::string html = NoteHtml(pNode);
        if (html == "<none>")
            return html;
        // What comes before the body, such as style definitions, would otherwise count as text.
        // The minimum matters if there is no body tag: find then gives npos, and substr with it
        // would throw, while the string's size gives an empty layout.
        html = html.substr(std::min(html.find("<body"), html.size()));
        std::string layout;
        // One entry per open table lets an inner table count its own rows and cells. For
        // "[Q1[a|b]|Q2/10|20]" the entry for [a|b] is pushed in the cell of Q1 and popped at its
        // end; the outer entry still knows that a cell was seen, so Q2 gets its "|".
        std::vector<std::pair<bool, bool>> firsts; // per open table: first row, first cell
        // Each pass takes either a run of text up to the next tag or one whole tag, and moves
        // forward by at least one character, so the loop ends even on broken HTML.
        for (size_t at = 0; at < html.size();) {
            if (html[at] != '<') {
                const size_t end = std::min(html.find('<', at), html.size());
                std::string text = html.substr(at, end - at);
                // Runs made up of blanks and line ends are the HTML's own spacing between tags and
                // are dropped. Other runs go in as they are, with their inner blanks and with
                // character entities left undecoded.
                if (text.find_first_not_of(" \r\n") != std::string::npos)
                    layout += text;
                at = end;
                continue;
            }
            // A tag that is never closed is taken to reach the last character, which puts the next
            // position at the string's end and stops the loop.
            const size_t end = std::min(html.find('>', at), html.size() - 1);
            const std::string tag = html.substr(at + 1, end - at - 1);
            // The search begins at the second character so that the slash of a closing tag stays
            // part of the name: "/table" is kept whole, while "td width=50" becomes "td" and "br/"
            // becomes "br".
            const std::string name = tag.substr(0, tag.find_first_of(" /", 1));
            if (name == "table") {
                layout += '[';
                firsts.emplace_back(true, true);
            } else if (name == "/table" && !firsts.empty()) {
                layout += ']';
                firsts.pop_back();
            } else if (name == "tr" && !firsts.empty()) {
                // A row writes "/" unless it is the table's first, then marks the first row as
                // past and its own first cell as still to come. Without that reset the first cell
                // of the second row would get a "|" after the "/".
                if (!firsts.back().first)
                    layout += '/';
                firsts.back() = {false, true};
            } else if (name == "td" && !firsts.empty()) {
                // The separator goes before a cell and not after it, so a row has no trailing "|"
                // and one with a single cell has none at all.
                if (!firsts.back().second)
                    layout += '|';
                firsts.back().second = false;
            }
            at = end + 1;
        }
        return layout;
    }

    /// A node's note as HTML.
    std::string NoteHtml(CBaseNode* pNode)
    {
        // Loads the note just as NoteText() does, but asks the editor for HTML, which shows what
        // plain text loses: pictures, link addresses and tables.
        auto* pNote = dynamic_cast<CInternalTextObjectRes*>(
            pNode ? pNode->GetResourceObject("CInternalTextObjectRes") : nullptr);
        if (!pNote || !pNote->GetInternalTextTER())
            return "<none>";
        const int nSize = pNote->GetInternalTextTERSize();
        HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nSize));
        std::memcpy(GlobalLock(hBlock), pNote->GetInternalTextTER(), static_cast<size_t>(nSize));
        GlobalUnlock(hBlock);
        Ordinal31(m_hidden.GetSafeHwnd(), hBlock, nSize, FALSE, FALSE);
        GlobalFree(hBlock);
        Ordinal48(m_hidden.GetSafeHwnd(), TER_FORMAT_HTML);
        LONG nText = 0;
        HGLOBAL hText = Ordinal30(m_hidden.GetSafeHwnd(), &nText);
        std::string html(static_cast<const char*>(GlobalLock(hText)), static_cast<size_t>(nText));
        GlobalUnlock(hText);
        GlobalFree(hText);
        // The format is a setting of the editor window, which the application shares for the life
        // of the fixture, so it is put back to native once the HTML is out.
        Ordinal48(m_hidden.GetSafeHwnd(), TER_FORMAT_NATIVE);
        return html;
    }

    // Exports the source map from its central topic down and returns the path of the document. The
    // file is called "plans" and the topic "Project plan", so an import that named the top branch
    // after the file would be caught.
    std::string ExportSource()
    {
        CWordExport exporter;
        exporter.SetOwner(m_pSource.get());
        exporter.SetExportNode(dynamic_cast<CNode*>(m_pMain));
        exporter.SetTemplateFile(CString(NODARA_WORD_TEMPLATES) + "/Classic_word.dot");
        exporter.m_tempFolder = (m_folder.string() + "/").c_str();
        exporter.m_bIncludeMap = false;
        const std::string file = Path("plans.docx");
        exporter.SetTarget(file.c_str());
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed export is
        // reported here and the path is returned anyway; the test then stops at its own assertion
        // on the import.
        EXPECT_EQ(exporter.Execute(), 0);
        return file;
    }
    // Returns the importer's own result: 0 for success, -1 for a document it refuses. The importer
    // belongs to the caller so that its counters can still be read afterwards.
    int Import(const std::string& file, CWordImport& importer)
    {
        importer.m_sourcePath = file.c_str();
        importer.m_outputFolder = (m_folder / "NDWordImport").string().c_str();
        return importer.Execute();
    }

    std::unique_ptr<CMindMapDoc> m_pSource;
    std::unique_ptr<CMindMapDoc> m_pTarget;
    // Borrowed from the tree of m_pSource and valid as long as that document lives.
    CBaseNode* m_pMain = nullptr;
    CTEditWnd m_hidden{1};
    HINSTANCE m_hResources = nullptr;
};

// A map exported to Word and imported again is the same tree, with its notes, comments and
// relations; stale text left in the shared editor never starts a note.
TEST_F(WordImportTest, AnExportedMapComesBackAsItsTree)
{
    // Counts from 0, so branch(1) is "Branch 2". The number is not checked against the list; it
    // must be 0 to 2 here.
    auto branch = [this](int n) { return *std::next(m_pMain->GetSubNodes().begin(), n); };
    auto* pSecond = dynamic_cast<CNode*>(branch(1));
    auto* pNote = m_pSource->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    // The note has two paragraphs and an accent written as an RTF escape. The accent has to return
    // as UTF-8, which shows that the code page was followed on the way out and back.
    pNote->SetInternalText(
        "{\\rtf1\\ansi Goals. Milestones follow\\par Second caf\\'e9 line\\par}");
    pSecond->AddResourceObject(pNote);
    auto* pThird = dynamic_cast<CNode*>(branch(2));
    auto* pComment = m_pSource->CreateTypedObject<CTextNote>("CTextNote");
    pThird->SetTextNote(pComment);
    pComment->SetText("Check this");
    auto* pRelation =
        m_pSource->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
    auto* pLink = m_pSource->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    // The relation runs from "Branch 3" to "Branch 1", that is, to a branch that comes earlier in
    // the document.
    pLink->SetLinkTarget(branch(0));
    pRelation->SetObjectLink(pLink);
    pRelation->SetText("See Branch 1");
    pThird->AddResourceObject(pRelation);
    const std::string file = ExportSource();

    const std::string stale = "{\\rtf1\\ansi Left over from the last user\\par}";
    // The stale text goes in after the export and directly before the import, so that nothing in
    // between can replace it. The block has room for the closing zero, but the size handed over
    // leaves it out.
    HGLOBAL hStale = GlobalAlloc(GMEM_MOVEABLE, stale.size() + 1);
    std::memcpy(GlobalLock(hStale), stale.c_str(), stale.size() + 1);
    GlobalUnlock(hStale);
    Ordinal31(m_hidden.GetSafeHwnd(), hStale, static_cast<LONG>(stale.size()), FALSE, FALSE);
    GlobalFree(hStale);

    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Project plan", "  Branch 1", "    Detail",
                                                      "  Branch 2", "  Branch 3"}));
    CBaseNode* pImported = FindTarget("Branch 2");
    ASSERT_NE(pImported, nullptr);
    EXPECT_EQ(NoteText(pImported), "Goals. Milestones follow\nSecond caf\xC3\xA9 line");
    // The note's name is checked apart from its text: it is what stands before the first full
    // stop, by the same rule that NoteName follows.
    auto* pImportedNote =
        dynamic_cast<CObjectRes*>(pImported->GetResourceObject("CInternalTextObjectRes"));
    ASSERT_NE(pImportedNote, nullptr);
    EXPECT_EQ(std::string(pImportedNote->GetText().GetString()), "Goals");
    EXPECT_EQ(NoteText(FindTarget("Branch 1")), "<none>");
    EXPECT_EQ(NoteText(FindTarget("Project plan")), "<none>")
        << "the page break after the table of contents makes no note";

    auto* pImportedThird = dynamic_cast<CNode*>(FindTarget("Branch 3"));
    ASSERT_NE(pImportedThird, nullptr);
    ASSERT_NE(pImportedThird->GetTextNote(), nullptr);
    EXPECT_EQ(std::string(pImportedThird->GetTextNote()->GetText().GetString()), "Check this");
    auto* pBack = dynamic_cast<CBranchRelationObjectRes*>(
        pImportedThird->GetResourceObject("CBranchRelationObjectRes"));
    ASSERT_NE(pBack, nullptr);
    auto* pBackLink = dynamic_cast<CRelationLink*>(pBack->GetObjectLink());
    ASSERT_NE(pBackLink, nullptr);
    // The addresses are compared, not the names, so the link has to lead to the new branch in the
    // target document. A link still pointing at the source's "Branch 1" would have the right name
    // and fail here.
    EXPECT_EQ(pBackLink->GetLinkTarget(), FindTarget("Branch 1"));
    EXPECT_TRUE(fs::exists(file)) << "the source is never touched";
}

// A document the program did not write: headings by their styles, a heading in a table cell as
// body text, the body before the first heading and under each heading as notes, accents kept.
TEST_F(WordImportTest, ADocumentFromAnotherProgramImportsAsItsHeadings)
{
    const std::string file = std::string(NODARA_TEST_DATA) + "/word/garden-libreoffice.docx";
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    // With no title in the document, the file's name without its extension names the top branch.
    // The accented heading is split into two literals because a hex escape takes in all hex digits
    // after it, and the "d" that follows is one.
    EXPECT_EQ(TargetTree(),
              (std::vector<std::string>{"garden-libreoffice", "  Beds", "    Tomatoes", "  Paths",
                                        "    \xC3\x89"
                                        "dging"}));
    EXPECT_EQ(NoteText(FindTarget("Beds")), "Vegetables along the south wall.");
    EXPECT_EQ(NoteText(FindTarget("Tomatoes")), "Six plants, staked.");
    // The table under Paths comes as a table; the heading style in its cell is body text.
    EXPECT_EQ(NoteLayout(FindTarget("Paths")), "[Gravel|12 m]");
    EXPECT_TRUE(fs::exists(file));
}

// A table under a heading, with a table nested in one of its cells, arrives in the heading's
// note between the paragraphs around it; the next heading's note holds none of it.
TEST_F(WordImportTest, ATableUnderAHeadingKeepsItsCellsAndNestedTableInTheNote)
{
    const std::string file = std::string(NODARA_TEST_DATA) + "/word/budget-nested-table.docx";
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(),
              (std::vector<std::string>{"budget-nested-table", "  Budget", "  Later"}));
    // Read the expected layout as a table of two rows: the first has Q1, with the table [a|b]
    // inside its cell, and Q2; the second has 10 and 20. Text outside the brackets is the
    // paragraphs before and after the table.
    EXPECT_EQ(NoteLayout(FindTarget("Budget")), "Costs by quarter[Q1[a|b]|Q2/10|20]Total follows");
    EXPECT_EQ(NoteLayout(FindTarget("Later")), "Nothing here");
    EXPECT_EQ(importer.m_nTableCounter, 2) << "the table and the one nested in it";
}

// A hyperlink field in a heading leaves only its text in the branch's name; in body text it
// keeps its text and its address, without the screen tip or the field's quotes.
TEST_F(WordImportTest, HyperlinkFieldsComeAsTheirTextAndAddressWithoutFieldCodes)
{
    const std::string file = std::string(NODARA_TEST_DATA) + "/word/hyperlink-fields.docx";
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"hyperlink-fields", "  Home page"}));
    EXPECT_EQ(NoteText(FindTarget("Home page")), "See the plan.");
    const std::string html = NoteHtml(FindTarget("Home page"));
    EXPECT_NE(html.find("href=\"https://example.org/plan\""), std::string::npos) << html;
    // None of the field's parts may be left in the HTML: its keyword, the switch for the screen
    // tip, the tip's text and the escaped quotes. The search minds capitals, so the tip "The plan"
    // is not confused with "the plan" in the sentence.
    for (const char* code : {"HYPERLINK", "\\o", "The plan", "&quot;"})
        EXPECT_EQ(html.find(code), std::string::npos) << code << " in " << html;
}

// Tables of authorities and of figures are the word processor's own lists: they leave the
// document before the walk, so no note holds their lines.
TEST_F(WordImportTest, TablesOfAuthoritiesAndFiguresAreNotImported)
{
    const std::string file = std::string(NODARA_TEST_DATA) + "/word/authorities-figures.docx";
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"authorities-figures", "  Cases"}));
    // The whole note is compared, so a single line left over from either list would fail the test.
    EXPECT_EQ(NoteText(FindTarget("Cases")), "Smith v. Jones decided it.");
}

// A note holding a table goes out to Word and comes back with the table's cells.
TEST_F(WordImportTest, ANoteWithATableSurvivesTheRoundTrip)
{
    auto* pSecond = dynamic_cast<CNode*>(*std::next(m_pMain->GetSubNodes().begin(), 1));
    auto* pNote = m_pSource->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    // The RTF has a paragraph, two rows of two cells and a closing paragraph. Each row declares
    // its own cell edges, and the text around the table shows whether the order is kept as well as
    // the cells.
    pNote->SetInternalText("{\\rtf1\\ansi Plan\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl "
                           "Who\\cell When\\cell\\row\\trowd\\cellx2000\\cellx4000\\pard\\intbl "
                           "Ann\\cell May\\cell\\row\\pard Done\\par}");
    pSecond->AddResourceObject(pNote);
    const std::string file = ExportSource();
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(NoteLayout(FindTarget("Branch 2")), "Plan[Who|When/Ann|May]Done");
    // The branch after the one with the table must get no note, so nothing of the table has
    // slipped on to the next heading.
    EXPECT_EQ(NoteLayout(FindTarget("Branch 3")), "<none>");
}

/// Writes a document through the layer: paragraphs of a style each, and on the paragraphs
/// numbered (from 1) in `floating` a floating picture each, a number twice for two.
void WriteStyledDocument(const std::string& path,
                         const std::vector<std::pair<int, const char*>>& paragraphs,
                         const std::vector<long>& floating = {})
{
    // An ASSERT here leaves this function but not the test that called it. If no document gets
    // written, the caller's own ASSERT on Import() is what ends the test.
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Word.Application", &clsid), S_OK);
    Word::_Application* pApplication = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID__WordApplication,
                               reinterpret_cast<void**>(&pApplication)),
              S_OK);
    Word::Documents* pDocuments = nullptr;
    pApplication->get_Documents(&pDocuments);
    // The arguments are passed by address, so they need to be named variants that outlive the
    // call. The document is based on the same template that ExportSource() uses.
    _variant_t templ((std::string(NODARA_WORD_TEMPLATES) + "/Classic_word.dot").c_str()), no(false),
        zero(static_cast<LONG>(0)), yes(true);
    Word::_Document* pDocument = nullptr;
    ASSERT_EQ(pDocuments->Add(&templ, &no, &zero, &yes, &pDocument), S_OK);
    Word::Selection* pSelection = nullptr;
    pApplication->get_Selection(&pSelection);
    // A new document already has one empty paragraph. Starting another before the first text would
    // leave it blank and shift by one the numbers that `floating` refers to.
    bool bFirst = true;
    for (const auto& [style, text] : paragraphs) {
        if (!bFirst)
            pSelection->TypeParagraph();
        bFirst = false;
        _variant_t value(static_cast<LONG>(style));
        // The style applies to the paragraph the selection stands in, so it is set after the new
        // paragraph is begun and before the text is typed. With an empty text this leaves an empty
        // paragraph of that style.
        pSelection->put_Style(&value);
        pSelection->TypeText(_bstr_t(text));
    }
    // Pictures are added once all the text is in place, so a paragraph's number is final when it
    // is looked up.
    Word::Shapes* pShapes = nullptr;
    Word::Paragraphs* pParagraphs = nullptr;
    pDocument->get_Shapes(&pShapes);
    pDocument->get_Paragraphs(&pParagraphs);
    // Each picture is placed 20 further to the right than the one before, so two on the same
    // paragraph do not lie exactly on top of each other: {2, 5, 5} gives 20, 40 and 60.
    float left = 0;
    for (long index : floating) {
        Word::Paragraph* pParagraph = nullptr;
        Word::Range* pRange = nullptr;
        ASSERT_EQ(pParagraphs->Item(index, &pParagraph), S_OK);
        pParagraph->get_Range(&pRange);
        // The anchor variant takes a reference of its own on the range and gives it back at the
        // end of the pass, so the Release of pRange below stays balanced.
        _variant_t missing, x(left += 20.0F), y(0.0F), anchor(static_cast<IDispatch*>(pRange));
        // An error variant with this code is how COM marks an optional argument as left out. An
        // empty variant would count as a value that was given.
        missing.vt = VT_ERROR;
        missing.scode = DISP_E_PARAMNOTFOUND;
        Word::Shape* pShape = nullptr;
        EXPECT_EQ(
            pShapes->AddPicture(_bstr_t((std::string(NODARA_TEST_DATA) + "/word/pond.png").c_str()),
                                &missing, &missing, &x, &y, &missing, &missing, &anchor, &pShape),
            S_OK);
        // A failed AddPicture is reported by EXPECT_EQ without leaving the loop, so the pointer
        // may still be null here.
        if (pShape)
            pShape->Release();
        pRange->Release();
        pParagraph->Release();
    }
    pParagraphs->Release();
    pShapes->Release();
    _variant_t name(path.c_str());
    EXPECT_EQ(pDocument->SaveAs(&name), S_OK);
    // The value 0 closes the document without saving; SaveAs has already written it.
    _variant_t dont(static_cast<LONG>(0));
    pDocument->Close(&dont);
    pSelection->Release();
    pDocument->Release();
    pDocuments->Release();
    pApplication->Release();
}

// Skipped levels hang under the last shallower heading, an empty heading makes nothing, and a
// later Title goes under the top node as a Heading 1 would.
TEST_F(WordImportTest, TheWalkPlacesHeadingsByTheirLevels)
{
    const std::string file = Path("levels.docx");
    // B skips level 2 and hangs under A. C is shallower than B, so it also goes under A, beside B
    // and not below it. The empty Heading 2 makes no node and does not take over as the current
    // one, so "Under C" still lands in C's note. The late title counts as level 1, which puts D
    // below it at level 2.
    WriteStyledDocument(file, {{Word::wdStyleTitle, "Project plan"},
                               {Word::wdStyleNormal, "Intro"},
                               {Word::wdStyleHeading1, "A"},
                               {Word::wdStyleHeading3, "B"},
                               {Word::wdStyleHeading2, "C"},
                               {Word::wdStyleHeading2, ""},
                               {Word::wdStyleNormal, "Under C"},
                               {Word::wdStyleTitle, "Late title"},
                               {Word::wdStyleHeading2, "D"}});
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Project plan", "  A", "    B", "    C",
                                                      "  Late title", "    D"}));
    EXPECT_EQ(NoteText(FindTarget("Project plan")), "Intro");
    EXPECT_EQ(NoteText(FindTarget("C")), "Under C");
    auto* pNote = dynamic_cast<CObjectRes*>(
        FindTarget("Project plan")->GetResourceObject("CInternalTextObjectRes"));
    ASSERT_NE(pNote, nullptr);
    const std::string noteName = pNote->GetText().GetString();
    // The paragraph has no full stop, so its name gets the three dots although nothing was cut.
    EXPECT_EQ(noteName, "Intro ...");
}

// Without a Title the top branch is named after the document; a binary .doc is refused.
TEST_F(WordImportTest, TheTopBranchIsNamedAfterTheDocumentWithoutATitle)
{
    // The name has two dots to show that just the last extension is removed: "report.final" and
    // not "report".
    const std::string file = Path("report.final.docx");
    WriteStyledDocument(file, {{Word::wdStyleNormal, "Before"}, {Word::wdStyleHeading1, "One"}});
    // The new map's template brought an empty central topic: the import takes its place.
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pTarget->GetDocumentNode());
    // This topic has no text. If the import kept it, the tree would show an extra empty line.
    pRoot->InsertBack(pRoot->CreateNode(pRoot));
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"report.final", "  One"}));
    EXPECT_EQ(NoteText(FindTarget("report.final")), "Before");

    // The file has 512 bytes, 8 at the start and 504 zeros. The unnamed stream closes with the
    // statement, so the content is on disk when the import opens the file.
    std::ofstream(Path("old.doc"), std::ios::binary)
        << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    CWordImport refused(m_pTarget.get());
    EXPECT_EQ(Import(Path("old.doc"), refused), -1);
    // Has to be an ASSERT: back() on an empty list is undefined, so the test must stop if no
    // message box appeared.
    ASSERT_FALSE(m_boxes.m_texts.empty());
    EXPECT_EQ(m_boxes.m_texts.back(), "The Microsoft Word document could not be opened.");
}

/// How often `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search goes on one character after the last hit, so overlapping hits count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Floating pictures beside body text travel into the note of the branch above them, before the
// paragraph's text, once each and on lines of their own, also when the note already holds text
// or the paragraph holds no text at all; they make no floating pictures on the map.
TEST_F(WordImportTest, FloatingPicturesComeIntoTheNoteOfTheirBranch)
{
    const std::string file = Path("lake.docx");
    // The pictures sit on paragraph 2, the empty one under "Shore", and twice on paragraph 5, the
    // last under "Island". Paragraph 4 fills Island's note first, so the pictures have to be added
    // to text that is already there.
    WriteStyledDocument(file,
                        {{Word::wdStyleHeading1, "Shore"},
                         {Word::wdStyleNormal, ""},
                         {Word::wdStyleHeading1, "Island"},
                         {Word::wdStyleNormal, "First line"},
                         {Word::wdStyleNormal, "Two pictures here"}},
                        {2, 5, 5});
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"lake", "  Shore", "  Island"}));
    struct Case
    {
        const char* branch;
        const char* text;
        size_t pictures;
    };
    // The three line breaks in Island's text come from the lines around it: one ends "First line"
    // and one ends the line of each of the two pictures.
    for (const Case& c :
         {Case{"Shore", "", 1}, Case{"Island", "First line\n\n\nTwo pictures here", 2}}) {
        CBaseNode* pBranch = FindTarget(c.branch);
        ASSERT_NE(pBranch, nullptr) << c.branch;
        const std::string html = NoteHtml(pBranch);
        EXPECT_EQ(Occurrences(html, "<img"), c.pictures) << c.branch << "\n" << html;
        std::string text = NoteText(pBranch);
        // These three bytes are the UTF-8 form of U+FFFC, the character that stands for an object
        // in running text. They are removed one value at a time, which does no harm because the
        // expected texts are plain ASCII.
        std::erase(text, '\xEF');
        std::erase(text, '\xBF');
        std::erase(text, '\xBC');
        EXPECT_EQ(text, c.text) << c.branch;
        // A picture that went into the note must not hang beside the branch as well, or it would
        // appear twice.
        EXPECT_TRUE(pBranch->GetExternalObjectList().empty()) << c.branch;
    }
    const std::string island = NoteHtml(FindTarget("Island"));
    // The first picture comes after the first line, and the last picture, found with rfind, before
    // the second text; together they place both pictures between the two. The count above makes
    // sure that the searches for a picture find one.
    EXPECT_LT(island.find("First line"), island.find("<img"));
    EXPECT_LT(island.rfind("<img"), island.find("Two pictures here"));
}

// A floating picture anchored in a heading is taken as the heading's inline pictures are: a
// floating picture of the heading's branch, sized to 100 on its longer side. It used to go with
// the heading's paragraph unseen. The heading's name and the body note after it stay as they were.
TEST_F(WordImportTest, AFloatingPictureInAHeadingBecomesAFloatingPictureOfItsBranch)
{
    const std::string file = Path("harbour.docx");
    // Paragraphs 1 and 2, the title and "Quay", each carry a picture. "Lighthouse" has none and
    // serves as the counterexample.
    WriteStyledDocument(file,
                        {{Word::wdStyleTitle, "Harbour"},
                         {Word::wdStyleHeading1, "Quay"},
                         {Word::wdStyleNormal, "Boats tie up here."},
                         {Word::wdStyleHeading1, "Lighthouse"}},
                        {1, 2});
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Harbour", "  Quay", "  Lighthouse"}));
    struct Case
    {
        const char* branch;
        const char* note;
    };
    std::vector<std::string> files;
    for (const Case& c : {Case{"Harbour", "<none>"}, Case{"Quay", "Boats tie up here."},
                          Case{"Lighthouse", "<none>"}}) {
        auto* pBranch = dynamic_cast<CNode*>(FindTarget(c.branch));
        ASSERT_NE(pBranch, nullptr) << c.branch;
        EXPECT_EQ(NoteText(pBranch), c.note) << c.branch;
        EXPECT_EQ(Occurrences(NoteHtml(pBranch), "<img"), 0U) << c.branch;
        const size_t expected = std::string(c.branch) == "Lighthouse" ? 0U : 1U;
        ASSERT_EQ(pBranch->GetExternalObjectList().size(), expected) << c.branch;
        // Ends the pass before front() is called on an empty list.
        if (expected == 0)
            continue;
        auto* pPicture = dynamic_cast<CImageView*>(pBranch->GetExternalObjectList().front());
        ASSERT_NE(pPicture, nullptr) << c.branch;
        // The picture is 120 x 80.
        EXPECT_EQ(pPicture->GetWidth(), 100) << c.branch;
        // The longer side goes from 120 to 100, and 80 * 100 / 120 = 66.67 is cut to 66, not
        // rounded up.
        EXPECT_EQ(pPicture->GetHeight(), 66) << c.branch;
        files.emplace_back(pPicture->GetPath().GetString());
        EXPECT_TRUE(fs::exists(files.back())) << files.back();
        EXPECT_GT(fs::file_size(files.back()), 0U) << files.back();
    }
    ASSERT_EQ(files.size(), 2U);
    // Both branches took the same image, yet each must have a file of its own; one shared name
    // would let the second picture overwrite the first.
    EXPECT_NE(files[0], files[1]);
}

// A document LibreOffice wrote: its floating picture (an anchored drawing with a fallback
// drawing for older readers) comes into the note once, with the paragraph's link and the
// table below it.
TEST_F(WordImportTest, AFloatingPictureFromAnotherProgramComesIntoTheNote)
{
    const std::string file = std::string(NODARA_TEST_DATA) + "/word/pond-floating.docx";
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"pond-floating", "  Pond", "  Bench"}));
    CBaseNode* pPond = FindTarget("Pond");
    ASSERT_NE(pPond, nullptr);
    const std::string html = NoteHtml(pPond);
    // The count must be 1: taking the drawing and its fallback would give 2.
    EXPECT_EQ(Occurrences(html, "<img"), 1U) << html;
    EXPECT_LT(html.find("<img"), html.find("Lilies"));
    EXPECT_NE(html.find("href=\"https://example.org/lilies\""), std::string::npos) << html;
    std::string layout = NoteLayout(pPond);
    std::erase(layout, '\xEF');
    std::erase(layout, '\xBF');
    std::erase(layout, '\xBC');
    // Link and picture tags add nothing to the layout, so the sentence reads on through the link.
    // The text after the table follows the closing bracket directly because paragraph ends are not
    // shown.
    EXPECT_EQ(layout, "Lilies grow in the shallow end; see the lily guide for kinds."
                      "[Plant|Depth/Lily|40 cm]Fish come in spring.");
    EXPECT_TRUE(pPond->GetExternalObjectList().empty());
    EXPECT_EQ(NoteText(FindTarget("Bench")), "Oak, by the hedge.");
}

// A floating picture of the map goes to Word as a marked picture and comes back as a floating
// picture of its branch, at its size and offset, from a file of the import's own.
TEST_F(WordImportTest, AFloatingPictureComesBackBesideItsBranchAfterTheRoundTrip)
{
    auto* pFirst = dynamic_cast<CNode*>(m_pMain->GetSubNodes().front());
    // Pending updates are carried out before the branch's position is read, since the picture is
    // placed by it and the offset is compared again after the import.
    m_pSource->UpdateDirtyObjects();
    const Gdiplus::Point branch = pFirst->GetFixedPosition(Gdiplus::Point(0, 0));
    CImportBase placer(m_pSource.get());
    // The picture is put 30 to the left of and 25 below the branch's corner, at 60 x 40. The
    // checks at the end expect the same four numbers.
    ASSERT_NE(placer.AddFloatingImage(pFirst,
                                      (std::string(NODARA_TEST_DATA) + "/word/pond.png").c_str(),
                                      branch.X - 30, branch.Y + 25, 60, 40),
              nullptr);
    const std::string file = ExportSource();
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    auto* pBack = dynamic_cast<CNode*>(FindTarget("Branch 1"));
    ASSERT_NE(pBack, nullptr);
    ASSERT_EQ(pBack->GetExternalObjectList().size(), 1U);
    auto* pPicture = dynamic_cast<CImageView*>(pBack->GetExternalObjectList().front());
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->GetWidth(), 60);
    EXPECT_EQ(pPicture->GetHeight(), 40);
    const Gdiplus::Point at = pPicture->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point node = pBack->GetFixedPosition(Gdiplus::Point(0, 0));
    // The offset from the branch is compared and not the position itself, since the branch may lie
    // elsewhere in the new map.
    EXPECT_EQ(at.X - node.X, -30);
    EXPECT_EQ(at.Y - node.Y, 25);
    const fs::path picture(pPicture->GetPath().GetString());
    // The name is the import's own and not "pond.png", so the picture does not depend on the file
    // it was first placed from.
    EXPECT_EQ(picture.filename(), "nd_wordimport_1.png");
    EXPECT_EQ(picture.parent_path(), m_folder / "NDWordImport");
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ(NoteText(pBack), "<none>") << "the marked picture makes no note";
}

// What hangs on the branches comes back on them: the branch's own picture at its size, a
// floating comment at its offset, an attached picture under the import's name with its link
// (numbered by the one counter of the import's pictures, after the branch's), and a button with
// its text and address.
TEST_F(WordImportTest, AttachedObjectsBranchPicturesAndFloatingCommentsComeBackOnTheirBranches)
{
    const std::string pond = std::string(NODARA_TEST_DATA) + "/word/pond.png";
    auto branch = [this](int n) { return *std::next(m_pMain->GetSubNodes().begin(), n); };
    auto* pFirst = dynamic_cast<CNode*>(branch(0));
    auto* pSecond = dynamic_cast<CNode*>(branch(1));
    auto* pThird = dynamic_cast<CNode*>(branch(2));
    m_pSource->UpdateDirtyObjects();
    CImportBase placer(m_pSource.get());
    // The size of 48 x 32 is neither the image's own nor the one used in other tests, so getting
    // it back shows that it travelled with the document.
    placer.PlaceObject(pFirst, pond.c_str(), 48, 32);
    const Gdiplus::Point origin = pSecond->GetFixedPosition(Gdiplus::Point(0, 0));
    auto* pComment = m_pSource->CreateTypedObject<CNoteTextView>("CNoteTextView");
    ASSERT_NE(pComment, nullptr);
    CFontInfo font("Arial", 10, 0);
    // The comment goes 60 to the right of and 45 above the branch, so one offset is positive and
    // one negative; the negative one tests the sign on the way through Word.
    pComment->Create("Two people", Gdiplus::Point(origin.X + 60, origin.Y - 45), &font, 3, 0);
    pSecond->AddExternalObject(pComment);
    auto* pImage = m_pSource->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    ASSERT_NE(pImage, nullptr);
    pImage->SetPath(pond.c_str());
    auto* pImageLink = m_pSource->CreateTypedObject<CUrlLink>("CUrlLink");
    pImageLink->UpdateProperty(PROP_URL, "https://example.org/pond");
    pImage->SetObjectLink(pImageLink);
    pThird->AddResourceObject(pImage);
    auto* pButton = m_pSource->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
    ASSERT_NE(pButton, nullptr);
    pButton->SetText("Site");
    auto* pButtonLink = m_pSource->CreateTypedObject<CUrlLink>("CUrlLink");
    pButtonLink->UpdateProperty(PROP_URL, "https://example.org/site");
    pButton->SetObjectLink(pButtonLink);
    pThird->AddResourceObject(pButton);
    // Updates run again because the objects added since the first call may have changed the layout
    // that the export reads.
    m_pSource->UpdateDirtyObjects();

    const std::string file = ExportSource();
    CWordImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    // The target's pending updates are carried out before sizes and positions are read from it.
    m_pTarget->UpdateDirtyObjects();

    auto* pFirstBack = dynamic_cast<CContainerNode*>(FindTarget("Branch 1"));
    ASSERT_NE(pFirstBack, nullptr);
    // The branch's own picture is an object inside the node, like its text, and is not in the list
    // of external objects where floating pictures and comments are found.
    auto* pPicture = dynamic_cast<CImageView*>(pFirstBack->GetObjectA("CImageView"));
    ASSERT_NE(pPicture, nullptr) << "the branch's picture";
    EXPECT_EQ(pPicture->GetWidth(), 48);
    EXPECT_EQ(pPicture->GetHeight(), 32);
    EXPECT_TRUE(fs::exists(pPicture->GetPath().GetString()));

    CBaseNode* pSecondBack = FindTarget("Branch 2");
    ASSERT_NE(pSecondBack, nullptr);
    CNoteTextView* pCommentBack = nullptr;
    // The list may hold other kinds of objects, so it is searched by type; if there were several
    // comments, the last would be taken.
    for (CDisplayableObject* pObject : pSecondBack->GetExternalObjectList())
        if (auto* pFound = dynamic_cast<CNoteTextView*>(pObject))
            pCommentBack = pFound;
    ASSERT_NE(pCommentBack, nullptr) << "the floating comment";
    EXPECT_EQ(std::string(pCommentBack->GetText().GetString()), "Two people");
    const Gdiplus::Point node = pSecondBack->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point at = pCommentBack->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_EQ(at.X - node.X, 60);
    EXPECT_EQ(at.Y - node.Y, -45);

    CBaseNode* pThirdBack = FindTarget("Branch 3");
    ASSERT_NE(pThirdBack, nullptr);
    // Each attached object becomes one line of kind, name and address, with "-" where there is no
    // web link. Comparing the whole list checks number and order too: the picture first, then the
    // button. Objects of other types are passed over.
    std::vector<std::string> attached;
    for (CObjectRes* pObject : pThirdBack->GetResourceList()) {
        auto* pUrl = dynamic_cast<CUrlLink*>(pObject->GetObjectLink());
        const std::string address = pUrl ? pUrl->GetLinkTarget().GetString() : "-";
        if (dynamic_cast<CImageObjectRes*>(pObject)) {
            const fs::path picture(pObject->GetPath().GetString());
            EXPECT_TRUE(fs::exists(picture)) << picture;
            attached.push_back("picture " + picture.filename().string() + " "
                               + pObject->GetText().GetString() + " " + address);
        } else if (dynamic_cast<CButtonObjectRes*>(pObject)) {
            attached.push_back(std::string("button ") + pObject->GetText().GetString() + " "
                               + address);
        }
    }
    EXPECT_EQ(attached, (std::vector<std::string>{
                            "picture img_imported_from_word_2.png img_imported_from_word_2 "
                            "https://example.org/pond",
                            "button Site https://example.org/site"}));
}

// The warnings open folded above their details; Details unfolds them and folds them again,
// its caption saying which way it goes.
TEST_F(WordImportTest, TheWarningsOpenFoldedAndDetailsUnfoldsThem)
{
    CWordImportWarningsDlg warnings(nullptr);
    // Set before the window is created, because the text is expected in its control as soon as the
    // dialog is open.
    warnings.m_details = "One embedded object was left out.";
    ASSERT_TRUE(warnings.Create(IDD_WORD_IMPORT_WARNINGS, CWnd::FromHandle(::GetDesktopWindow())));
    platform::PumpMessages();
    // Takes the height and the caption together, so the three moments of the test can be compared
    // as pairs.
    const auto state = [&warnings] {
        CRect window;
        warnings.GetWindowRect(&window);
        CString caption;
        warnings.GetDlgItemText(IDC_WORDIMP_DETAILS, caption);
        return std::make_pair(window.Height(), std::string(caption.GetString()));
    };
    const auto folded = state();
    EXPECT_FALSE(warnings.IsExpanded());
    EXPECT_EQ(folded.second, "Details >>");
    CString details;
    // The details are in their control even while the dialog is folded; unfolding changes the
    // window's height, not the text.
    warnings.GetDlgItemText(IDC_WORDIMP_DETAILS_TEXT, details);
    EXPECT_EQ(std::string(details.GetString()), "One embedded object was left out.");
    // The click is handled within SendMessage; the messages pumped afterwards take care of what it
    // posted.
    warnings.GetDlgItem(IDC_WORDIMP_DETAILS)->SendMessage(BM_CLICK);
    platform::PumpMessages();
    const auto unfolded = state();
    EXPECT_TRUE(warnings.IsExpanded());
    EXPECT_GT(unfolded.first, folded.first);
    EXPECT_EQ(unfolded.second, "<< Details");
    warnings.GetDlgItem(IDC_WORDIMP_DETAILS)->SendMessage(BM_CLICK);
    platform::PumpMessages();
    // Comparing the whole pair shows that folding brings back the exact first height as well as
    // the caption, so repeated clicks do not make the window creep.
    EXPECT_EQ(state(), folded);
    warnings.DestroyWindow();
}

// Gives each test an application object on top of the profile that the base class prepares, since
// the dialog keeps its last folder in the application's profile.
class WordImportDialogTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        // The base comes first on the way up and last on the way down, so the profile is there for
        // as long as the application object exists.
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        // In MFC this call sends profile strings to the registry instead of an INI file, so it has
        // to come before the first of them is read or written.
        m_app->SetRegistryKey("Tarnvale");
    }
    void TearDown() override
    {
        // The hook refers to local variables of the test body. If an ASSERT leaves that body
        // early, the hook is still set and must go before anything can call it.
        platform::SetCommonDialogHook({});
        m_app.reset();
        ProfileTest::TearDown();
    }

    std::unique_ptr<CMindMapApp> m_app;
};

// Import is offered once there is a source. The source chosen with Browse fills an empty
// destination with its folder, and the next Browse starts there; a destination the person
// typed stays.
TEST_F(WordImportDialogTest, TheSourceFillsAnEmptyDestinationAndIsRememberedForTheNextBrowse)
{
    const fs::path docs = m_dir / "docs";
    const std::string source = WriteFile("docs/plan.docx", "plan");
    // The remembered folder is emptied so that the value checked after the first Browse can come
    // from that Browse alone.
    AfxGetApp()->WriteProfileString("Options\\Word", "LastUsedImportSourceFolder", "");
    std::vector<std::string> startedIn;
    // Stands in for the file dialog: it notes the folder the dialog would start in and answers
    // with the same source each time, where true means that a file was chosen.
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            startedIn.push_back(request.folder);
            answer.files = {source};
            return true;
        });
    CWordImportDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(IDD_WORD_IMPORT, CWnd::FromHandle(::GetDesktopWindow())));
    platform::PumpMessages();
    const auto text = [&dialog](int nID) {
        CString value;
        dialog.GetDlgItemText(nID, value);
        return std::string(value.GetString());
    };
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    dialog.GetDlgItem(IDC_WORDIMP_SOURCE_BROWSE)->SendMessage(BM_CLICK);
    platform::PumpMessages();
    EXPECT_EQ(text(IDC_WORDIMP_SOURCE), source);
    EXPECT_EQ(text(IDC_WORDIMP_DESTINATION), docs.string());
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    // The folder is remembered as soon as a file is chosen; the dialog has not been confirmed at
    // this point.
    EXPECT_EQ(std::string(AfxGetApp()
                              ->GetProfileString("Options\\Word", "LastUsedImportSourceFolder", "")
                              .GetString()),
              docs.string());

    // The second Browse returns the same source, so if the rule were to fill in its folder each
    // time, the destination would change back to "docs".
    dialog.SetDlgItemText(IDC_WORDIMP_DESTINATION, "/srv/maps");
    dialog.GetDlgItem(IDC_WORDIMP_SOURCE_BROWSE)->SendMessage(BM_CLICK);
    platform::PumpMessages();
    // An ASSERT, because the next line reads the second entry.
    ASSERT_EQ(startedIn.size(), 2U);
    EXPECT_EQ(startedIn[1], docs.string()) << "the next Browse starts in the remembered folder";
    EXPECT_EQ(text(IDC_WORDIMP_DESTINATION), "/srv/maps");
    // The hook goes before the variables it refers to, and the window before the dialog object
    // that owns it.
    platform::SetCommonDialogHook({});
    dialog.DestroyWindow();
}

} // namespace
} // namespace doctest
