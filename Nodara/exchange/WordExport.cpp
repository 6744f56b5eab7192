/*
 * Writes a mind map branch and what hangs below it into a new Word document over COM, and keeps
 * the settings for that job. CWordExport::Execute creates a Run, which attaches to Word, adds a
 * document from the template, saves it under the target name and then walks the tree depth first.
 * Content goes in at Word's selection, so each step has to leave the insertion point behind what
 * it wrote. Pieces are marked with bookmarks whose names come from BookmarkName and carry a kind
 * and an id, size or offset. A Word object that is missing raises WordMissingObject, which
 * Run::Execute turns into a failed result after handing Word back.
 */
#include "exchange/WordExport.h"

#include "document/MindMapDoc.h"
#include "document/SummaryInfo.h"
#include "exchange/Word.h"
#include "res/ShellRes.h"
#include "res/WordRes.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Vault/Storage.h>

#include <afxdlgs.h>
#include <afxwin.h>
#include <comutil.h>
#include <msword.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

/// A word-processor object the run needs and did not get: ends the run as failed.
struct WordMissingObject : std::runtime_error
{
    WordMissingObject()
        : std::runtime_error("missing word-processor object")
    {}
};

/// Holds one reference and lets it go.
template <class T> class WordPtr
{
public:
    WordPtr() = default;
    // Copying is ruled out because the holder adds no reference of its own: two copies would
    // release the same one twice.
    WordPtr(const WordPtr&) = delete;
    WordPtr& operator=(const WordPtr&) = delete;
    ~WordPtr() { Reset(); }
    // Safe to repeat, as the pointer is nulled after the release; the destructor and operator&
    // both rely on it.
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Made for out parameters: the old reference goes first, so a call that writes a new pointer
    // does not leak the previous one. Taking the address therefore empties the holder, and it must
    // not be used just to look at the pointer.
    T** operator&()
    {
        Reset();
        return &m_p;
    }
    // Throws on null, so callers can chain getters without checking each HRESULT: a getter that
    // fails leaves its holder empty, and the next arrow ends the run through WordMissingObject.
    // Where a missing object is acceptable, callers test the holder first.
    T* operator->() const
    {
        if (!m_p)
            throw WordMissingObject();
        return m_p;
    }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Word's methods take many arguments as VARIANT pointers, so callers keep the result in a named
// variable and pass its address.
_variant_t WordLong(long value)
{
    return _variant_t(static_cast<LONG>(value));
}

// DISP_E_PARAMNOTFOUND in a VT_ERROR variant is how Automation marks an optional argument as left
// out; Word then applies its default.
_variant_t WordMissing()
{
    _variant_t v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

CString WordText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

/// A topic's text for a heading: line feeds become spaces, carriage returns go.
CString WordHeadingText(CNode* pNode, bool& bHasText)
{
    // `bHasText` tells a topic without a text view from one whose text is empty, since both give
    // an empty string. A text of "Sales\r\nNorth" first becomes "Sales\r North" and then "Sales
    // North", so the heading stays one paragraph.
    auto* pView = dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView"));
    bHasText = pView != nullptr;
    if (!pView)
        return CString();
    CString text = pView->GetText();
    text.Replace('\n', ' ');
    text.Remove('\r');
    return text;
}

// Gives 32 hexadecimal digits (8 + 4 + 4 + 16) without braces or dashes, because a bookmark name
// may hold only letters, digits and underscores.
CString WordGuidText(const GUID& id)
{
    CString text;
    text.Format("%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(id.Data1),
                id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4],
                id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// `nBuffer` is the room for the escaped address including its end. When the result does not fit or
// the address cannot be parsed, the call fails and the address is used as it came.
CString WordCanonicalUrl(const CString& url, DWORD nBuffer)
{
    std::vector<char> buffer(nBuffer, '\0');
    DWORD length = nBuffer;
    if (!::InternetCanonicalizeUrlA(url, buffer.data(), &length, 0))
        return url;
    return CString(buffer.data());
}

/// The address of a link object as hyperlinks take it; empty for links that have none.
CString WordLinkAddress(CObjectLink* pLink, bool bOtherObject)
{
    // The link's class decides the form: mail gets "mailto:" unless the text already has it, and
    // web addresses are canonicalized. `bOtherObject` is set by the last case of AttachedObjects;
    // it turns backslashes in file targets into slashes and doubles the room for web addresses
    // from 2048 to 4096 characters.
    if (auto* pMail = dynamic_cast<CMailLink*>(pLink)) {
        CString target = pMail->GetLinkTarget();
        if (target.Find("mailto:") < 0)
            target = "mailto:" + target;
        return target;
    }
    if (auto* pFile = dynamic_cast<CFileLink*>(pLink)) {
        CString target = pFile->GetLinkTarget();
        if (bOtherObject)
            target.Replace('\\', '/');
        return target;
    }
    if (auto* pExternal = dynamic_cast<CRelationLinkExternal*>(pLink))
        return pExternal->GetPath();
    if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink))
        return WordCanonicalUrl(pUrl->GetLinkTarget(), bOtherObject ? 4096 : 2048);
    // Empty tells AttachedObjects to leave the object out instead of writing a link that leads
    // nowhere.
    return CString();
}

// Counts finished branch lists over all runs of the process, as no run resets it; Branches uses it
// to space out its saves.
int g_nWordSaveCounter = 0;

} // namespace

// ---------------------------------------------------------------------------------------------

/// One export: the word processor's objects and the walk over the tree.
class CWordExport::Run
{
public:
    // Keeps a reference, so the settings must outlive the run. They are also written to: the
    // version, the "see" bookmarks and the progress all go through them.
    explicit Run(CWordExport& settings)
        : m_settings(settings)
    {}

    int Execute();

    // Building blocks, also used for the objects of a branch.
    bool InsertPicture(const CString& file, bool bAsHyperlink, bool bScale, const CString& link,
                       const CString& bookmark);
    bool InsertHyperlink(const CString& address, const CString& text, const CString& bookmark);

private:
    void Heading(CNode* pNode, int style);
    void Comment(CNode* pNode, long length);
    void RelationTarget(CNode* pNode, long length);
    bool TableOfContents();
    void Branches(CBaseNode* pNode);
    void BranchPicture(CNode* pNode);
    void AttachedObjects(CBaseNode* pNode);
    void FloatingViews(CBaseNode* pNode);
    void RichTextNote(CInternalTextObjectRes* pNote);
    void RelationReference(CBaseNode* pHolder, CBranchRelationObjectRes* pObject);
    void DocumentLanguage();
    void SetStyle(int style);
    void AddBookmark(const CString& name, IDispatch* pRange);
    void SelectTyped(long length);
    Gdiplus::Point Offset(CDisplayableObject* pView, CBaseNode* pNode);

    CWordExport& m_settings;
    // Members are destroyed in reverse order, so the selection and the document are released
    // before the application they belong to.
    WordPtr<Word::_Application> m_application;
    WordPtr<Word::_Document> m_document;
    WordPtr<Word::Selection> m_selection;
};

// Built-in styles are addressed by their negative numbers, which hold in each language version of
// Word, while the style names are translated.
void CWordExport::Run::SetStyle(int style)
{
    _variant_t value = WordLong(style);
    m_selection->put_Style(&value);
}

// Word keeps a bookmark name unique within a document: adding a name that exists moves the
// bookmark to the new range. RelationReference depends on this. The variant takes its own
// reference to the range, so the caller's holder still releases its own.
void CWordExport::Run::AddBookmark(const CString& name, IDispatch* pRange)
{
    WordPtr<Word::Bookmarks> bookmarks;
    m_document->get_Bookmarks(&bookmarks);
    _variant_t range(pRange);
    bookmarks->Add(_bstr_t(name.GetString()), &range, nullptr);
}

// Expects the insertion point directly behind the typed text and extends the selection back over
// `length` characters. The caller must collapse the selection afterwards, or the next typed text
// may replace what is selected.
void CWordExport::Run::SelectTyped(long length)
{
    _variant_t unit = WordLong(Word::wdCharacter), count = WordLong(length),
               extend = WordLong(Word::wdExtend);
    m_selection->MoveLeft(&unit, &count, &extend, nullptr);
}

// Both positions are taken with a zero offset, so their difference is the view's place relative to
// its topic: a view at (150, 80) and a topic at (100, 100) give (50, -20).
Gdiplus::Point CWordExport::Run::Offset(CDisplayableObject* pView, CBaseNode* pNode)
{
    const Gdiplus::Point view = pView->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point node = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    return Gdiplus::Point(view.X - node.X, view.Y - node.Y);
}

// Attaches the topic's note as a Word comment to the heading just typed. A `length` of -1 means no
// heading text was typed, and the comment then sits at the insertion point.
void CWordExport::Run::Comment(CNode* pNode, long length)
{
    CTextNote* pNote = pNode->GetTextNote();
    if (!m_settings.m_bIncludeComments || !pNote)
        return;
    if (length != -1)
        SelectTyped(length);
    WordPtr<Word::Comments> comments;
    m_selection->get_Comments(&comments);
    WordPtr<Word::Range> range;
    m_selection->get_Range(&range);
    CString text = pNote->GetText();
    // Word separates paragraphs with a carriage return, so the note's line feeds are turned into
    // that.
    text.Replace('\n', '\r');
    _variant_t value(text.GetString());
    comments->Add(range.Get(), &value, nullptr);
    // Drops the selection and goes to the end of the line, where RelationTarget and the closing
    // paragraph of Heading expect the insertion point.
    _variant_t unit = WordLong(Word::wdLine), move = WordLong(Word::wdMove);
    m_selection->EndKey(&unit, &move, nullptr);
}

// Bookmarks the heading as a place that cross-references can point to, but only for topics that
// some object links to. The name is built from the kind and the topic's id alone, so
// RelationReference arrives at the same name without any shared table.
void CWordExport::Run::RelationTarget(CNode* pNode, long length)
{
    if (!m_settings.m_bIncludeBranchRelations || pNode->GetLinkerObjects().empty())
        return;
    if (length != -1)
        SelectTyped(length);
    WordPtr<Word::Range> range;
    m_selection->get_Range(&range);
    AddBookmark(BookmarkName(kRelationTarget, pNode->GetObjectId()), range.Get());
    // A move to the right by one character collapses a selection to its end, so the paragraph
    // typed next follows the heading instead of replacing it.
    _variant_t unit = WordLong(Word::wdCharacter), one = WordLong(1), missing = WordMissing();
    m_selection->MoveRight(&unit, &one, &missing, nullptr);
}

// Types the topic's text in the given style, then lets Comment and RelationTarget select it again
// by its length. Both need the insertion point right behind the text, so the paragraph mark comes
// after them. Without a text view no text is typed and the style stays, but the paragraph is still
// added.
void CWordExport::Run::Heading(CNode* pNode, int style)
{
    bool bHasText = false;
    const CString text = WordHeadingText(pNode, bHasText);
    long length = -1;
    if (bHasText) {
        SetStyle(style);
        m_selection->TypeText(_bstr_t(text.GetString()));
        // Counted in wide characters, the unit Word moves by; in a multibyte code page the
        // CString's own length could be larger.
        length = static_cast<long>(_bstr_t(text.GetString()).length());
    }
    Comment(pNode, length);
    RelationTarget(pNode, length);
    m_selection->TypeParagraph();
    // Back to Normal, so that the pictures and objects which follow do not turn into headings.
    SetStyle(Word::wdStyleNormal);
}

// Puts a file in at the insertion point, either as a hyperlink to it or as an embedded picture.
// False means Word refused the file, and most callers then leave out the closing paragraph. With
// `bAsHyperlink` set, `bScale` and `link` have no effect.
bool CWordExport::Run::InsertPicture(const CString& file, bool bAsHyperlink, bool bScale,
                                     const CString& link, const CString& bookmark)
{
    if (bAsHyperlink) {
        WordPtr<Word::Hyperlinks> links;
        m_document->get_Hyperlinks(&links);
        WordPtr<Word::Range> anchor;
        m_selection->get_Range(&anchor);
        _variant_t address(file.GetString()), empty("");
        WordPtr<Word::Hyperlink> hyperlink;
        // The arguments after the anchor are address, sub-address, screen tip, shown text and
        // target frame. The file path is passed as address and as tip.
        if (FAILED(links->Add(anchor.Get(), &address, &empty, &address, &empty, &empty, &hyperlink))
            || !hyperlink)
            return false;
        if (!bookmark.IsEmpty()) {
            WordPtr<Word::Range> range;
            hyperlink->get_Range(&range);
            AddBookmark(bookmark, range.Get());
        }
        return true;
    }
    WordPtr<Word::InlineShapes> shapes;
    m_selection->get_InlineShapes(&shapes);
    _variant_t no(false), yes(true), missing = WordMissing();
    WordPtr<Word::InlineShape> shape;
    // Not linked to the file but saved with the document, so a temporary picture is no longer
    // needed once it is in. The missing range makes Word use the selection.
    if (FAILED(shapes->AddPicture(_bstr_t(file.GetString()), &no, &yes, &missing, &shape))
        || !shape)
        return false;
    CWinApp* pApp = AfxGetApp();
    // Scaling needs both the caller's wish and the profile option, which is on unless set to 0.
    if (bScale && pApp->GetProfileInt("Options", "Word_DoScalePictures", 1) != 0) {
        float width = 0, height = 0;
        shape->get_Width(&width);
        shape->get_Height(&height);
        double w = width, h = height;
        // Word measures shapes in points, so the default of 6400 is the area of a square with
        // sides of 80 points; only the area is limited, not width or height on their own.
        if (ScaleToArea(pApp->GetProfileInt("Options", "Word_MaxPictureArea", 6400), w, h)) {
            shape->put_Width(static_cast<float>(w));
            shape->put_Height(static_cast<float>(h));
        }
    }
    if (!bookmark.IsEmpty()) {
        WordPtr<Word::Range> range;
        shape->get_Range(&range);
        AddBookmark(bookmark, range.Get());
    }
    // The link is laid on the picture, so it can be added only once the shape exists. Its result
    // is not part of the return value, as the picture is already in.
    if (!link.IsEmpty()) {
        WordPtr<Word::Hyperlinks> links;
        m_document->get_Hyperlinks(&links);
        _variant_t address(link.GetString()), empty("");
        links->Add(shape.Get(), &address, &empty, &address, &empty, &empty, nullptr);
    }
    return true;
}

// Like the link form of InsertPicture, but with a shown text of its own. The bookmark covers the
// range of the finished hyperlink, so it is added last.
bool CWordExport::Run::InsertHyperlink(const CString& address, const CString& text,
                                       const CString& bookmark)
{
    WordPtr<Word::Hyperlinks> links;
    m_document->get_Hyperlinks(&links);
    WordPtr<Word::Range> anchor;
    m_selection->get_Range(&anchor);
    _variant_t target(address.GetString()), empty(""), shown(text.GetString());
    WordPtr<Word::Hyperlink> hyperlink;
    if (FAILED(links->Add(anchor.Get(), &target, &empty, &target, &shown, &empty, &hyperlink))
        || !hyperlink)
        return false;
    if (!bookmark.IsEmpty()) {
        WordPtr<Word::Range> range;
        hyperlink->get_Range(&range);
        AddBookmark(bookmark, range.Get());
    }
    return true;
}

// Makes the document agree with the setting and returns true when there is a table, after which
// Execute adds a page break. The template may bring a table of its own: it is deleted when none is
// wanted and otherwise kept as it is, without applying m_nNumbersUntil to it.
bool CWordExport::Run::TableOfContents()
{
    WordPtr<Word::TablesOfContents> tables;
    m_document->get_TablesOfContents(&tables);
    WordPtr<Word::TableOfContents> existing;
    long count = 0;
    tables->get_Count(&count);
    if (count > 0)
        tables->Item(1, &existing);
    if (!m_settings.m_bIncludeTOC) {
        if (existing)
            existing->Delete();
        return false;
    }
    if (existing)
        return true;
    WordPtr<Word::Range> here;
    m_selection->get_Range(&here);
    // A new table lists heading levels 1 to m_nNumbersUntil. No branch heading has been typed at
    // this point; the field update near the end of Execute fills the table.
    _variant_t yes(true), upper = WordLong(1), lower = WordLong(m_settings.m_nNumbersUntil),
                          empty("");
    WordPtr<Word::TableOfContents> added;
    if (FAILED(tables->Add(here.Get(), &yes, &upper, &lower, &yes, &empty, &yes, &yes, &empty, &yes,
                           &yes, &added))
        || !added)
        return false;
    added->put_TabLeader(Word::wdTabLeaderDots);
    return true;
}

// The bookmark keeps the size and offset the picture has in the map, not the size it gets in the
// document after scaling.
void CWordExport::Run::BranchPicture(CNode* pNode)
{
    auto* pView = dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView"));
    if (!m_settings.m_bIncludeBranchPictures || !pView)
        return;
    const Gdiplus::Point offset = Offset(pView, pNode);
    if (InsertPicture(pView->GetPath(), false, true, CString(),
                      BookmarkName(kBranchPicture, pView->GetObjectId(), pView->GetWidth(),
                                   pView->GetHeight(), offset.X, offset.Y)))
        m_selection->TypeParagraph();
}

// Writes "see" and a cross-reference to the heading of the related topic. Relations into another
// map are skipped, because the heading can only be in this document when both topics share a root.
void CWordExport::Run::RelationReference(CBaseNode* pHolder, CBranchRelationObjectRes* pObject)
{
    auto* pLink = dynamic_cast<CRelationLink*>(pObject->GetObjectLink());
    CBaseNode* pTarget = pLink ? pLink->GetLinkTarget() : nullptr;
    if (!pTarget || pTarget->GetRootNode() != pHolder->GetRootNode())
        return;
    // Leaving out a topic leaves out everything below it, so one excluded ancestor is enough for
    // the target to have no heading.
    for (CBaseNode* pStep = pTarget; pStep; pStep = pStep->GetParentNode())
        if (!pStep->IncludeInExport())
            return;
    const CString target = BookmarkName(kRelationTarget, pTarget->GetObjectId());
    WordPtr<Word::Bookmarks> bookmarks;
    m_document->get_Bookmarks(&bookmarks);
    _variant_t name(target.GetString());
    WordPtr<Word::Bookmark> found;
    // A target that comes later in the walk has no bookmark yet, and Word cannot refer to a name
    // that does not exist. The name is therefore put here for now; when Heading reaches the
    // target, RelationTarget adds it again, which moves it there, and the final field update picks
    // up the heading's text.
    if (FAILED(bookmarks->Item(&name, &found)) || !found) {
        WordPtr<Word::Range> here;
        m_selection->get_Range(&here);
        AddBookmark(target, here.Get());
        _variant_t unit = WordLong(Word::wdCharacter), one = WordLong(1), missing = WordMissing();
        m_selection->MoveRight(&unit, &one, &missing, nullptr);
    }
    const CString label = WordText(IDS_WORD_SEE) + " ";
    m_selection->TypeText(_bstr_t(label.GetString()));
    SelectTyped(label.GetLength());
    // The label gets a bookmark of the no-import kind, which needs no object id, hence the empty
    // GUID.
    const CString see = BookmarkName(kNoImportText, GUID{});
    WordPtr<Word::Range> labelRange;
    m_selection->get_Range(&labelRange);
    AddBookmark(see, labelRange.Get());
    // Collapses the selection behind the label, so that the reference is added after it and does
    // not overwrite it.
    _variant_t unit = WordLong(Word::wdCharacter), one = WordLong(1), missing = WordMissing();
    m_selection->MoveRight(&unit, &one, &missing, nullptr);
    // Execute uses this list after the field update to give these places the Normal style.
    m_settings.m_seeBookmarks.push_back(see);
    _variant_t type = WordLong(Word::wdRefTypeBookmark), yes(true), no(false);
    // The reference shows the text under the bookmark and, with the first flag, works as a
    // hyperlink; the second flag leaves out "above" or "below".
    if (SUCCEEDED(m_selection->InsertCrossReference(&type, Word::wdContentText, &name, &yes, &no)))
        m_selection->TypeParagraph();
}

void CWordExport::Run::RichTextNote(CInternalTextObjectRes* pNote)
{
    // The note as RTF: the stored text, or the rich-text block through the hidden editor.
    const CString rtf = pNote->GetInternalTextRTF();
    // Notes without RTF leave no trace, not even an empty paragraph. For the others the text goes
    // through a temporary file into the document, and the steps after that repair the inserted
    // part in place: heading styles, linked pictures and list numbering.
    if (rtf.IsEmpty())
        return;
    WordPtr<Word::Range> here;
    m_selection->get_Range(&here);
    // InsertFile leaves no handle to what it inserted, so this bookmark remembers where the note
    // begins. It is deleted at the end, which frees the name for the next note.
    const CString dummy = "DUMMY_POS_BOOKMARK";
    AddBookmark(dummy, here.Get());
    const CString file = m_settings.m_tempFolder + "~ND.rtf";
    {
        // The block closes and flushes the stream before Word opens the file.
        std::ofstream out(file.GetString(), std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        CString text = rtf;
        if (pNote->GetInternalRTFLegacyText()) {
            // Going to bare line feeds first keeps existing pairs from getting a second carriage
            // return: "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
            text.Replace("\r\n", "\n");
            text.Replace("\n", "\r\n");
        }
        out << text.GetString();
        if (!out)
            return;
    }
    // Versions below 10 get the hyperlink fields in quoted form with forward slashes; this must
    // happen before Word reads the file.
    if (m_settings.m_nWordVersion < 10)
        RewriteHyperlinkFields(file);
    _variant_t missing = WordMissing(), no(false);
    // The false argument keeps Word from asking the person to confirm the conversion from RTF.
    m_selection->InsertFile(_bstr_t(file.GetString()), &missing, &no, &missing, &missing);
    std::remove(file.GetString());

    WordPtr<Word::Bookmarks> bookmarks;
    m_document->get_Bookmarks(&bookmarks);
    _variant_t dummyName(dummy.GetString());
    WordPtr<Word::Bookmark> mark;
    if (FAILED(bookmarks->Item(&dummyName, &mark)) || !mark)
        return;
    _variant_t unit = WordLong(Word::wdCharacter), one = WordLong(1), move = WordLong(Word::wdMove),
               extend = WordLong(Word::wdExtend), line = WordLong(Word::wdLine),
               paragraph = WordLong(Word::wdParagraph), story = WordLong(Word::wdStory);
    // Headings inside a note are body text in the document, with their own look.
    std::vector<CString> headingNames;
    {
        WordPtr<Word::Styles> styles;
        m_document->get_Styles(&styles);
        // The numbers -2 to -10 are the built-in styles Heading 1 to Heading 9. They are turned
        // into local names, because the style of the selection is compared by name below.
        for (int style :
             {-2, -3, -4, -5, -6, -7, -8, -9, -10, static_cast<int>(Word::wdStyleTitle)}) {
            _variant_t number = WordLong(style);
            WordPtr<Word::Style> item;
            BSTR name = nullptr;
            if (SUCCEEDED(styles->Item(&number, &item)) && item
                && SUCCEEDED(item->get_NameLocal(&name))) {
                // Passing false hands the string over to the _bstr_t, which frees it; a copy would
                // leave the original allocated.
                headingNames.emplace_back(static_cast<const char*>(_bstr_t(name, false)));
            }
        }
    }
    mark->Select();
    m_selection->MoveEnd(&paragraph, &one, nullptr);
    // Goes through the text piece by piece, from the note's first paragraph on and then line by
    // line. It stops when the end of the selection no longer moves, which is the end of the
    // document; the guard ends the loop after a million steps at the latest.
    for (long nMoved = 1, nGuard = 0; nMoved != 0 && nGuard < 1000000; ++nGuard) {
        _variant_t style;
        m_selection->get_Style(&style);
        const CString name =
            style.vt == VT_BSTR ? CString(static_cast<const char*>(_bstr_t(style))) : CString();
        if (std::find(headingNames.begin(), headingNames.end(), name) != headingNames.end()) {
            WordPtr<Word::_Font> font;
            m_selection->get_Font(&font);
            WordPtr<Word::_Font> kept;
            // The duplicate is taken before the style changes, since applying Normal would reset
            // the look that is to be kept; it is put back right after.
            font->get_Duplicate(&kept);
            SetStyle(Word::wdStyleNormal);
            m_selection->put_Font(kept.Get());
        }
        long nBefore = 0;
        m_selection->get_End(&nBefore);
        // Moving right leaves the current selection at its end and steps on, and EndKey then
        // stretches from there to the end of that line.
        m_selection->MoveRight(&unit, &one, &move, nullptr);
        m_selection->EndKey(&line, &extend, nullptr);
        long nAfter = 0;
        m_selection->get_End(&nAfter);
        nMoved = nAfter != nBefore ? 1 : 0;
    }
    // Linked pictures of the note become part of the document.
    mark->Select();
    // Selects from the start of the note to the end of the document, which is the end of the note
    // because the export adds at the end.
    m_selection->MoveEnd(&story, &one, nullptr);
    {
        WordPtr<Word::InlineShapes> shapes;
        m_selection->get_InlineShapes(&shapes);
        long count = 0;
        shapes->get_Count(&count);
        // Word's collections count from 1. Pictures without a link format are embedded already and
        // are passed over.
        for (long i = 1; i <= count; ++i) {
            WordPtr<Word::InlineShape> shape;
            WordPtr<Word::LinkFormat> link;
            if (SUCCEEDED(shapes->Item(i, &shape)) && shape
                && SUCCEEDED(shape->get_LinkFormat(&link)) && link)
                link->BreakLink();
        }
    }
    // A list at the start of the note numbers afresh.
    mark->Select();
    m_selection->MoveEnd(&story, &one, nullptr);
    {
        WordPtr<Word::ListParagraphs> lists;
        m_selection->get_ListParagraphs(&lists);
        long count = 0;
        lists->get_Count(&count);
        WordPtr<Word::Paragraph> first;
        if (count > 0 && SUCCEEDED(lists->Item(1, &first)) && first) {
            WordPtr<Word::Range> range;
            first->get_Range(&range);
            WordPtr<Word::ListFormat> format;
            range->get_ListFormat(&format);
            WordPtr<Word::ListTemplate> listTemplate;
            format->get_ListTemplate(&listTemplate);
            _variant_t no(false), whole = WordLong(Word::wdListApplyToWholeList);
            // The list template is applied to itself with "continue previous list" off, so a list
            // that follows another note's list starts again instead of counting on. Only the first
            // list paragraph is looked at.
            if (listTemplate)
                format->ApplyListTemplate(listTemplate.Get(), &no, &whole);
            // The indent is in points, so 18 is a quarter of an inch.
            first->put_LeftIndent(18);
        }
    }
    // Removes only the bookmark and leaves the text. The selection still runs to the end of the
    // document, so collapsing it puts the insertion point behind the note.
    mark->Delete();
    _variant_t end = WordLong(Word::wdCollapseEnd);
    m_selection->Collapse(&end);
}

// Writes the topic's objects in list order. The first class that matches decides how an object is
// treated, so the order of the tests matters: the last case takes what is left as long as it has a
// link, and a picture with a link has to be caught before that. Each kind has its own switch in
// the settings.
void CWordExport::Run::AttachedObjects(CBaseNode* pNode)
{
    // Ends the line only when something was inserted, so a refused link leaves no empty paragraph.
    const auto paragraph = [this](bool bDone) {
        if (bDone)
            m_selection->TypeParagraph();
    };
    for (CObjectRes* pObject : pNode->GetResourceList()) {
        if (!pObject || !pObject->IncludeInExport())
            continue;
        const GUID id = pObject->GetObjectId();
        if (auto* pImage = dynamic_cast<CImageObjectRes*>(pObject)) {
            if (!m_settings.m_bIncludePictures)
                continue;
            const bool bLink = m_settings.m_bIncludePicturesAsHyperlink;
            CObjectLink* pLink = pImage->GetObjectLink();
            CString target;
            if (auto* pMail = dynamic_cast<CMailLink*>(pLink))
                target = pMail->GetLinkTarget();
            else if (auto* pFile = dynamic_cast<CFileLink*>(pLink))
                target = pFile->GetLinkTarget();
            else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink))
                target = pUrl->GetLinkTarget();
            // In link form the name carries a fixed 32 by 32 in place of the picture's own size.
            const CString bookmark =
                BookmarkName(kAttachedPicture, id, bLink ? 32 : pImage->GetWidth(),
                             bLink ? 32 : pImage->GetHeight());
            // An embedded picture is scaled and carries the object's link; the link form leads to
            // the picture file itself.
            InsertPicture(pImage->GetPath(), bLink, !bLink, target, bookmark);
            m_selection->TypeParagraph();
        } else if (auto* pSound = dynamic_cast<CSoundObjectRes*>(pObject)) {
            if (!m_settings.m_bIncludeSounds)
                continue;
            if (m_settings.m_bIncludeSoundsAsHyperlink) {
                paragraph(InsertHyperlink(pSound->GetPath(), pSound->GetText(),
                                          BookmarkName(kObjectHyperlink, id)));
                continue;
            }
            m_selection->TypeParagraph();
            if (m_settings.m_bIncludeEmbeddedObjectNames) {
                // The trailing space is part of the bookmark and keeps the name apart from the
                // sound object that follows on the same line.
                const CString name = pSound->GetText() + " ";
                m_selection->TypeText(_bstr_t(name.GetString()));
                SelectTyped(name.GetLength());
                WordPtr<Word::Range> range;
                m_selection->get_Range(&range);
                AddBookmark(BookmarkName(kNoImportText, GUID{}), range.Get());
                _variant_t unit = WordLong(Word::wdCharacter), one = WordLong(1),
                           missing = WordMissing();
                m_selection->MoveRight(&unit, &one, &missing, nullptr);
            }
            WordPtr<Word::InlineShapes> shapes;
            m_selection->get_InlineShapes(&shapes);
            // Both flags are false: the file is embedded instead of linked, and it is not shown as
            // an icon.
            _variant_t type("SoundRec"), file(pSound->GetPath().GetString()), no(false);
            WordPtr<Word::InlineShape> added;
            if (shapes && SUCCEEDED(shapes->AddOLEObject(&type, &file, &no, &no, &added))
                && added) {
                m_selection->TypeParagraph();
                m_selection->TypeParagraph();
            }
        } else if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject)) {
            if (m_settings.m_bIncludeTextNotes)
                RichTextNote(pNote);
        } else if (auto* pVideo = dynamic_cast<CVideoObjectRes*>(pObject)) {
            if (!m_settings.m_bIncludeVideos)
                continue;
            if (m_settings.m_bIncludeVideosAsHyperlink) {
                paragraph(InsertHyperlink(pVideo->GetPath(), pVideo->GetText(),
                                          BookmarkName(kObjectHyperlink, id)));
                continue;
            }
            m_selection->TypeParagraph();
            const CString path = pVideo->GetPath();
            // The class name picks the embedding server: "clip.AVI" goes in as "AVIFile" because
            // the comparison ignores case, while "clip.mpg" goes in as a general "Package".
            _variant_t type(path.Right(4).CompareNoCase(".avi") == 0 ? "AVIFile" : "Package"),
                file(path.GetString()), no(false);
            WordPtr<Word::InlineShapes> shapes;
            m_selection->get_InlineShapes(&shapes);
            WordPtr<Word::InlineShape> added;
            if (shapes && SUCCEEDED(shapes->AddOLEObject(&type, &file, &no, &no, &added))
                && added) {
                m_selection->TypeParagraph();
                m_selection->TypeParagraph();
            }
        } else if (dynamic_cast<CFlashObjectRes*>(pObject)) {
            if (m_settings.m_bIncludeFlashFiles)
                paragraph(InsertHyperlink(pObject->GetPath(), pObject->GetText(),
                                          BookmarkName(kObjectHyperlink, id)));
        } else if (dynamic_cast<CTextDocObjectRes*>(pObject)) {
            if (m_settings.m_bIncludeTextDocuments)
                paragraph(InsertHyperlink(pObject->GetPath(), pObject->GetText(),
                                          BookmarkName(kObjectHyperlink, id)));
        } else if (auto* pRelation = dynamic_cast<CBranchRelationObjectRes*>(pObject)) {
            if (m_settings.m_bIncludeBranchRelations)
                RelationReference(pNode, pRelation);
        } else if (dynamic_cast<CTextObjectRes*>(pObject) && pObject->GetObjectLink()) {
            if (!m_settings.m_bIncludeHypertext)
                continue;
            const CString address = WordLinkAddress(pObject->GetObjectLink(), false);
            if (!address.IsEmpty())
                paragraph(InsertHyperlink(address, pObject->GetText(),
                                          BookmarkName(kObjectHyperlink, id)));
        } else if (auto* pButton = dynamic_cast<CButtonObjectRes*>(pObject)) {
            if (!m_settings.m_bIncludeButtons)
                continue;
            CObjectLink* pLink = pButton->GetObjectLink();
            CString address;
            // Mail, file and web links give the address directly; a button with another kind of
            // link, or with none, uses its own path.
            if (dynamic_cast<CMailLink*>(pLink) || dynamic_cast<CFileLink*>(pLink)
                || dynamic_cast<CUrlLink*>(pLink))
                address = WordLinkAddress(pLink, false);
            else
                address = pButton->GetPath();
            paragraph(InsertHyperlink(address, pButton->GetText(), BookmarkName(kButton, id)));
        } else if (pObject->GetObjectLink()) {
            // Other objects reach this point only through their link, and one without a usable
            // address is dropped.
            const CString address = WordLinkAddress(pObject->GetObjectLink(), true);
            if (!address.IsEmpty())
                paragraph(InsertHyperlink(address, pObject->GetText(),
                                          BookmarkName(kObjectHyperlink, id)));
        }
    }
}

// Writes pictures and notes that stand beside the topic in the map. Their bookmarks carry size and
// offset, so the layout is kept in the document although the text flows.
void CWordExport::Run::FloatingViews(CBaseNode* pNode)
{
    for (CDisplayableObject* pObject : pNode->GetExternalObjectList()) {
        if (auto* pPicture = dynamic_cast<CFloatingImageView*>(pObject)) {
            if (!m_settings.m_bIncludeFloatingPictures || !pPicture->IncludeInExport())
                continue;
            const Gdiplus::Point offset = Offset(pPicture, pNode);
            if (InsertPicture(pPicture->GetPath(), false, true, CString(),
                              BookmarkName(kFloatingPicture, pPicture->GetObjectId(),
                                           pPicture->GetWidth(), pPicture->GetHeight(), offset.X,
                                           offset.Y)))
                m_selection->TypeParagraph();
        } else if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject)) {
            if (!m_settings.m_bIncludeFloatingComments || !pNote->IncludeInExport())
                continue;
            m_selection->TypeParagraph();
            const CString text = pNote->GetText();
            // Each line feed starts a new paragraph in Word. For "a\nb" the count is 2, and moving
            // up two paragraphs from behind the closing one selects the whole note.
            long lines = 1;
            for (int i = 0; i < text.GetLength(); ++i)
                lines += text[i] == '\n' ? 1 : 0;
            SetStyle(Word::wdStyleNormal);
            m_selection->TypeText(_bstr_t(text.GetString()));
            m_selection->TypeParagraph();
            _variant_t unit = WordLong(Word::wdParagraph), count = WordLong(lines),
                       extend = WordLong(Word::wdExtend);
            m_selection->MoveUp(&unit, &count, &extend, nullptr);
            const Gdiplus::Point offset = Offset(pNote, pNode);
            WordPtr<Word::Range> range;
            m_selection->get_Range(&range);
            AddBookmark(BookmarkName(kFloatingComment, pNote->GetObjectId(), pNote->GetWidth(),
                                     pNote->GetHeight(), offset.X, offset.Y),
                        range.Get());
            // Collapses to the end so that the next object follows the note instead of replacing
            // the selection.
            _variant_t end = WordLong(Word::wdCollapseEnd);
            m_selection->Collapse(&end);
        }
    }
}

// Writes the children of a topic, each with all that is below it before its next sibling. An
// excluded child is skipped together with its subtree. The top topic is not written here, as
// Execute has handled it already.
void CWordExport::Run::Branches(CBaseNode* pNode)
{
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        auto* pChild = dynamic_cast<CNode*>(pSub);
        if (!pChild || !pChild->IncludeInExport())
            continue;
        const int level = pChild->GetLevel();
        // The style numbers count down from Heading 1 at -2: level 2 gives -2, level 4 gives -4 or
        // Heading 3, and level 9 gives Heading 8. Levels outside 2 to 9 use Heading 9, the last
        // one Word has.
        const int style =
            level >= 2 && level <= 9 ? Word::wdStyleHeading1 - (level - 2) : Word::wdStyleHeading9;
        Heading(pChild, style);
        BranchPicture(pChild);
        AttachedObjects(pChild);
        FloatingViews(pChild);
        Branches(pChild);
        m_settings.Tic(1);
    }
    // Empties Word's undo list, which would otherwise grow with each inserted piece.
    m_document->UndoClear();
    // The document is saved every tenth branch list so that a long run keeps what it wrote.
    if (g_nWordSaveCounter % 10 == 0)
        m_document->Save();
    ++g_nWordSaveCounter;
}

// Sets the proofing language on the current selection, so the caller must have selected the whole
// text. A language code not listed here leaves the template's language in place.
void CWordExport::Run::DocumentLanguage()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp->GetProfileInt("Options", "Word_UseInstallLanguageInTemplate", 1) == 0)
        return;
    const CString language = pApp->GetProfileString("Options", "Language", "");
    long id = 0;
    if (language == "033")
        id = Word::wdFrench;
    else if (language == "045")
        id = Word::wdDanish;
    else if (language == "049")
        id = Word::wdGerman;
    if (id != 0)
        m_selection->put_LanguageID(id);
}

// Returns 0 on success and -1 otherwise. The checks for version and template come before Attach,
// so a run that cannot work does not start Word. Once Word is attached, failures no longer return
// early: they throw, and the part after the catch gives Word back to the person.
int CWordExport::Run::Execute()
{
    CWordExport& s = m_settings;
    s.m_seeBookmarks.clear();
    s.m_nWordVersion = GetInstalledWordVersion();
    // This also catches -1, the answer when no version could be read from the registry.
    if (s.m_nWordVersion <= 8) {
        ::MessageBoxA(nullptr, WordText(IDS_WORD_NOT_SUPPORTED), WordText(IDS_WORD_WARNING),
                      MB_ICONEXCLAMATION | MB_OK);
        return -1;
    }
    if (::GetFileAttributesA(s.m_template) == INVALID_FILE_ATTRIBUTES)
        return -1;
    s.SetProgressDescription(WordText(IDS_WORD_PROGRESS_INITIALIZING));
    s.SetCurrentProgressTic(0);
    s.SetMaxProgressTic(2);
    // The lambda calls itself through the std::function it captures by reference, so it must not
    // outlive this scope. An excluded child counts nothing for its subtree: two included children,
    // one of them with three included children, give 2 + 3 = 5.
    std::function<int(CBaseNode*)> count = [&count](CBaseNode* pNode) {
        int n = 0;
        for (CBaseNode* pChild : pNode->GetSubNodes())
            if (pChild && pChild->IncludeInExport())
                n += 1 + count(pChild);
        return n;
    };
    const int nodes = s.m_pRoot ? count(s.m_pRoot) : 0;

    // The returned pointer comes with a reference, which the holder takes over through its
    // operator& without adding another.
    Word::_Application* pApplication = CWord::Attach(s, s.m_bStartedWord);
    if (!pApplication)
        return -1;
    *(&m_application) = pApplication;

    bool bSucceeded = false;
    // Declared outside the try block, since checking has to be resumed after a failure as well.
    CWordCheckingPause checking;
    bool bSuspended = false;
    try {
        // Only an instance started for this job is shown and maximized here; one that was already
        // running belongs to the person.
        if (s.m_bStartedWord) {
            m_application->put_Visible(VARIANT_TRUE);
            m_application->put_WindowState(Word::wdWindowStateMaximize);
        }
        WordPtr<Word::Documents> documents;
        m_application->get_Documents(&documents);
        _variant_t path(s.m_template.GetString()), no(false), zero = WordLong(0), yes(true);
        // Adds a new document based on the template and not a new template, so the template file
        // itself is not changed.
        if (FAILED(documents->Add(&path, &no, &zero, &yes, &m_document)) || !m_document) {
            CString message;
            message.Format(WordText(IDS_WORD_TEMPLATE_NOT_FOUND), s.m_template.GetString());
            ::MessageBoxA(nullptr, message, "", MB_ICONSTOP | MB_OK);
            throw WordMissingObject();
        }
        checking.Suspend(m_application.Get(), false);
        bSuspended = true;
        {
            WordPtr<Word::Window> window;
            m_application->get_ActiveWindow(&window);
            WordPtr<Word::View> view;
            window->get_View(&view);
            view->put_ShowHiddenText(VARIANT_FALSE);
        }
        if (auto* pSummary = dynamic_cast<CSummaryInfo*>(s.GetOwner())) {
            IDispatch* pProperties = nullptr;
            if (SUCCEEDED(m_document->get_BuiltinDocumentProperties(&pProperties)) && pProperties) {
                // The document properties come as a plain IDispatch, so each one is set by name in
                // two steps: Item(name) gives the property object, and its Value is then written.
                const std::pair<const char16_t*, CString> values[] = {
                    {u"Title", pSummary->GetTitle()},       {u"Subject", pSummary->GetSubject()},
                    {u"Author", pSummary->GetAuthor()},     {u"Manager", pSummary->GetManager()},
                    {u"Company", pSummary->GetCompany()},   {u"Category", pSummary->GetCategory()},
                    {u"Keywords", pSummary->GetKeywords()}, {u"Comments", pSummary->GetComments()},
                };
                // A property that cannot be set ends the loop but not the export; the properties
                // already written stay.
                for (const auto& [name, value] : values) {
                    OLECHAR* itemName = const_cast<OLECHAR*>(u"Item");
                    DISPID item = 0;
                    _variant_t key(name);
                    DISPPARAMS params{&key, nullptr, 1, 0};
                    _variant_t property;
                    if (FAILED(pProperties->GetIDsOfNames(IID_NULL, &itemName, 1, 0, &item))
                        || FAILED(pProperties->Invoke(item, IID_NULL, 0,
                                                      DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                                      &params, &property, nullptr, nullptr))
                        || property.vt != VT_DISPATCH || !property.pdispVal)
                        break;
                    OLECHAR* valueName = const_cast<OLECHAR*>(u"Value");
                    DISPID valueId = 0;
                    _variant_t text(value.GetString());
                    // Automation requires the new value of a property put to be passed as an
                    // argument named DISPID_PROPERTYPUT.
                    DISPID put = DISPID_PROPERTYPUT;
                    DISPPARAMS setParams{&text, &put, 1, 1};
                    if (FAILED(
                            property.pdispVal->GetIDsOfNames(IID_NULL, &valueName, 1, 0, &valueId))
                        || FAILED(property.pdispVal->Invoke(valueId, IID_NULL, 0,
                                                            DISPATCH_PROPERTYPUT, &setParams,
                                                            nullptr, nullptr, nullptr)))
                        break;
                }
                pProperties->Release();
            }
        }
        _variant_t target(s.m_targetFile.GetString());
        // Saved before any content is written, so the document has its target name and the plain
        // Save calls in Branches need no dialog. If this fails, the run ends.
        if (FAILED(m_document->SaveAs(&target)))
            throw WordMissingObject();
        m_application->put_WindowState(Word::wdWindowStateMinimize);
        s.SetProgressDescription(WordText(IDS_WORD_PROGRESS_BRANCHES));
        s.SetCurrentProgressTic(0);
        s.SetMaxProgressTic(nodes);
        {
            WordPtr<Word::Styles> styles;
            m_document->get_Styles(&styles);
            // Heading styles that are not to be numbered are cut loose from their base style and
            // list template. With numbering on and m_nNumbersUntil at 3, levels 4 to 9 are
            // changed; with numbering off, all nine are. Level 4 gives -2 - 3 = -5, which is
            // Heading 4.
            const int first = s.m_bUseNumbering ? s.m_nNumbersUntil + 1 : 1;
            for (int level = std::max(first, 1); level <= 9; ++level) {
                _variant_t number = WordLong(Word::wdStyleHeading1 - (level - 1));
                WordPtr<Word::Style> style;
                if (FAILED(styles->Item(&number, &style)) || !style)
                    continue;
                _variant_t normal = WordLong(Word::wdStyleNormal), missing = WordMissing();
                style->put_BaseStyle(&normal);
                style->put_NextParagraphStyle(&normal);
                style->LinkToListTemplate(nullptr, &missing);
            }
        }
        // Fetched after the document was added, because the application's selection is that of the
        // active window.
        m_application->get_Selection(&m_selection);
        // A root that is not a CNode cannot be written itself, so its first child serves as the
        // top topic; with neither, the run fails.
        CNode* pTop = dynamic_cast<CNode*>(s.m_pRoot);
        if (!pTop && s.m_pRoot && !s.m_pRoot->GetSubNodes().empty())
            pTop = dynamic_cast<CNode*>(s.m_pRoot->GetSubNodes().front());
        if (!pTop || !m_selection)
            throw WordMissingObject();
        Heading(pTop, Word::wdStyleTitle);
        if (s.m_bMapImageAllowed && s.m_bIncludeMap) {
            // The map picture goes through the temporary folder and is embedded, so the document
            // does not depend on that file. The break follows only if both export and insertion
            // worked.
            const CString picture = s.m_tempFolder + "tmp.jpg";
            CImageExport image;
            if (image.ExportToFile(pTop, picture)
                && InsertPicture(picture, false, false, CString(),
                                 BookmarkName(kNoImportPicture, GUID{})))
                m_selection->TypeParagraph();
        }
        if (TableOfContents()) {
            _variant_t pageBreak = WordLong(Word::wdPageBreak);
            m_selection->InsertBreak(&pageBreak);
        }
        // The title was typed before the map picture and the table of contents, so only the rest
        // of the top topic is left to write here.
        BranchPicture(pTop);
        AttachedObjects(pTop);
        FloatingViews(pTop);
        s.Tic(1);
        Branches(pTop);
        // The language and the field update below act on the selection, so the whole text is
        // selected first.
        m_selection->WholeStory();
        DocumentLanguage();
        {
            WordPtr<Word::Fields> fields;
            m_selection->get_Fields(&fields);
            // Brings the table of contents and the cross-references up to date; both were inserted
            // before the headings they show had been written.
            fields->Update(nullptr);
        }
        // Comes after the update, so the style is set on the references as they finally stand. A
        // bookmark that cannot be found is passed over.
        for (const CString& name : s.m_seeBookmarks) {
            _variant_t what = WordLong(Word::wdGoToBookmark), missing = WordMissing(),
                       bookmark(name.GetString());
            WordPtr<Word::Range> range;
            if (SUCCEEDED(m_selection->GoTo(&what, &missing, &missing, &bookmark, &range))
                && range) {
                _variant_t normal = WordLong(Word::wdStyleNormal);
                range->put_Style(&normal);
            }
        }
        _variant_t story = WordLong(Word::wdStory), missing = WordMissing();
        // Puts the insertion point at the start, so the person sees the beginning of the document.
        m_selection->HomeKey(&story, &missing, nullptr);
        m_document->UndoClear();
        // Success depends on this last save; results of the saves during the walk are not looked
        // at.
        bSucceeded = SUCCEEDED(m_document->Save());
    } catch (const WordMissingObject&) {
        bSucceeded = false;
    }
    // Resume needs the application, so it comes before the run ends and the holders release their
    // objects.
    if (bSuspended)
        checking.Resume(m_application.Get());
    if (m_application) {
        m_application->put_WindowState(Word::wdWindowStateNormal);
        m_application->put_Visible(VARIANT_TRUE);
        if (m_document) {
            // The word processor may finish writing the document as it hands it back.
            if (FAILED(m_document->Activate()))
                bSucceeded = false;
            // The word processor has no window here: the written document opens in the
            // desktop's program for the person to read.
            if (::GetFileAttributesA(s.m_targetFile) != INVALID_FILE_ATTRIBUTES)
                ::ShellExecuteA(nullptr, "open", s.m_targetFile, nullptr, nullptr, SW_SHOWNORMAL);
        }
        m_application->Activate();
    }
    return bSucceeded ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------

CWordExport::CWordExport()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp) {
        m_template =
            pApp->GetProfileString("Options", "ResourcePath", "") + "Word/Classic_word.dot";
        // File names are appended directly to this folder, so the value has to end with a
        // separator, as the default does.
        m_tempFolder = pApp->GetProfileString("options", "TempDirectory", "c:/windows/temp/");
    }
}

CWordExport::~CWordExport() = default;

// The keys must stay the same as in Load. The target file, the export node and the temporary
// folder are not stored, as they belong to a single job.
bool CWordExport::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    pStorage->Save("Template", m_template.GetString());
    pStorage->Save("IncludeMap", m_bIncludeMap);
    pStorage->Save("IncludeTOC", m_bIncludeTOC);
    pStorage->Save("UseNumbering", m_bUseNumbering);
    pStorage->Save("NumbersUntil", static_cast<LONG>(m_nNumbersUntil));
    pStorage->Save("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Save("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Save("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Save("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Save("IncludeComments", m_bIncludeComments);
    pStorage->Save("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Save("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Save("IncludeButtons", m_bIncludeButtons);
    pStorage->Save("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Save("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Save("IncludePictures", m_bIncludePictures);
    pStorage->Save("IncludePicturesAsHyperlink", m_bIncludePicturesAsHyperlink);
    pStorage->Save("IncludeVideos", m_bIncludeVideos);
    pStorage->Save("IncludeVideosAsHyperlink", m_bIncludeVideosAsHyperlink);
    pStorage->Save("IncludeSounds", m_bIncludeSounds);
    pStorage->Save("IncludeSoundsAsHyperlink", m_bIncludeSoundsAsHyperlink);
    if (bDeep)
        CChild::Save(pStorage, bDeep);
    return true;
}

bool CWordExport::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Load("Template", m_template);
    pStorage->Load("IncludeMap", m_bIncludeMap);
    pStorage->Load("IncludeTOC", m_bIncludeTOC);
    pStorage->Load("UseNumbering", m_bUseNumbering);
    // Starts from the current value and goes through a LONG, the type Save stores; the member
    // changes only when the key could be read.
    LONG numbers = m_nNumbersUntil;
    if (pStorage->Load("NumbersUntil", numbers))
        m_nNumbersUntil = static_cast<int>(numbers);
    pStorage->Load("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Load("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Load("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Load("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Load("IncludeComments", m_bIncludeComments);
    pStorage->Load("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Load("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Load("IncludeButtons", m_bIncludeButtons);
    pStorage->Load("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Load("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Load("IncludePictures", m_bIncludePictures);
    pStorage->Load("IncludePicturesAsHyperlink", m_bIncludePicturesAsHyperlink);
    pStorage->Load("IncludeVideos", m_bIncludeVideos);
    pStorage->Load("IncludeVideosAsHyperlink", m_bIncludeVideosAsHyperlink);
    pStorage->Load("IncludeSounds", m_bIncludeSounds);
    pStorage->Load("IncludeSoundsAsHyperlink", m_bIncludeSoundsAsHyperlink);
    return CExportModule::Load(pStorage);
}

int CWordExport::Execute()
{
    // The run lives only for this call, and its destructor releases the Word objects, also when
    // the run failed.
    Run run(*this);
    return run.Execute();
}

// Only the pointer is kept, so the topic must stay alive until the export is done.
void CWordExport::SetExportNode(CNode* pNode)
{
    m_pRoot = pNode;
}

// An empty result means that no folder is configured, and AskForTargetFile then looks for one
// itself.
CString CWordExport::GetTargetFolder()
{
    return AfxGetApp()->GetProfileString("Options\\Word", "DefaultExportFolder", "");
}

// Proposes a folder and a name, then asks until the person picks a file that can be written or
// cancels; a cancel gives an empty string.
CString CWordExport::AskForTargetFile(CWnd* pParent)
{
    CWinApp* pApp = AfxGetApp();
    CString folder = GetTargetFolder();
    const bool bConfigured = !folder.IsEmpty();
    if (!bConfigured) {
        char path[MAX_PATH] = {};
        // The flag has Windows create the documents folder if it does not exist. If that fails
        // too, the temporary folder is proposed.
        if (SUCCEEDED(
                ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path)))
            folder = CString(path) + "/";
        else
            folder = pApp->GetProfileString("options", "TempDirectory", "c:/windows/temp/");
    }
    CString name;
    auto* pDocument = m_pRoot ? dynamic_cast<CMindMapDoc*>(GetOwner()) : nullptr;
    if (pDocument) {
        name = pDocument->CDocument::GetTitle();
        name.Remove('*');
        for (const char* pszExtension : {".ndp", ".ndt"}) {
            // The search runs on a lower-case copy, whose positions fit the original: "Plan.NDP*"
            // loses its star, then ".ndp" is found at 4 and four characters go, which leaves
            // "Plan".
            CString lower = name;
            lower.MakeLower();
            const int nAt = lower.Find(pszExtension);
            if (nAt >= 0)
                name.Delete(nAt, 4);
        }
    } else if (m_pRoot) {
        name = m_pRoot->GetEvaluatedName() + ".doc";
    }
    if (!bConfigured) {
        // Characters a file name cannot hold.
        for (const char* p = "/\\:*?\"<>|"; *p; ++p)
            name.Remove(*p);
    }
    // Each round shows the dialog again with the same proposal; a file in use leads to another
    // round.
    for (;;) {
        CFileDialog dialog(FALSE, "docx", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           WordText(IDS_WORD_FILTER), pParent);
        dialog.m_ofn.lpstrInitialDir = folder;
        if (dialog.DoModal() != IDOK)
            return CString();
        CString target = dialog.GetPathName();
        if (::GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES) {
            // Opening for writing without sharing fails while another program, such as Word
            // itself, holds the file. OPEN_EXISTING leaves the content alone, so the test does no
            // harm if the export is given up later.
            HANDLE hFile = ::CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
            if (hFile == INVALID_HANDLE_VALUE) {
                CString message;
                message.Format(WordText(IDS_FILE_IN_USE), target.GetString());
                AfxMessageBox(message);
                continue;
            }
            ::CloseHandle(hFile);
        }
        CString lower = target;
        lower.MakeLower();
        // The test for ".doc" also accepts ".docx", so "plan.doc" and "plan.docx" stay as they are
        // and "plan" becomes "plan.docx".
        if (lower.Find(".doc") < 0)
            target += ".docx";
        return target;
    }
}

CString CWordExport::BookmarkName(BookmarkKind kind, const GUID& id, int nWidth, int nHeight,
                                  int nX, int nY)
{
    // Indexed by the kind, so the order has to follow the enumeration; a new kind needs its prefix
    // at the same place.
    static const char* const kPrefixes[] = {"img_br",  "img_fl", "img_at",    "img_noimp", "cmt_fl",
                                            "hlnk_at", "brt",    "txt_noimp", "btn_at"};
    const CString prefix = kPrefixes[kind];
    CString name;
    switch (kind) {
    case kBranchPicture:
    case kFloatingPicture:
    case kAttachedPicture:
    case kFloatingComment:
        // Size and offset stand before the id, so that cutting the name to length costs digits of
        // the id and not the numbers.
        name.Format("%s_%d_%d_%d_%d_%s", prefix.GetString(), nWidth, nHeight, nX, nY,
                    WordGuidText(id).GetString());
        break;
    case kNoImportPicture:
    case kNoImportText:
        // These marks belong to no object, so a random number takes the place of the id to keep
        // several of them apart.
        name.Format("%s_%d", prefix.GetString(), std::rand());
        break;
    default:
        name.Format("%s_%s", prefix.GetString(), WordGuidText(id).GetString());
    }
    // A minus sign is not allowed in a bookmark name, so an offset of -20 becomes "_20" and shows
    // up as a double underscore.
    name.Replace('-', '_');
    // Word allows 40 characters. The prefix "hlnk_at", an underscore and 32 digits just fit, while
    // "img_br_120_80_50__20_" takes 21 and leaves room for 19 digits of the id.
    return name.Left(40);
}

// Shrinks to the given area and keeps the proportions; it returns false and changes nothing when
// the size already fits or a side is not positive. With an area of 6400, a picture of 160 by 90
// (14400) gets the width sqrt(6400 * 160 / 90), about 106.7, and the height 60.
bool CWordExport::ScaleToArea(double area, double& width, double& height)
{
    if (width <= 0 || height <= 0 || width * height <= area)
        return false;
    const double scaled = std::sqrt(area * width / height);
    // The height is worked out first, as it still needs the old width.
    height = scaled * height / width;
    width = scaled;
    return true;
}

// Puts the address of each hyperlink field in quotes and turns the escaped backslashes of RTF into
// slashes: HYPERLINK c:\\docs\\a.htm becomes HYPERLINK "c:/docs/a.htm". A single backslash is
// kept, and text outside the fields is copied unchanged.
std::string CWordExport::RewriteHyperlinkFieldText(const std::string& rtf)
{
    static const std::string kField = "\\fldinst HYPERLINK ";
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t at = rtf.find(kField, from);
        if (at == std::string::npos)
            break;
        const size_t start = at + kField.size();
        const size_t end = rtf.find('}', start);
        // A field without a closing brace ends the search, and the rest is copied as it is.
        if (end == std::string::npos)
            break;
        out.append(rtf, from, start - from);
        std::string address = rtf.substr(start, end - start);
        std::string quoted = "\"";
        for (size_t i = 0; i < address.size(); ++i) {
            if (address[i] == '\\' && i + 1 < address.size() && address[i + 1] == '\\') {
                quoted += '/';
                ++i;
            } else {
                quoted += address[i];
            }
        }
        out += quoted + "\"";
        // Continues at the brace and not behind it, so that the next copy takes it along.
        from = end;
    }
    out.append(rtf, from, std::string::npos);
    return out;
}

// Reads the whole file, rewrites it in memory and writes it back under the same name. False means
// it could not be read, was empty or could not be written.
bool CWordExport::RewriteHyperlinkFields(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (in.bad() || text.empty())
        return false;
    // Closed before the same file is opened for writing, which cuts it to zero length.
    in.close();
    const std::string rewritten = RewriteHyperlinkFieldText(text);
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out << rewritten;
    return static_cast<bool>(out);
}
