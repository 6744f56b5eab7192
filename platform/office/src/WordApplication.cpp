// The word processor's automation objects over DocumentModel.
#include "ActiveObjectEntry.h"
#include "EarlyBoundObject.h"
#include "OfficeDispatch.h"
#include "WordPackage.h"

#include <msword.h>
#include <pwd.h>
#include <unistd.h>
#include <windows.h>
#include <winuser_clipboard.h>

#include <QBuffer>
#include <QImage>

#include <platform/Text.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>

namespace platform {

// One line for each interface whose objects answer to IDispatch besides their own identifier.
// Selection is left out of the list because it has a specialisation of its own below it, which
// also answers for the range interface.
#define WORD_EXTENDS_DISPATCH(Interface) OFFICE_EXTENDS_DISPATCH(Word, Interface)
WORD_EXTENDS_DISPATCH(_Application)
WORD_EXTENDS_DISPATCH(Options)
WORD_EXTENDS_DISPATCH(Documents)
WORD_EXTENDS_DISPATCH(_Document)
WORD_EXTENDS_DISPATCH(Window)
WORD_EXTENDS_DISPATCH(View)
WORD_EXTENDS_DISPATCH(Styles)
WORD_EXTENDS_DISPATCH(Style)
WORD_EXTENDS_DISPATCH(Range)
WORD_EXTENDS_DISPATCH(Bookmarks)
WORD_EXTENDS_DISPATCH(Bookmark)
WORD_EXTENDS_DISPATCH(Comments)
WORD_EXTENDS_DISPATCH(Fields)
WORD_EXTENDS_DISPATCH(TablesOfContents)
WORD_EXTENDS_DISPATCH(TableOfContents)
WORD_EXTENDS_DISPATCH(InlineShapes)
WORD_EXTENDS_DISPATCH(InlineShape)
WORD_EXTENDS_DISPATCH(Hyperlinks)
WORD_EXTENDS_DISPATCH(Hyperlink)
WORD_EXTENDS_DISPATCH(_Font)
WORD_EXTENDS_DISPATCH(LinkFormat)
WORD_EXTENDS_DISPATCH(ListParagraphs)
WORD_EXTENDS_DISPATCH(Paragraph)
WORD_EXTENDS_DISPATCH(ListFormat)
WORD_EXTENDS_DISPATCH(ListTemplate)
WORD_EXTENDS_DISPATCH(Paragraphs)
WORD_EXTENDS_DISPATCH(Comment)
WORD_EXTENDS_DISPATCH(Field)
WORD_EXTENDS_DISPATCH(Tables)
WORD_EXTENDS_DISPATCH(Table)
WORD_EXTENDS_DISPATCH(Rows)
WORD_EXTENDS_DISPATCH(Row)
WORD_EXTENDS_DISPATCH(Cells)
WORD_EXTENDS_DISPATCH(Cell)
WORD_EXTENDS_DISPATCH(TablesOfAuthorities)
WORD_EXTENDS_DISPATCH(TableOfAuthorities)
WORD_EXTENDS_DISPATCH(TablesOfFigures)
WORD_EXTENDS_DISPATCH(TableOfFigures)
WORD_EXTENDS_DISPATCH(Shapes)
WORD_EXTENDS_DISPATCH(ShapeRange)
WORD_EXTENDS_DISPATCH(Shape)
#undef WORD_EXTENDS_DISPATCH

template <> inline bool ExtendsInterface<Word::Selection>(REFIID riid)
{
    // Answering to IID_WordRange lets a Selection be passed wherever a range is asked for by
    // interface, as WordSpanOf does for the anchors of comments, bookmarks, hyperlinks and
    // pictures.
    return IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_WordRange);
}

} // namespace platform

namespace platform::office {

namespace {

using namespace Word;
using word::Cell;
using word::DocumentModel;

template <class I> using WordObject = EarlyBoundObject<I>;

template <class T, class I> HRESULT WordHandOut(T* pObject, I** ppResult)
{
    return HandOutObject(pObject, ppResult);
}

BSTR WordBstr(std::u16string_view text)
{
    return BstrFromUtf16(text);
}

std::u16string WordWide(BSTR text)
{
    return Utf16FromBstr(text);
}

// Automation passes an optional argument that was left out as VT_ERROR with DISP_E_PARAMNOTFOUND.
// A null pointer and an empty variant count the same here, so a caller that got false may read the
// variant without a null check of its own.
bool WordOmitted(const VARIANT* v)
{
    return !v || v->vt == VT_EMPTY || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

// Converts into a local variant, so the caller's argument stays as it was; a VT_I4 owns no memory
// and needs no clearing. The text "3" gives 3, while text that is no number gives the fallback.
// VARIANT_TRUE becomes -1, which is why callers test flags against 0 and not against 1.
long WordLong(const VARIANT* v, long fallback)
{
    if (WordOmitted(v))
        return fallback;
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, v, 0, VT_I4)))
        return fallback;
    return number.lVal;
}

// Works like WordLong, but also turns infinity and NaN into the fallback, so that neither can end
// up in a shape's position or size.
float WordFloat(const VARIANT* v, float fallback)
{
    if (WordOmitted(v))
        return fallback;
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, v, 0, VT_R4)) || !std::isfinite(number.fltVal))
        return fallback;
    return number.fltVal;
}

// An omitted argument and one that cannot be converted both give an empty string, so callers
// cannot tell them apart and treat empty as not given. The conversion makes a string of its own,
// which VariantClear frees once it has been copied.
std::u16string WordTextArg(const VARIANT* v)
{
    if (WordOmitted(v))
        return std::u16string();
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, v, 0, VT_BSTR)))
        return std::u16string();
    std::u16string result = WordWide(text.bstrVal);
    VariantClear(&text);
    return result;
}

std::string WordUtf8Arg(const VARIANT* v)
{
    return Utf8FromUtf16(WordTextArg(v));
}

/// A style given as a built-in number, a name or a Style object; 0 when none of these.
int WordStyleArg(const VARIANT* v)
{
    if (WordOmitted(v))
        return 0;
    // A number is passed on without a look at whether such a style exists. A caller that needs a
    // known style has to test it, as WordStyles::Item does by turning the number into a name and
    // back.
    if (v->vt == VT_I4 || v->vt == VT_I2)
        return v->vt == VT_I4 ? v->lVal : v->iVal;
    // A Style object is asked for its name through its interface, not cast to the class here, and
    // the name then goes through the same lookup as a plain string. The object's reference and the
    // name are both released before returning.
    if (v->vt == VT_DISPATCH && v->pdispVal) {
        Style* pStyle = nullptr;
        if (FAILED(v->pdispVal->QueryInterface(IID_WordStyle, reinterpret_cast<void**>(&pStyle))))
            return 0;
        BSTR name = nullptr;
        pStyle->get_NameLocal(&name);
        pStyle->Release();
        const int style = word::StyleByName(Utf8FromUtf16(WordWide(name)));
        SysFreeString(name);
        return style;
    }
    return word::StyleByName(WordUtf8Arg(v));
}

struct WordSession;

// What the automation objects of one document share: text, package parts, selection and the state
// of its saves. They hold it through DocumentPtr, so it lives until the last of them has gone,
// even after Close. The selection runs from anchor, the fixed end, to active, the moving end, and
// active may be the smaller of the two. Copying is off because a copy's destructor could write the
// same file again.
struct DocumentState
{
    DocumentState() = default;
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;
    // Carries out a write still put off when the last holder lets go. A destructor has no way to
    // report, so the result is lost here; Close returns it.
    ~DocumentState() { Flush(); }

    DocumentModel model;
    word::DocumentParts parts;
    long anchor = 0;
    long active = 0;
    std::string fullName; ///< empty until saved
    std::string name;
    bool showHidden = true;
    // Not owned. Close sets it to null, and from then on Activate fails and new comments get an
    // empty author.
    WordSession* pSession = nullptr;
    /// The floating shape the selection is, while the selection and the text stay as Select left
    /// them; 0 for none.
    int selectedShape = 0;
    size_t selectedVersion = 0;

    // Checks the conditions afresh on each call, so code that moves the selection or edits the
    // text need not reset selectedShape. If Select put the selection at 12 and MoveRight then took
    // it to 13, anchor no longer equals the shape's start and the result is null; an edit that
    // raises the model's version has the same effect.
    const word::ShapeMark* SelectedShape()
    {
        const word::ShapeMark* pShape = selectedShape ? model.FindShape(selectedShape) : nullptr;
        if (!pShape || selectedVersion != model.Version() || anchor != active
            || anchor != pShape->start)
            return nullptr;
        return pShape;
    }

    // The selection's ends in text order, whichever way it was extended: anchor 9 and active 4
    // give the span from 4 to 9.
    long SelStart() const { return std::min(anchor, active); }
    long SelEnd() const { return std::max(anchor, active); }
    // Collapses the selection to one place. The bound is EndOfText and not Length, so the
    // insertion point stands before the document's last paragraph mark at the furthest.
    void Place(long at) { anchor = active = std::clamp(at, 0L, model.EndOfText()); }

    /// Writes the document to `path` now: .docx, or RTF for a name ending ".rtf".
    HRESULT WriteTo(const std::string& path)
    {
        std::string error;
        // Only the copy is lowered for the comparison; the file is written under the name as
        // given.
        std::string lower = path;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // The size must be above 4, so something has to stand before the ending: "a.RTF" is
        // written as RTF, while a path that is just ".rtf" goes to the package writer.
        const bool rtf = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".rtf") == 0;
        const bool ok = rtf ? word::WriteRtfFile(path, model, error)
                            : word::WriteDocxPackage(path, model, parts, error);
        if (!ok)
            return STG_E_WRITEFAULT;
        // Reached only when the write succeeded. After a failure a put-off save stays pending, so
        // the next Flush tries again, and the length and time still describe the last file that
        // was written whole.
        pending = false;
        writtenLength = model.Length();
        writtenAt = std::chrono::steady_clock::now();
        return S_OK;
    }

    /// A Save writes at once when the document has grown by half since its file was written or
    /// that write is a while ago. Otherwise the write waits for the next Save that qualifies,
    /// Activate, Close or the document's end: a job saving a growing document again and again
    /// then writes it a few times, not once for every step.
    HRESULT Save()
    {
        // Only a successful SaveAs fills fullName, so a Save before one has no file to go to and
        // fails.
        if (fullName.empty())
            return E_FAIL;
        // Whole-number form of "at least one and a half times as long". With 1000 characters
        // written, 1500 gives 3000 >= 3000 and writes now, while 1499 gives 2998 and waits unless
        // the last write is old enough.
        const bool grown = model.Length() * 2 >= writtenLength * 3;
        // The steady clock is used so that setting the system time neither holds a write back nor
        // forces one.
        const bool old = std::chrono::steady_clock::now() - writtenAt >= std::chrono::seconds(2);
        if (grown || old)
            return WriteTo(fullName);
        pending = true;
        return S_OK;
    }

    /// Carries out a write that a Save put off.
    HRESULT Flush() { return pending && !fullName.empty() ? WriteTo(fullName) : S_OK; }

    bool pending = false;
    long writtenLength = 0;
    std::chrono::steady_clock::time_point writtenAt;
};
using DocumentPtr = std::shared_ptr<DocumentState>;

// State shared by the application object and the Documents and Options objects it hands out; they
// hold it through SessionPtr. The documents list keeps open documents alive when the caller has
// dropped its own references to them.
struct WordSession
{
    bool spelling = true;
    bool grammar = true;
    bool visible = false;
    long windowState = wdWindowStateNormal;
    std::vector<DocumentPtr> documents;
    DocumentPtr pActive;
    int untitled = 0;
    std::string user;

    // Drops the session's references to a document. When it was the active one, the document added
    // last takes its place, not the one used before it: with A, B and C open and A active, closing
    // A makes C active. The caller must hold a reference of its own, since these may be the last
    // others.
    void Remove(const DocumentState* pDocument)
    {
        std::erase_if(documents,
                      [pDocument](const DocumentPtr& p) { return p.get() == pDocument; });
        if (pActive.get() == pDocument)
            pActive = documents.empty() ? nullptr : documents.back();
    }
};
using SessionPtr = std::shared_ptr<WordSession>;

// Name of the process's user from the password database, used as the author of new comments;
// "User" when there is no entry.
std::string WordUserName()
{
    if (const passwd* pEntry = getpwuid(getuid()); pEntry && pEntry->pw_name)
        return pEntry->pw_name;
    return "User";
}

// ---------------------------------------------------------------------------------------------

class WordRange;

Range* NewWordRange(const DocumentPtr& pDocument, long start, long end);

/// The members a range and the selection share; a range's span is fixed when it is made.
template <class I> class WordSpan : public WordObject<I>
{
public:
    explicit WordSpan(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}

    HRESULT STDMETHODCALLTYPE get_Start(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = SpanStart();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_End(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = SpanEnd();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(m_pDocument->model.Text(SpanStart(), SpanEnd()));
        return S_OK;
    }
    // Answers with the style's name as text, taken at the start of the span. A span over
    // paragraphs of several styles therefore reports the first one. The caller owns the string in
    // the variant.
    HRESULT STDMETHODCALLTYPE get_Style(VARIANT* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        VariantInit(pValue);
        pValue->vt = VT_BSTR;
        pValue->bstrVal =
            WordBstr(Utf16FromUtf8(word::StyleName(m_pDocument->model.StyleAt(SpanStart()))));
        return S_OK;
    }
    // The style is worked out first, so an argument that names no style leaves the paragraphs
    // untouched.
    HRESULT STDMETHODCALLTYPE put_Style(VARIANT* value) override
    {
        const int style = WordStyleArg(value);
        if (style == 0)
            return E_INVALIDARG;
        m_pDocument->model.SetStyle(SpanStart(), SpanEnd(), style);
        return S_OK;
    }
    // The members declared without a body here are defined further down, after the collection
    // classes they create, because those must be complete by then.
    HRESULT STDMETHODCALLTYPE get_InlineShapes(InlineShapes** ppResult) override;
    HRESULT STDMETHODCALLTYPE get_ListParagraphs(ListParagraphs** ppResult) override;
    HRESULT STDMETHODCALLTYPE get_ListFormat(ListFormat** ppResult) override;
    HRESULT STDMETHODCALLTYPE Select() override
    {
        // Needed because a collapsed range at a shape's anchor would otherwise still meet the
        // conditions of SelectedShape, and Copy would take the picture although text was selected.
        m_pDocument->selectedShape = 0;
        m_pDocument->anchor = SpanStart();
        m_pDocument->active = SpanEnd();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Bookmarks(Bookmarks** ppResult) override;
    HRESULT STDMETHODCALLTYPE get_Comments(Comments** ppResult) override;
    HRESULT STDMETHODCALLTYPE get_Fields(Fields** ppResult) override;
    HRESULT STDMETHODCALLTYPE get_Hyperlinks(Hyperlinks** ppResult) override;
    HRESULT STDMETHODCALLTYPE get_Tables(Tables** ppResult) override;
    HRESULT STDMETHODCALLTYPE Delete(VARIANT* Unit, VARIANT* Count, long* pDeleted) override;
    HRESULT STDMETHODCALLTYPE Copy() override;
    HRESULT STDMETHODCALLTYPE Cut() override;
    HRESULT STDMETHODCALLTYPE get_ShapeRange(ShapeRange** ppResult) override;

protected:
    // The two functions in which the derived classes differ: WordRange returns fixed numbers,
    // WordTrackedRange moves them along with edits, and WordSelection reads the document's current
    // selection. The span is half open, so the character at SpanEnd is not part of it. The shared
    // members go through these and keep no place of their own.
    virtual long SpanStart() const = 0;
    virtual long SpanEnd() const = 0;

    DocumentPtr m_pDocument;
};

class WordRange : public WordSpan<Range>
{
public:
    WordRange(DocumentPtr pDocument, long start, long end)
        : WordSpan(std::move(pDocument))
        , m_start(start)
        , m_end(end)
    {}

protected:
    long SpanStart() const override { return m_start; }
    long SpanEnd() const override { return m_end; }

private:
    long m_start;
    long m_end;
};

// Clamps start first and then end between start and the text's length, so a reversed pair becomes
// an empty range. In a text of 10 characters, 8 and 3 give [8, 8), and 12 and 20 give [10, 10).
Range* NewWordRange(const DocumentPtr& pDocument, long start, long end)
{
    const long length = pDocument->model.Length();
    start = std::clamp(start, 0L, length);
    return new WordRange(pDocument, start, std::clamp(end, start, length));
}

/// A range that follows the document's edits, as the paragraphs' ranges do.
class WordTrackedRange : public WordSpan<Range>
{
public:
    // The versions come from m_pDocument and not from the parameter, which is empty once the base
    // has taken it. Each end keeps a version of its own because each is brought up to date
    // separately, when it is asked for.
    WordTrackedRange(DocumentPtr pDocument, long start, long end)
        : WordSpan(std::move(pDocument))
        , m_start(start)
        , m_end(end)
        , m_startVersion(m_pDocument->model.Version())
        , m_endVersion(m_startVersion)
    {}

protected:
    long SpanStart() const override
    {
        // The followed place is stored, so that the next call has only the edits made since to go
        // through.
        m_start = m_pDocument->model.Follow(m_start, m_startVersion);
        return std::clamp(m_start, 0L, m_pDocument->model.Length());
    }
    long SpanEnd() const override
    {
        m_end = m_pDocument->model.Follow(m_end, m_endVersion);
        // The lower bound is SpanStart, which keeps the range from turning round: when its text
        // has been deleted it shrinks to an empty range.
        return std::clamp(m_end, SpanStart(), m_pDocument->model.Length());
    }

private:
    // Mutable because the const getters write the followed places back.
    mutable long m_start;
    mutable long m_end;
    mutable size_t m_startVersion;
    mutable size_t m_endVersion;
};

/// Text kept apart from the document's (a comment's, a field's code): a range that only reads.
class WordDetachedRange : public WordRange
{
public:
    // The base gets the span [0, 0), so Start and End answer 0 and Delete removes nothing from the
    // document. Reading the text is the one member that uses the string kept here.
    WordDetachedRange(DocumentPtr pDocument, std::u16string text)
        : WordRange(std::move(pDocument), 0, 0)
        , m_text(std::move(text))
    {}
    HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(m_text);
        return S_OK;
    }

private:
    std::u16string m_text;
};

/// Deletes [from, to) with the marks that lay wholly inside it; the number of characters gone.
long WordDeleteSpan(DocumentState& document, long from, long to)
{
    DocumentModel& model = document.model;
    // Both ends stop at EndOfText, so the last paragraph mark survives even when the span covers
    // the whole document. A reversed span becomes empty and returns 0.
    from = std::clamp(from, 0L, model.EndOfText());
    to = std::clamp(to, from, model.EndOfText());
    if (from == to)
        return 0;
    // A mark without length goes only when it lies strictly between the ends. Deleting [5, 10)
    // removes an empty bookmark at 7 but keeps one at 5 or at 10; a mark over [5, 10) goes, and
    // one over [8, 12) stays, because part of its text does.
    const auto inside = [from, to](const word::Mark& mark) {
        return mark.start == mark.end ? mark.start > from && mark.start < to
                                      : mark.start >= from && mark.end <= to;
    };
    // The marks are removed before the text, since the test compares them with places as they were
    // before the deletion.
    std::erase_if(model.bookmarks, inside);
    std::erase_if(model.comments, inside);
    std::erase_if(model.fields, inside);
    model.Erase(from, to);
    // The selection's places belong to the version just before the Erase, hence one less than the
    // current one. This counts on Erase raising the version by exactly one, so no other edit may
    // be put between the two. Each end gets its own version variable because it is followed
    // separately.
    size_t anchorVersion = model.Version() - 1, activeVersion = anchorVersion;
    document.anchor = model.Follow(document.anchor, anchorVersion);
    document.active = model.Follow(document.active, activeVersion);
    return to - from;
}

/// A picture's own size in points; its current one when the data says nothing.
void WordNaturalSize(const word::Picture& picture, float& width, float& height)
{
    // The negated comparisons catch NaN as well as zero and negative sizes. Falling back to the
    // current size means that the scale of such a picture reads as 100, and no caller divides by a
    // zero found in the data.
    if (!word::PictureSize(picture.data, width, height) || !(width > 0) || !(height > 0)) {
        width = picture.width;
        height = picture.height;
    }
}

// Settles who owns the memory: the system after a successful SetClipboardData, otherwise it is
// freed here. A null handle counts as a failure, so a caller can pass the result of an allocation
// straight in. The clipboard must be open.
bool WordPutClipboard(UINT format, HGLOBAL hData)
{
    if (!hData)
        return false;
    if (!SetClipboardData(format, hData)) {
        GlobalFree(hData);
        return false;
    }
    return true;
}

// Copies the terminating zero too, since the text formats of the clipboard end at one. The caller
// owns the block until WordPutClipboard takes it.
HGLOBAL WordGlobalText(const std::string& bytes)
{
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (!hData)
        return nullptr;
    std::memcpy(GlobalLock(hData), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(hData);
    return hData;
}

/// A device-independent bitmap of a picture file's image; null when it is no image.
HGLOBAL WordGlobalDib(const std::string& data)
{
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data.data()),
                                    static_cast<int>(data.size()));
    if (image.isNull())
        return nullptr;
    // A bitmap with a positive height stores its bottom row first, while QImage starts at the top,
    // so the image is turned upside down before its rows are copied. The conversion gives 4 bytes
    // a pixel, as biBitCount says.
    image = image.convertToFormat(QImage::Format_ARGB32).mirrored();
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = image.width();
    header.biHeight = image.height();
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // The width is widened before the multiplication, so a large image does not overflow an int.
    // An image of 100 by 50 pixels takes 20000 bytes after the header.
    const size_t bytes = static_cast<size_t>(image.width()) * image.height() * 4;
    header.biSizeImage = static_cast<DWORD>(bytes);
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, sizeof header + bytes);
    if (!hData)
        return nullptr;
    auto* pData = static_cast<unsigned char*>(GlobalLock(hData));
    std::memcpy(pData, &header, sizeof header);
    // Rows of 4-byte pixels are multiples of 4 bytes long, as the format asks, so they follow one
    // another without padding.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pData + sizeof header + static_cast<size_t>(y) * image.width() * 4,
                    image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    GlobalUnlock(hData);
    return hData;
}

/// Puts [from, to) on the clipboard as the word processor does.
HRESULT WordCopySpan(const DocumentModel& model, long from, long to)
{
    from = std::clamp(from, 0L, model.Length());
    to = std::clamp(to, from, model.Length());
    std::u16string text = model.Text(from, to);
    // The plain text differs from the document's: a paragraph mark becomes a line break of two
    // characters, and the placeholder of a picture is dropped. A paragraph "ab" with a picture
    // behind it is copied as "ab" and a line break.
    std::u16string lines;
    for (char16_t ch : text) {
        if (ch == u'\r')
            lines += u"\r\n";
        else if (ch != u'\uFFFC')
            lines += ch;
    }
    if (!OpenClipboard(nullptr))
        return E_FAIL;
    // Emptying removes the formats of earlier owners; without it old data would remain next to the
    // new. From here on the paths lead through CloseClipboard, since other programs cannot use the
    // clipboard while it is open.
    EmptyClipboard();
    bool ok = WordPutClipboard(RegisterClipboardFormatA("Rich Text Format"),
                               WordGlobalText(word::RtfText(model, from, to)))
              && WordPutClipboard(CF_TEXT, WordGlobalText(Utf8FromUtf16(lines)));
    // A span of exactly one picture is also offered as a bitmap, for programs that do not read
    // RTF. The call stands before "&& ok", so the bitmap is put there even when one of the text
    // formats failed; the result still reports that failure.
    if (to - from == 1 && model.cells[from].picture >= 0)
        ok = WordPutClipboard(CF_DIB, WordGlobalDib(model.pictures[model.cells[from].picture].data))
             && ok;
    CloseClipboard();
    return ok ? S_OK : E_FAIL;
}

/// Puts a floating shape's picture on the clipboard as copying it does: RTF and a bitmap.
HRESULT WordCopyShape(const DocumentModel& model, const word::ShapeMark& shape)
{
    // A shape refers to its picture by number, so the number is checked before it is used as an
    // index.
    if (shape.picture < 0 || shape.picture >= static_cast<int>(model.pictures.size()))
        return E_FAIL;
    // RtfText writes spans of a document, and a floating shape is not part of the text. A small
    // document is therefore made with the picture as its number 0 and one placeholder cell that
    // refers to it, and the span [0, 1) of that is written.
    DocumentModel alone;
    alone.pictures.push_back(model.pictures[static_cast<size_t>(shape.picture)]);
    Cell cell;
    cell.ch = u'\uFFFC';
    cell.picture = 0;
    alone.Insert(0, {cell});
    if (!OpenClipboard(nullptr))
        return E_FAIL;
    EmptyClipboard();
    bool ok = WordPutClipboard(RegisterClipboardFormatA("Rich Text Format"),
                               WordGlobalText(word::RtfText(alone, 0, 1)));
    // Tried even when the RTF could not be put on the clipboard, because the call comes before "&&
    // ok".
    ok = WordPutClipboard(CF_DIB, WordGlobalDib(alone.pictures.front().data)) && ok;
    CloseClipboard();
    return ok ? S_OK : E_FAIL;
}

/// The span of any of this module's ranges; false for anything else.
bool WordSpanOf(IUnknown* pObject, long& start, long& end)
{
    // When the object is null or no range, start and end keep the values they came with.
    // WordInlineShapes::Place and WordShapes::AddPicture fill them with the selection's place
    // beforehand and count on that.
    if (!pObject)
        return false;
    Range* pRange = nullptr;
    if (FAILED(pObject->QueryInterface(IID_WordRange, reinterpret_cast<void**>(&pRange))))
        return false;
    pRange->get_Start(&start);
    pRange->get_End(&end);
    pRange->Release();
    return true;
}

// ---------------------------------------------------------------------------------------------

class WordLinkFormat : public WordObject<LinkFormat>
{
public:
    HRESULT STDMETHODCALLTYPE BreakLink() override { return S_OK; }
};

// A picture in the text, known by the place of its placeholder cell. The place is brought up to
// date through At() whenever it is needed, so the object keeps to its picture while text before it
// is typed or deleted. Sizes are read from and written to the picture's entry in the model, so
// objects made for the same picture agree.
class WordInlineShape : public WordObject<InlineShape>
{
public:
    WordInlineShape(DocumentPtr pDocument, long at)
        : m_pDocument(std::move(pDocument))
        , m_at(at)
        , m_version(m_pDocument->model.Version())
    {}

    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        return WordHandOut(NewWordRange(m_pDocument, At(), At() + 1), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Width(float* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = Picture().width;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Width(float value) override
    {
        // Written as a negation so that NaN is refused together with zero and negative widths.
        if (!(value > 0))
            return E_INVALIDARG;
        Picture().width = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Height(float* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = Picture().height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Height(float value) override
    {
        if (!(value > 0))
            return E_INVALIDARG;
        Picture().height = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LinkFormat(LinkFormat** ppResult) override
    {
        // Pictures are always held in the document: there is no link to break.
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ClassType(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(Picture().classType));
        return S_OK;
    }
    // The class type decides: AddOLEObject insists on one, while a picture inserted by AddPicture
    // leaves it empty.
    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue =
            Picture().classType.empty() ? wdInlineShapePicture : wdInlineShapeEmbeddedOLEObject;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ScaleWidth(float* pValue) override
    {
        return GetScale(pValue, true);
    }
    HRESULT STDMETHODCALLTYPE put_ScaleWidth(float value) override { return PutScale(value, true); }
    HRESULT STDMETHODCALLTYPE get_ScaleHeight(float* pValue) override
    {
        return GetScale(pValue, false);
    }
    HRESULT STDMETHODCALLTYPE put_ScaleHeight(float value) override
    {
        return PutScale(value, false);
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        // When the picture has already been deleted through another object, At() can land on an
        // ordinary character. This check keeps that character from being removed in its place.
        if (m_pDocument->model.cells[At()].picture < 0)
            return E_FAIL;
        WordDeleteSpan(*m_pDocument, At(), At() + 1);
        return S_OK;
    }

private:
    word::Picture& Picture() const
    {
        return m_pDocument->model.pictures[m_pDocument->model.cells[At()].picture];
    }
    // The current size as a percentage of the picture's own: a width of 150 points with an own
    // width of 200 gives 75.
    HRESULT GetScale(float* pValue, bool width) const
    {
        if (!pValue)
            return E_POINTER;
        float naturalWidth = 0, naturalHeight = 0;
        WordNaturalSize(Picture(), naturalWidth, naturalHeight);
        *pValue = width ? Picture().width * 100.0F / naturalWidth
                        : Picture().height * 100.0F / naturalHeight;
        return S_OK;
    }
    // The scale applies to the picture's own size and not to the current one, so setting it twice
    // does not add up: with an own width of 200 in the data, 50 gives 100 points both times. The
    // other dimension stays as it is.
    HRESULT PutScale(float value, bool width)
    {
        if (!(value > 0))
            return E_INVALIDARG;
        float naturalWidth = 0, naturalHeight = 0;
        WordNaturalSize(Picture(), naturalWidth, naturalHeight);
        (width ? Picture().width : Picture().height) =
            (width ? naturalWidth : naturalHeight) * value / 100.0F;
        return S_OK;
    }

    /// The picture's place now: it follows the edits made around it.
    long At() const
    {
        // The clamp keeps the place a usable index when the text has become shorter than it was.
        // The result is stored together with the version it belongs to.
        m_at = std::clamp(m_pDocument->model.Follow(m_at, m_version, true), 0L,
                          m_pDocument->model.EndOfText());
        return m_at;
    }

    DocumentPtr m_pDocument;
    mutable long m_at;
    mutable size_t m_version;
};

// Appends to data and does not clear it, so callers pass an empty string. After a read error it
// may hold part of the file, and the result has to be checked before it is used.
bool WordReadFile(const std::string& path, std::string& data)
{
    FILE* pFile = fopen(path.c_str(), "rb");
    if (!pFile)
        return false;
    char buffer[65536];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pFile)) > 0)
        data.append(buffer, read);
    // fread gives 0 both at the end of the file and on an error; ferror tells the two apart, and
    // it must be asked before the file is closed.
    const bool ok = !ferror(pFile);
    fclose(pFile);
    return ok;
}

// The pictures whose placeholders lie in a fixed span. Count and Item look through the text again
// on each call, so pictures added to the span or removed from it show up. Collections taken from
// the selection also insert at the selection and move it along.
class WordInlineShapes : public WordObject<InlineShapes>
{
public:
    WordInlineShapes(DocumentPtr pDocument, long start, long end, bool insertAtSelection)
        : m_pDocument(std::move(pDocument))
        , m_start(start)
        , m_end(end)
        , m_atSelection(insertAtSelection)
    {}

    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Positions().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, InlineShape** ppResult) override
    {
        // Index counts from 1, so Item(1) is the first place found. The object gets the place in
        // the text and not the index, and so keeps to its picture when others are added before it.
        const std::vector<long> positions = Positions();
        if (Index < 1 || Index > static_cast<long>(positions.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordInlineShape(m_pDocument, positions[Index - 1]), ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddPicture(BSTR FileName, VARIANT*, VARIANT*, VARIANT* pRange,
                                         InlineShape** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        word::Picture picture;
        const std::string path = Utf8FromUtf16(WordWide(FileName));
        // Both steps must succeed before the document is touched. PictureSize also supplies the
        // initial width and height.
        if (!WordReadFile(path, picture.data)
            || !word::PictureSize(picture.data, picture.width, picture.height))
            return E_FAIL; // not found, or not a picture
        // The extension is kept in lower case with one spelling for JPEG: "photo.JPEG" gives
        // "jpg". A name without a dot is taken for "png".
        const size_t dot = path.rfind('.');
        picture.extension = dot == std::string::npos ? "png" : path.substr(dot + 1);
        std::transform(picture.extension.begin(), picture.extension.end(),
                       picture.extension.begin(), ::tolower);
        if (picture.extension == "jpeg")
            picture.extension = "jpg";
        return Place(std::move(picture), pRange, ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddOLEObject(VARIANT* ClassType, VARIANT* FileName,
                                           VARIANT* LinkToFile, VARIANT*,
                                           InlineShape** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        // The file is held in the document: a link would not travel with it.
        if (WordLong(LinkToFile, 0) != 0)
            return E_NOTIMPL;
        word::Picture object;
        object.classType = WordUtf8Arg(ClassType);
        const std::string path = WordUtf8Arg(FileName);
        // Both the class and the file are required, since an empty class type is how the rest of
        // the code recognises a plain picture.
        if (object.classType.empty() || path.empty())
            return E_INVALIDARG;
        if (!WordReadFile(path, object.data))
            return E_FAIL;
        // Looks for either kind of slash, so "C:\\data\\plan.xls" and "/data/plan.xls" both give
        // "plan.xls".
        const size_t slash = path.find_last_of("/\\");
        object.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
        object.extension = "bin";
        // Shown as its icon.
        object.width = 32;
        object.height = 32;
        return Place(std::move(object), nullptr, ppResult);
    }

private:
    // Inserts a picture as one placeholder cell. A usable range argument decides the place;
    // without one it is the selection's start for the selection's collection, and the start of the
    // span for the others.
    HRESULT Place(word::Picture picture, VARIANT* pRange, InlineShape** ppResult)
    {
        DocumentState& document = *m_pDocument;
        long at = document.SelStart();
        long start = at, end = at;
        if (!WordOmitted(pRange) && pRange->vt == VT_DISPATCH
            && WordSpanOf(pRange->pdispVal, start, end))
            at = start;
        else if (!m_atSelection)
            at = m_start;
        Cell cell;
        cell.ch = u'\uFFFC';
        // The number the picture will have is the list's size before it is added: with 3 pictures
        // there, the new one is number 3. The cell must therefore be filled in before the
        // push_back below.
        cell.picture = static_cast<int>(document.model.pictures.size());
        // The placeholder takes the format of the character it is put in front of; at the end of
        // the text there is none to take it from, so the default is used.
        cell.format =
            at < document.model.Length() ? document.model.cells[at].format : word::CharFormat{};
        document.model.pictures.push_back(std::move(picture));
        document.model.Insert(at, {cell});
        // Leaves the insertion point behind the picture, so that pictures added one after another
        // through the selection stand in that order. The object is made after the Insert, so it
        // starts from the version its place belongs to.
        if (m_atSelection)
            document.Place(at + 1);
        *ppResult = new WordInlineShape(m_pDocument, at);
        return S_OK;
    }

    std::vector<long> Positions() const
    {
        std::vector<long> positions;
        const DocumentModel& model = m_pDocument->model;
        // The span was fixed when the collection was made, while the text may have become shorter
        // since; the smaller bound keeps the index inside the cells.
        for (long at = m_start; at < std::min(m_end, model.Length()); ++at)
            if (model.cells[at].picture >= 0)
                positions.push_back(at);
        return positions;
    }

    DocumentPtr m_pDocument;
    long m_start;
    long m_end;
    bool m_atSelection;
};

// The type of the interface tells at compile time whether this is the selection, which is the case
// where new pictures go to the insertion point.
template <class I> HRESULT WordSpan<I>::get_InlineShapes(InlineShapes** ppResult)
{
    return WordHandOut(
        new WordInlineShapes(m_pDocument, SpanStart(), SpanEnd(), std::is_same_v<I, Selection>),
        ppResult);
}

// Floating shapes: objects hold a shape's id, so that they follow it through the edits and
// know when it has gone.
class WordShape : public WordObject<Shape>
{
public:
    WordShape(DocumentPtr pDocument, int id)
        : m_pDocument(std::move(pDocument))
        , m_id(id)
    {}

    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override
    {
        return Read(pValue, [](const word::ShapeMark&) { return long{msoPicture}; });
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        const word::ShapeMark* pShape = m_pDocument->model.FindShape(m_id);
        if (!pShape)
            return E_FAIL;
        *pValue = WordBstr(Utf16FromUtf8(pShape->name));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Left(float* pValue) override
    {
        return Read(pValue, [](const word::ShapeMark& shape) { return shape.left; });
    }
    HRESULT STDMETHODCALLTYPE get_Top(float* pValue) override
    {
        return Read(pValue, [](const word::ShapeMark& shape) { return shape.top; });
    }
    HRESULT STDMETHODCALLTYPE get_Width(float* pValue) override
    {
        return Read(pValue,
                    [this](const word::ShapeMark& shape) { return PictureOf(shape).width; });
    }
    HRESULT STDMETHODCALLTYPE get_Height(float* pValue) override
    {
        return Read(pValue,
                    [this](const word::ShapeMark& shape) { return PictureOf(shape).height; });
    }
    HRESULT STDMETHODCALLTYPE get_Anchor(Range** ppResult) override
    {
        const word::ShapeMark* pShape = m_pDocument->model.FindShape(m_id);
        if (!pShape)
            return E_FAIL;
        return WordHandOut(NewWordRange(m_pDocument, pShape->start, pShape->start + 1), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Select(VARIANT*) override
    {
        const word::ShapeMark* pShape = m_pDocument->model.FindShape(m_id);
        if (!pShape)
            return E_FAIL;
        // Sets up exactly what SelectedShape checks later: a collapsed selection at the shape's
        // anchor, the shape's id, and the version of the text at this moment. Copy on the
        // selection then takes the shape's picture.
        m_pDocument->anchor = m_pDocument->active = pShape->start;
        m_pDocument->selectedShape = m_id;
        m_pDocument->selectedVersion = m_pDocument->model.Version();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        // The picture stays in the list: other shapes and cells refer to pictures by number.
        const size_t before = m_pDocument->model.shapes.size();
        // A size that has not changed means the shape was gone already, which is reported as a
        // failure and not passed over.
        std::erase_if(m_pDocument->model.shapes,
                      [this](const word::ShapeMark& shape) { return shape.id == m_id; });
        return m_pDocument->model.shapes.size() < before ? S_OK : E_FAIL;
    }

private:
    const word::Picture& PictureOf(const word::ShapeMark& shape) const
    {
        // Static because the function returns a reference, which must outlive the call. It stands
        // in for a picture number outside the list.
        static const word::Picture kNone;
        const auto& pictures = m_pDocument->model.pictures;
        return shape.picture >= 0 && shape.picture < static_cast<int>(pictures.size())
                   ? pictures[static_cast<size_t>(shape.picture)]
                   : kNone;
    }
    // Shared path of the getters for plain values: checks the pointer, looks the shape up by id,
    // and lets the function given pick the value. The lookup happens on each call, so a shape
    // deleted meanwhile gives E_FAIL.
    template <class T, class F> HRESULT Read(T* pValue, F value) const
    {
        if (!pValue)
            return E_POINTER;
        const word::ShapeMark* pShape = m_pDocument->model.FindShape(m_id);
        if (!pShape)
            return E_FAIL;
        *pValue = value(*pShape);
        return S_OK;
    }

    DocumentPtr m_pDocument;
    int m_id;
};

/// The ids of the shapes anchored in [start, end), in the order of their anchors.
std::vector<int> WordShapesIn(const DocumentModel& model, long start, long end)
{
    std::vector<const word::ShapeMark*> found;
    for (const word::ShapeMark& shape : model.shapes)
        if (shape.start >= start && shape.start < end)
            found.push_back(&shape);
    // The stable sort leaves shapes with the same anchor in the order in which the model lists
    // them. The pointers are good only while the shape list is unchanged, which is why ids are
    // returned and not pointers.
    std::stable_sort(
        found.begin(), found.end(),
        [](const word::ShapeMark* a, const word::ShapeMark* b) { return a->start < b->start; });
    std::vector<int> ids;
    for (const word::ShapeMark* pShape : found)
        ids.push_back(pShape->id);
    return ids;
}

// A list of shape ids fixed when it is made. A shape deleted later still counts and keeps its
// index, so a loop that deletes by index is not thrown off; the object for it then fails when it
// is asked for anything.
class WordShapeRange : public WordObject<ShapeRange>
{
public:
    WordShapeRange(DocumentPtr pDocument, std::vector<int> ids)
        : m_pDocument(std::move(pDocument))
        , m_ids(std::move(ids))
    {}

    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(m_ids.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) override
    {
        const long index = WordLong(Index, 0);
        if (index < 1 || index > static_cast<long>(m_ids.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordShape(m_pDocument, m_ids[static_cast<size_t>(index - 1)]),
                           ppResult);
    }

private:
    DocumentPtr m_pDocument;
    std::vector<int> m_ids;
};

class WordShapes : public WordObject<Shapes>
{
public:
    explicit WordShapes(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}

    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(m_pDocument->model.shapes.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) override
    {
        // The index follows the order of the anchors in the text, not the order in which the
        // shapes were added. A shape added later but anchored earlier comes first and moves the
        // others up by one.
        const std::vector<int> ids =
            WordShapesIn(m_pDocument->model, 0, m_pDocument->model.Length());
        const long index = WordLong(Index, 0);
        if (index < 1 || index > static_cast<long>(ids.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordShape(m_pDocument, ids[static_cast<size_t>(index - 1)]),
                           ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddPicture(BSTR FileName, VARIANT*, VARIANT*, VARIANT* Left,
                                         VARIANT* Top, VARIANT* Width, VARIANT* Height,
                                         VARIANT* Anchor, Shape** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        DocumentModel& model = m_pDocument->model;
        word::Picture picture;
        const std::string path = Utf8FromUtf16(WordWide(FileName));
        if (!WordReadFile(path, picture.data)
            || !word::PictureSize(picture.data, picture.width, picture.height))
            return E_FAIL; // not found, or not a picture
        const size_t dot = path.rfind('.');
        picture.extension = dot == std::string::npos ? "png" : path.substr(dot + 1);
        std::transform(picture.extension.begin(), picture.extension.end(),
                       picture.extension.begin(), ::tolower);
        if (picture.extension == "jpeg")
            picture.extension = "jpg";
        // A given width or height replaces the picture's own, each by itself: giving just the
        // width leaves the height as the file has it, so the proportions change.
        picture.width = WordFloat(Width, picture.width);
        picture.height = WordFloat(Height, picture.height);
        // Catches a zero or negative size given by the caller. The model is still unchanged at
        // this point.
        if (!(picture.width > 0) || !(picture.height > 0))
            return E_INVALIDARG;
        // The selection's start is the default; an anchor that is no range leaves it standing.
        long start = m_pDocument->SelStart(), end = start;
        if (!WordOmitted(Anchor) && Anchor->vt == VT_DISPATCH)
            WordSpanOf(Anchor->pdispVal, start, end);
        word::ShapeMark shape;
        shape.id = model.nextShape++;
        // The shape is tied to the start of the paragraph in which the anchor lies: an anchor at
        // 47 in a paragraph that begins at 40 gives 40. The place is clamped first, so that it
        // lies in a paragraph.
        shape.start = shape.end = model.ParagraphStart(std::clamp(start, 0L, model.EndOfText()));
        // As for inline pictures, the number is the list's size before the picture is added, so
        // this line has to stay before the push_back.
        shape.picture = static_cast<int>(model.pictures.size());
        shape.left = WordFloat(Left, 0);
        shape.top = WordFloat(Top, 0);
        shape.name = "Picture " + std::to_string(shape.id);
        model.pictures.push_back(std::move(picture));
        model.shapes.push_back(shape);
        *ppResult = new WordShape(m_pDocument, shape.id);
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
};

// The ids are collected now, for the span as it is at this moment; later edits do not change which
// shapes the result holds.
template <class I> HRESULT WordSpan<I>::get_ShapeRange(ShapeRange** ppResult)
{
    return WordHandOut(
        new WordShapeRange(m_pDocument, WordShapesIn(m_pDocument->model, SpanStart(), SpanEnd())),
        ppResult);
}

// Lists: a paragraph's list number; applying the list's template again without continuing it
// gives the paragraphs from there on a list of their own, so their numbering starts afresh.
class WordListTemplate : public WordObject<ListTemplate>
{
public:
    // Holds nothing but the list's number, which ApplyListTemplate compares with those of the
    // paragraphs.
    explicit WordListTemplate(int list)
        : m_list(list)
    {}
    int GetList() const { return m_list; }

private:
    int m_list;
};

// One paragraph, known by its start, which follows edits. Its style, indent and list number are
// not kept here but on the cell of its paragraph mark, which Mark() finds for the members that
// read or change them.
class WordParagraph : public WordObject<Paragraph>
{
public:
    WordParagraph(DocumentPtr pDocument, long start)
        : m_pDocument(std::move(pDocument))
        , m_start(start)
        , m_version(m_pDocument->model.Version())
    {}
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        const long start = Start();
        // The range takes in the paragraph mark, hence the + 1, so deleting it joins nothing to
        // the next paragraph. It is a tracked range and stays with the paragraph through later
        // edits.
        return WordHandOut(
            new WordTrackedRange(m_pDocument, start, m_pDocument->model.ParagraphEnd(start) + 1),
            ppResult);
    }
    HRESULT STDMETHODCALLTYPE put_LeftIndent(float value) override
    {
        // Points are turned into twentieths of a point and rounded: 36 points give 720, and
        // get_LeftIndent divides by 20 again.
        m_pDocument->model.cells[Mark()].leftIndentTwips =
            static_cast<int>(std::lround(value * 20));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LeftIndent(float* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<float>(m_pDocument->model.cells[Mark()].leftIndentTwips) / 20.0F;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Style(Style** ppResult) override;
    HRESULT STDMETHODCALLTYPE Next(long Count, Paragraph** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        const DocumentModel& model = m_pDocument->model;
        long at = Start();
        // A count below 1 is taken as 1.
        for (long i = 0; i < std::max(Count, 1L); ++i) {
            const long mark = model.ParagraphEnd(at);
            // The mark at EndOfText ends the last paragraph. Stepping past it is no error: the
            // call succeeds and leaves the result null, which is how a caller's loop over the
            // paragraphs ends.
            if (mark >= model.EndOfText())
                return S_OK; // none after the last
            at = mark + 1;
        }
        *ppResult = new WordParagraph(m_pDocument, at);
        return S_OK;
    }

private:
    long Start() const
    {
        m_start = std::clamp(m_pDocument->model.Follow(m_start, m_version), 0L,
                             m_pDocument->model.EndOfText());
        return m_start;
    }
    // The index of the paragraph mark, whose cell carries the paragraph's properties. It is worked
    // out each time, since typing in the paragraph moves the mark.
    long Mark() const { return m_pDocument->model.ParagraphEnd(Start()); }

    DocumentPtr m_pDocument;
    mutable long m_start;
    mutable size_t m_version;
};

class WordParagraphs : public WordObject<Paragraphs>
{
public:
    explicit WordParagraphs(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        // Each paragraph ends with one mark, so counting the marks counts the paragraphs, an empty
        // one included.
        const DocumentModel& model = m_pDocument->model;
        *pValue =
            static_cast<long>(std::count_if(model.cells.begin(), model.cells.end(),
                                            [](const Cell& cell) { return cell.ch == u'\r'; }));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Paragraph** ppResult) override
    {
        const DocumentModel& model = m_pDocument->model;
        // Walks from the start of the text on each call, so the cost grows with the index; going
        // on with Paragraph.Next is cheaper in a long document. For "ab" and "c" with their marks,
        // Item(2) steps from 0 to the mark at 2 and lands on 3. Item(3) would land on 5, past
        // EndOfText at 4, and is refused.
        long at = 0;
        for (long i = 1; i < Index && at <= model.EndOfText(); ++i)
            at = model.ParagraphEnd(at) + 1;
        if (Index < 1 || at > model.EndOfText())
            return DISP_E_BADINDEX;
        return WordHandOut(new WordParagraph(m_pDocument, at), ppResult);
    }

private:
    DocumentPtr m_pDocument;
};

std::vector<std::pair<long, long>> WordListParagraphsIn(const DocumentModel& model, long start,
                                                        long end)
{
    std::vector<std::pair<long, long>> found;
    // Begins with the whole paragraph that holds start, even when start lies in its middle. For
    // each numbered paragraph the result has its start and the place of its mark; a list number of
    // 0 means it is in no list.
    for (long at = model.ParagraphStart(start); at < model.Length();) {
        const long mark = model.ParagraphEnd(at);
        if (model.cells[mark].list != 0)
            found.emplace_back(at, mark);
        // An empty span still looks at its own paragraph: with start and end both 5 in a paragraph
        // whose mark is at 9, that paragraph is examined first, and then 10 >= 6 ends the loop.
        if (mark + 1 >= std::max(end, start + 1) || mark >= model.EndOfText())
            break;
        at = mark + 1;
    }
    return found;
}

// The paragraphs are collected once, when the object is made, and their starts are fixed from then
// on. After an edit that moves text, a new collection has to be taken.
class WordListParagraphs : public WordObject<ListParagraphs>
{
public:
    WordListParagraphs(DocumentPtr pDocument, long start, long end)
        : m_pDocument(std::move(pDocument))
        , m_found(WordListParagraphsIn(m_pDocument->model, start, end))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(m_found.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Paragraph** ppResult) override
    {
        if (Index < 1 || Index > static_cast<long>(m_found.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordParagraph(m_pDocument, m_found[Index - 1].first), ppResult);
    }

private:
    DocumentPtr m_pDocument;
    std::vector<std::pair<long, long>> m_found;
};

// The list membership of the paragraph in which the range starts. The place of its mark is taken
// once in the constructor, so the object is meant for use before the text around it changes.
class WordListFormat : public WordObject<ListFormat>
{
public:
    WordListFormat(DocumentPtr pDocument, long start)
        : m_pDocument(std::move(pDocument))
        , m_mark(m_pDocument->model.ParagraphEnd(start))
    {}
    HRESULT STDMETHODCALLTYPE get_ListTemplate(ListTemplate** ppResult) override
    {
        const int list = m_pDocument->model.cells[m_mark].list;
        if (!ppResult)
            return E_POINTER;
        *ppResult = list ? new WordListTemplate(list) : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ApplyListTemplate(ListTemplate* pTemplate,
                                                VARIANT* ContinuePreviousList, VARIANT*) override
    {
        if (!pTemplate)
            return E_INVALIDARG;
        // The cast counts on the template being one that get_ListTemplate handed out.
        const int list = static_cast<WordListTemplate*>(pTemplate)->GetList();
        // To continue the previous list means to keep the number the paragraphs already have, so
        // there is nothing to change.
        if (WordLong(ContinuePreviousList, 0) != 0)
            return S_OK;
        DocumentModel& model = m_pDocument->model;
        const int fresh = model.nextList++;
        // The paragraphs of the list from here to where it stops.
        for (long at = m_mark; at < model.Length(); ++at) {
            // Only paragraph marks carry a list number; other cells are passed over. With marks in
            // lists 2, 2, 2, 0 and 2, and 7 as the fresh number, applying the template at the
            // second gives 2, 7, 7, 0 and 2: the first mark of a different list ends the run.
            if (model.cells[at].ch != u'\r')
                continue;
            if (model.cells[at].list != list)
                break;
            model.cells[at].list = fresh;
        }
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    long m_mark;
};

template <class I> HRESULT WordSpan<I>::get_ListParagraphs(ListParagraphs** ppResult)
{
    return WordHandOut(new WordListParagraphs(m_pDocument, SpanStart(), SpanEnd()), ppResult);
}

template <class I> HRESULT WordSpan<I>::get_ListFormat(ListFormat** ppResult)
{
    return WordHandOut(new WordListFormat(m_pDocument, SpanStart()), ppResult);
}

// ---------------------------------------------------------------------------------------------

class WordFont : public WordObject<_Font>
{
public:
    // A copy of a character format, independent of the text it came from. Code reads it through
    // get_Font, keeps it, and gives it back through put_Font later, after the selection's format
    // has changed in between.
    explicit WordFont(word::CharFormat format)
        : m_format(std::move(format))
    {}
    HRESULT STDMETHODCALLTYPE get_Duplicate(_Font** ppResult) override
    {
        return WordHandOut(new WordFont(m_format), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Bold(long* pValue) override
    {
        // Automation's value for true is -1, not 1.
        if (!pValue)
            return E_POINTER;
        *pValue = m_format.bold ? -1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Size(float* pValue) override
    {
        // Sizes are stored in half points so that 10.5 stays a whole number: 21 reads as 10.5.
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<float>(m_format.halfPoints) / 2.0F;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(m_format.font));
        return S_OK;
    }
    const word::CharFormat& Format() const { return m_format; }

private:
    word::CharFormat m_format;
};

/// A comment, known by its place and text: the collection's order may change under it.
class WordComment : public WordObject<Comment>
{
public:
    WordComment(DocumentPtr pDocument, word::CommentMark mark)
        : m_pDocument(std::move(pDocument))
        , m_mark(std::move(mark))
    {}
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        return WordHandOut(new WordDetachedRange(m_pDocument, Utf16FromUtf8(m_mark.text)),
                           ppResult);
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        auto& comments = m_pDocument->model.comments;
        // The three values together identify the comment. If an edit has moved it since this
        // object was made, nothing matches and the call fails, so that no other comment is deleted
        // by mistake.
        const auto found = std::find_if(comments.begin(), comments.end(), [this](const auto& c) {
            return c.start == m_mark.start && c.end == m_mark.end && c.text == m_mark.text;
        });
        if (found == comments.end())
            return E_FAIL;
        comments.erase(found);
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    word::CommentMark m_mark;
};

class WordComments : public WordObject<Comments>
{
public:
    /// A span of [0, -1) stands for the whole document.
    explicit WordComments(DocumentPtr pDocument, long start = 0, long end = -1)
        : m_pDocument(std::move(pDocument))
        , m_start(start)
        , m_end(end)
    {}
    HRESULT STDMETHODCALLTYPE Add(Range* pRange, VARIANT* Text, IDispatch** ppResult) override
    {
        long start = 0, end = 0;
        // The place comes from the range's span, and anything that is no range is refused. The new
        // comment itself is not handed back: the result is set to null and the call succeeds.
        if (!WordSpanOf(pRange, start, end))
            return E_INVALIDARG;
        word::CommentMark comment;
        comment.start = start;
        comment.end = end;
        comment.text = WordUtf8Arg(Text);
        comment.author = m_pDocument->pSession ? m_pDocument->pSession->user : std::string();
        m_pDocument->model.comments.push_back(comment);
        if (ppResult)
            *ppResult = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Found().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Comment** ppResult) override
    {
        const std::vector<word::CommentMark> found = Found();
        if (Index < 1 || Index > static_cast<long>(found.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordComment(m_pDocument, found[Index - 1]), ppResult);
    }

private:
    std::vector<word::CommentMark> Found() const
    {
        std::vector<word::CommentMark> found;
        // A comment belongs to the span in which it starts, wherever it ends. The stable sort
        // keeps comments at the same place in the order in which they were added to the list.
        for (const word::CommentMark& mark : m_pDocument->model.comments)
            if (m_end < 0 || (mark.start >= m_start && mark.start < m_end))
                found.push_back(mark);
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.start < b.start; });
        return found;
    }

    DocumentPtr m_pDocument;
    long m_start;
    long m_end;
};

/// A field, known by its place in the text.
class WordField : public WordObject<Field>
{
public:
    WordField(DocumentPtr pDocument, word::FieldMark mark)
        : m_pDocument(std::move(pDocument))
        , m_mark(std::move(mark))
    {}
    // Cross-references and tables of authorities have types of their own; the other kinds, a table
    // of figures among them, report as a table of contents.
    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = m_mark.kind == word::FieldMark::kRef   ? wdFieldRef
                  : m_mark.kind == word::FieldMark::kToa ? wdFieldTOA
                                                         : wdFieldTOC;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Code(Range** ppResult) override
    {
        // The code of a cross-reference or a table of contents is put together from the field's
        // values: a lower level of 3 gives TOC \\o "1-3". For the other kinds the code kept with
        // the field is returned.
        const std::string code = m_mark.kind == word::FieldMark::kRef
                                     ? " REF " + m_mark.target + " \\h "
                                 : m_mark.kind == word::FieldMark::kToc
                                     ? " TOC \\o \"1-" + std::to_string(m_mark.lowerLevel) + "\" "
                                     : m_mark.code;
        return WordHandOut(new WordDetachedRange(m_pDocument, Utf16FromUtf8(code)), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        DocumentModel& model = m_pDocument->model;
        const auto found = std::find_if(model.fields.begin(), model.fields.end(), [this](auto& f) {
            return f.start == m_mark.start && f.end == m_mark.end && f.kind == m_mark.kind
                   && f.target == m_mark.target;
        });
        if (found == model.fields.end())
            return E_FAIL;
        // The mark is taken out before the text for two reasons: WordDeleteSpan erases from the
        // same list, which would make the found position invalid, and it would not remove a field
        // without text, which has no inside.
        model.fields.erase(found);
        WordDeleteSpan(*m_pDocument, m_mark.start, m_mark.end);
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    word::FieldMark m_mark;
};

class WordFields : public WordObject<Fields>
{
public:
    WordFields(DocumentPtr pDocument, long start, long end)
        : m_pDocument(std::move(pDocument))
        , m_start(start)
        , m_end(end)
    {}
    // Rebuilds the text of the fields in the span and then puts the selection right, since the
    // text may now be longer or shorter. A selection over the whole text is stretched to the new
    // length; otherwise its ends are just kept within the text.
    HRESULT STDMETHODCALLTYPE Update(long* pFailed) override
    {
        DocumentState& document = *m_pDocument;
        // One less than the length is enough, so a span that leaves out the last paragraph mark
        // still counts as the whole text: in 100 characters, [0, 99) does.
        const bool whole = m_start == 0 && m_end >= document.model.Length() - 1;
        const long before = document.model.Length();
        const long failed = document.model.UpdateFields(m_start, m_end);
        // The selection over the whole text grows and shrinks with it.
        if (whole && document.SelEnd() >= before - 1) {
            document.anchor = 0;
            document.active = document.model.Length();
        } else {
            document.anchor = std::min(document.anchor, document.model.Length());
            document.active = std::min(document.active, document.model.Length());
        }
        if (pFailed)
            *pFailed = failed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(std::count_if(
            m_pDocument->model.fields.begin(), m_pDocument->model.fields.end(),
            [this](const word::FieldMark& f) { return f.start >= m_start && f.end <= m_end; }));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Field** ppResult) override
    {
        std::vector<word::FieldMark> found;
        for (const word::FieldMark& f : m_pDocument->model.fields)
            if (f.start >= m_start && f.end <= m_end)
                found.push_back(f);
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.start < b.start; });
        if (Index < 1 || Index > static_cast<long>(found.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordField(m_pDocument, found[Index - 1]), ppResult);
    }

private:
    DocumentPtr m_pDocument;
    long m_start;
    long m_end;
};

// ---------------------------------------------------------------------------------------------

class WordSelection : public WordSpan<Selection>
{
public:
    // The selection of one document. Its place is in DocumentState, shared with the ranges that
    // select; what this object adds is the format for the text typed next, which is why
    // WordApplication keeps one such object for each document.
    explicit WordSelection(DocumentPtr pDocument)
        : WordSpan(std::move(pDocument))
    {}

    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        return WordHandOut(NewWordRange(m_pDocument, SpanStart(), SpanEnd()), ppResult);
    }
    HRESULT STDMETHODCALLTYPE TypeText(BSTR Text) override
    {
        Type(WordWide(Text));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TypeParagraph() override
    {
        Type(u"\r");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertBreak(VARIANT* Type) override
    {
        // Page breaks are the one kind handled. The argument hides the member function of the same
        // name, hence the this-> in the call that follows.
        if (WordLong(Type, wdPageBreak) != wdPageBreak)
            return E_INVALIDARG;
        // The page break stands at the end of its paragraph; typing goes on in a new one.
        this->Type(u"\f\r");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Comments(Comments** ppResult) override
    {
        // Hides the version of WordSpan: comments asked for through the selection are those of the
        // whole document, not of the selected span.
        return WordHandOut(new WordComments(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Fields(Fields** ppResult) override
    {
        return WordHandOut(new WordFields(m_pDocument, SpanStart(), SpanEnd()), ppResult);
    }
    HRESULT STDMETHODCALLTYPE MoveLeft(VARIANT* Unit, VARIANT* Count, VARIANT* Extend,
                                       long* pMoved) override
    {
        // Moving left is moving right by the negated count, so one function does both, and a
        // negative count given here moves right.
        return Move(WordLong(Unit, wdCharacter), -WordLong(Count, 1), WordLong(Extend, wdMove),
                    pMoved);
    }
    HRESULT STDMETHODCALLTYPE MoveRight(VARIANT* Unit, VARIANT* Count, VARIANT* Extend,
                                        long* pMoved) override
    {
        return Move(WordLong(Unit, wdCharacter), WordLong(Count, 1), WordLong(Extend, wdMove),
                    pMoved);
    }
    HRESULT STDMETHODCALLTYPE MoveUp(VARIANT* Unit, VARIANT* Count, VARIANT* Extend,
                                     long* pMoved) override
    {
        // Without a page layout a line is a paragraph.
        const long unit = WordLong(Unit, wdLine) == wdCharacter ? wdCharacter : wdParagraph;
        // Without a unit the move is by lines, and everything but the character unit is treated as
        // a paragraph.
        return Move(unit, -WordLong(Count, 1), WordLong(Extend, wdMove), pMoved);
    }
    HRESULT STDMETHODCALLTYPE MoveEnd(VARIANT* Unit, VARIANT* Count, long* pMoved) override
    {
        DocumentState& document = *m_pDocument;
        const long unit = WordLong(Unit, wdCharacter);
        const long count = WordLong(Count, 1);
        const long before = document.SelEnd();
        long end = before;
        // A move to the end of the story includes the last paragraph mark. By paragraphs the end
        // goes just behind a mark for each count, and a count of 0 or less leaves it where it is;
        // by characters the count may be negative.
        if (unit == wdStory)
            end = document.model.Length();
        else if (unit == wdParagraph || unit == wdLine)
            for (long i = 0; i < count && end < document.model.Length(); ++i)
                end = document.model.ParagraphEnd(end) + 1;
        else
            end = std::clamp(end + count, 0L, document.model.Length());
        // The anchor is set before active, because SelStart reads both: the other way round a
        // selection made backwards would lose its start. The end cannot pass the start, so [5, 8)
        // moved by -10 characters becomes an empty selection at 5.
        document.anchor = document.SelStart();
        document.active = std::max(end, document.anchor);
        if (pMoved)
            *pMoved = end != before ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndKey(VARIANT* Unit, VARIANT* Extend, long* pMoved) override
    {
        DocumentState& document = *m_pDocument;
        const long unit = WordLong(Unit, wdLine);
        const long before = document.active;
        // A line is taken as a paragraph here too. The target is the place before the paragraph
        // mark, so text typed next still belongs to this paragraph.
        const long target = unit == wdStory ? document.model.EndOfText()
                                            : document.model.ParagraphEnd(document.active);
        Go(target, WordLong(Extend, wdMove) == wdExtend);
        if (pMoved)
            *pMoved = document.active != before ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HomeKey(VARIANT* Unit, VARIANT* Extend, long* pMoved) override
    {
        DocumentState& document = *m_pDocument;
        const long unit = WordLong(Unit, wdLine);
        const long before = document.active;
        // Without extending, Go moves both ends to the target; with it, the anchor stays and the
        // text between is selected. The moved result is a yes or no, not a number of characters.
        Go(unit == wdStory ? 0 : document.model.ParagraphStart(document.active),
           WordLong(Extend, wdMove) == wdExtend);
        if (pMoved)
            *pMoved = document.active != before ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Collapse(VARIANT* Direction) override
    {
        // Collapsed past the last paragraph mark, the selection stands before it, where typing
        // and inserting go.
        m_pDocument->Place(WordLong(Direction, wdCollapseStart) == wdCollapseEnd ? SpanEnd()
                                                                                 : SpanStart());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GoTo(VARIANT* What, VARIANT*, VARIANT*, VARIANT* Name,
                                   Range** ppResult) override
    {
        if (WordLong(What, 0) != wdGoToBookmark)
            return E_INVALIDARG;
        // The bookmark is looked up by name, and its whole span becomes the selection, so typing
        // afterwards replaces the marked text. A bookmark without length just places the insertion
        // point.
        const word::BookmarkMark* pMark = m_pDocument->model.FindBookmark(WordUtf8Arg(Name));
        if (!pMark)
            return E_FAIL;
        m_pDocument->anchor = pMark->start;
        m_pDocument->active = pMark->end;
        return WordHandOut(NewWordRange(m_pDocument, pMark->start, pMark->end), ppResult);
    }
    HRESULT STDMETHODCALLTYPE WholeStory() override
    {
        m_pDocument->anchor = 0;
        // Takes in the last paragraph mark, unlike Place. WordFields::Update recognises a
        // selection that reaches this far and keeps it over the whole text.
        m_pDocument->active = m_pDocument->model.Length();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_LanguageID(long value) override
    {
        DocumentModel& model = m_pDocument->model;
        for (long at = SpanStart(); at < std::min(SpanEnd(), model.Length()); ++at)
            model.cells[at].format.language = static_cast<int>(value);
        // Kept for text typed later as well, so setting the language works on an empty selection,
        // where the loop changes nothing.
        m_typing.language = static_cast<int>(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Font(_Font** ppResult) override
    {
        const DocumentModel& model = m_pDocument->model;
        // Keeps the index valid when the selection starts behind the last mark. An insertion point
        // reports the format for typing, a selection that of its first character.
        const long at = std::min(SpanStart(), model.EndOfText());
        return WordHandOut(
            new WordFont(SpanStart() == SpanEnd() ? m_typing : model.cells[at].format), ppResult);
    }
    HRESULT STDMETHODCALLTYPE put_Font(_Font* pFont) override
    {
        if (!pFont)
            return E_INVALIDARG;
        // The cast counts on a font object made by this module, such as one from get_Font.
        const word::CharFormat format = static_cast<WordFont*>(pFont)->Format();
        DocumentModel& model = m_pDocument->model;
        // Paragraph marks keep their format, and the selected characters take the new one whole,
        // not just the values that differ. The typing format changes in every case, so on an
        // insertion point this sets how the next text looks.
        for (long at = SpanStart(); at < std::min(SpanEnd(), model.Length()); ++at)
            if (model.cells[at].ch != u'\r')
                model.cells[at].format = format;
        m_typing = format;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertFile(BSTR FileName, VARIANT*, VARIANT*, VARIANT*,
                                         VARIANT*) override
    {
        std::vector<Cell> cells;
        std::string error;
        // The file is read before Clear, so one that cannot be read leaves the selected text in
        // place.
        if (!word::ReadRtfCells(Utf8FromUtf16(WordWide(FileName)), m_pDocument->model, cells,
                                error))
            return E_FAIL;
        const long at = Clear();
        // The file's last paragraph joins the one it is inserted into.
        if (!cells.empty() && cells.back().ch == u'\r')
            cells.pop_back();
        // The cells go in as they were read, with their own formats, and not through Insert, which
        // would give them the typing format. The insertion point ends up behind them.
        m_pDocument->model.Insert(at, cells);
        m_pDocument->Place(at + static_cast<long>(cells.size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertCrossReference(VARIANT* ReferenceType, long, VARIANT* Item,
                                                   VARIANT*, VARIANT*) override
    {
        if (WordLong(ReferenceType, 0) != wdRefTypeBookmark)
            return E_INVALIDARG;
        const std::string target = WordUtf8Arg(Item);
        const word::BookmarkMark* pMark = m_pDocument->model.FindBookmark(target);
        if (!pMark)
            return E_FAIL;
        // The text is copied before Clear, which may delete the very text the bookmark covers. The
        // reference shows this copy until the fields are updated.
        const std::u16string text = m_pDocument->model.Text(pMark->start, pMark->end);
        const long at = Clear();
        word::FieldMark field;
        field.kind = word::FieldMark::kRef;
        field.target = pMark->name;
        field.start = field.end = at;
        Insert(at, text);
        field.end = at + static_cast<long>(text.size());
        // The mark is added after its text is in place, so the insertion cannot shift it.
        m_pDocument->model.fields.push_back(field);
        return S_OK;
    }

    void SetTyping(const word::CharFormat& format) { m_typing = format; }

protected:
    // Reads the shared selection on each call, so a member of the base class sees where the
    // selection is now, whichever object moved it.
    long SpanStart() const override { return m_pDocument->SelStart(); }
    long SpanEnd() const override { return m_pDocument->SelEnd(); }

private:
    /// Removes the selected text, as typing over it does; where typing goes.
    long Clear()
    {
        DocumentState& document = *m_pDocument;
        const long start = document.SelStart();
        // Stops before the last paragraph mark: typing after WholeStory replaces the text but
        // leaves the document its closing mark. An empty selection erases nothing, and the
        // returned place is simply where it stood.
        const long end = std::min(document.SelEnd(), document.model.EndOfText());
        if (end > start)
            document.model.Erase(start, end);
        document.Place(start);
        return start;
    }

    void Insert(long at, const std::u16string& text)
    {
        DocumentModel& model = m_pDocument->model;
        std::vector<Cell> cells;
        // The mark of the paragraph that receives the text, found before anything is inserted. New
        // paragraph marks copy its style, indent and list, so splitting a paragraph leaves both
        // halves alike.
        const long mark = model.ParagraphEnd(at);
        const int style = model.cells[mark].style;
        const bool atParagraphEnd = at == mark;
        int nextStyle = style;
        for (size_t i = 0; i < text.size(); ++i) {
            char16_t ch = text[i];
            // A line break of two characters makes one paragraph, as does a lone one of either
            // kind: the carriage return has already given the mark, so the line feed after it is
            // skipped.
            if (ch == u'\n' && i > 0 && text[i - 1] == u'\r')
                continue;
            Cell cell;
            cell.ch = ch == u'\n' ? u'\r' : ch;
            cell.format = m_typing;
            if (cell.ch == u'\r') {
                // A mark does not take the typing format, so bold typing does not make the
                // paragraph marks bold.
                cell.format = word::CharFormat{};
                cell.style = style;
                cell.leftIndentTwips = model.cells[mark].leftIndentTwips;
                cell.list = model.cells[mark].list;
                // A paragraph typed after a heading or title is body text.
                if (atParagraphEnd
                    && (word::HeadingLevel(style) > 0 || style == wdStyleTitle
                        || (style <= wdStyleTOC1 && style >= wdStyleTOC9)))
                    nextStyle = wdStyleNormal;
            }
            cells.push_back(cell);
        }
        model.Insert(at, cells);
        // The paragraph's old mark now stands behind the inserted cells and ends the new
        // paragraph. In a heading "Intro" with its mark at 5, typing a paragraph at 5 puts a mark
        // with the heading's style there; the old one moves to 6 and becomes normal text. In the
        // middle of a heading both parts stay headings.
        if (nextStyle != style)
            model.cells[model.ParagraphEnd(at + static_cast<long>(cells.size()))].style = nextStyle;
    }

    void Type(const std::u16string& text)
    {
        const long at = Clear();
        // Taken after Clear, so the deleted text does not count. The insertion point moves by the
        // real growth of the text and not by the size of the argument, because Insert drops line
        // feeds: "a", a two-character break and "b" are 4 characters but add 3.
        const long before = m_pDocument->model.Length();
        Insert(at, text);
        m_pDocument->Place(at + (m_pDocument->model.Length() - before));
    }

    void Go(long target, bool extend)
    {
        // Length is allowed as a target, so an extended selection can take in the last paragraph
        // mark; Place would not permit that.
        m_pDocument->active = std::clamp(target, 0L, m_pDocument->model.Length());
        if (!extend)
            m_pDocument->anchor = m_pDocument->active;
    }

    HRESULT Move(long unit, long count, long extend, long* pMoved)
    {
        DocumentState& document = *m_pDocument;
        const DocumentModel& model = document.model;
        long moved = 0;
        long at = document.active;
        // Collapsing uses up one unit of the count. From a selection over [3, 7), moving right by
        // 1 puts the insertion point at 7 and reports 1; moving by 2 goes on to 8 and reports 2.
        if (extend != wdExtend && document.anchor != document.active && count != 0) {
            // Moving without extending first collapses the selection toward the move.
            at = count > 0 ? document.SelEnd() : document.SelStart();
            count += count > 0 ? -1 : 1;
            moved = 1;
        }
        // Steps one unit at a time so that the number of units really moved can be reported: the
        // loop ends early when a step gets no further at either end of the text.
        for (; count != 0; count += count > 0 ? -1 : 1) {
            long next = at;
            if (unit == wdParagraph || unit == wdLine)
                next = count > 0 ? std::min(model.ParagraphEnd(at) + 1, model.EndOfText())
                                 : model.ParagraphStart(at > 0 ? at - 1 : 0);
            else
                next = std::clamp(at + (count > 0 ? 1 : -1), 0L, model.EndOfText());
            if (next == at)
                break;
            at = next;
            ++moved;
        }
        Go(at, extend == wdExtend);
        if (pMoved)
            *pMoved = moved;
        return S_OK;
    }

    word::CharFormat m_typing;
};

// ---------------------------------------------------------------------------------------------

class WordBookmark : public WordObject<Bookmark>
{
public:
    // Holds just the name and looks the bookmark up when it is used, so it follows the bookmark
    // when edits move it or Add gives it a new place. After a deletion the lookups fail.
    WordBookmark(DocumentPtr pDocument, std::string name)
        : m_pDocument(std::move(pDocument))
        , m_name(std::move(name))
    {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(m_name));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        const word::BookmarkMark* pMark = m_pDocument->model.FindBookmark(m_name);
        if (!pMark)
            return E_FAIL;
        return WordHandOut(NewWordRange(m_pDocument, pMark->start, pMark->end), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        const word::BookmarkMark* pMark = m_pDocument->model.FindBookmark(m_name);
        if (!pMark)
            return E_FAIL;
        m_pDocument->anchor = pMark->start;
        m_pDocument->active = pMark->end;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        // Succeeds also when there is no such bookmark any more, so deleting twice is no error.
        std::erase_if(m_pDocument->model.bookmarks,
                      [this](const word::BookmarkMark& mark) { return mark.name == m_name; });
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    std::string m_name;
};

/// Bookmark names: a letter first, then letters, digits and underscores, 40 at most.
bool WordValidBookmarkName(const std::string& name)
{
    // The limit of 40 is applied to the UTF-8 bytes. The casts are needed because the character
    // functions are undefined for negative values, which bytes above 127 have where char is
    // signed. "Part_1" is accepted, "_Part1" and "1Part" are not.
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

class WordBookmarks : public WordObject<Bookmarks>
{
public:
    /// A span of [0, -1) stands for the whole document.
    explicit WordBookmarks(DocumentPtr pDocument, long start = 0, long end = -1)
        : m_pDocument(std::move(pDocument))
        , m_start(start)
        , m_end(end)
    {}
    HRESULT STDMETHODCALLTYPE Add(BSTR Name, VARIANT* pRange, Bookmark** ppResult) override
    {
        const std::string name = Utf8FromUtf16(WordWide(Name));
        if (!WordValidBookmarkName(name))
            return E_INVALIDARG;
        long start = m_pDocument->SelStart(), end = m_pDocument->SelEnd();
        // Only a range that was left out means the selection. One that was given but cannot be
        // used is an error, so that the bookmark does not silently land elsewhere.
        if (!WordOmitted(pRange)
            && (pRange->vt != VT_DISPATCH || !WordSpanOf(pRange->pdispVal, start, end)))
            return E_INVALIDARG;
        DocumentModel& model = m_pDocument->model;
        // A name that exists already is moved to the new place and not added again, so names stay
        // unique through this call, and objects holding the name refer to the new place.
        if (word::BookmarkMark* pMark = model.FindBookmark(name)) {
            pMark->start = start;
            pMark->end = end;
        } else {
            word::BookmarkMark mark;
            mark.name = name;
            mark.start = start;
            mark.end = end;
            model.bookmarks.push_back(mark);
        }
        if (!ppResult)
            return S_OK;
        return WordHandOut(new WordBookmark(m_pDocument, name), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Bookmark** ppResult) override
    {
        if (ppResult)
            *ppResult = nullptr;
        DocumentModel& model = m_pDocument->model;
        std::string name;
        // Only a variant that holds an integer counts as an index. Anything else is looked up as a
        // name, so the text "3" asks for a bookmark of that name and not for the third.
        if (!WordOmitted(Index) && (Index->vt == VT_I4 || Index->vt == VT_I2)) {
            const long index = WordLong(Index, 0);
            const std::vector<std::string> names = Names();
            if (index < 1 || index > static_cast<long>(names.size()))
                return DISP_E_BADINDEX;
            name = names[index - 1];
        } else if (const word::BookmarkMark* pMark = model.FindBookmark(WordUtf8Arg(Index))) {
            name = pMark->name;
        } else {
            return DISP_E_BADINDEX;
        }
        return WordHandOut(new WordBookmark(m_pDocument, name), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Exists(BSTR Name, VARIANT_BOOL* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = m_pDocument->model.FindBookmark(Utf8FromUtf16(WordWide(Name))) ? VARIANT_TRUE
                                                                                 : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Names().size());
        return S_OK;
    }

private:
    /// The bookmarks that start in the span, in the order of their places.
    std::vector<std::string> Names() const
    {
        std::vector<const word::BookmarkMark*> found;
        for (const word::BookmarkMark& mark : m_pDocument->model.bookmarks)
            if (m_end < 0 || (mark.start >= m_start && mark.start < m_end))
                found.push_back(&mark);
        // A span's bookmarks are sorted by place. For the whole document they keep the order of
        // the model's list, so indexes there follow that list and not the text.
        if (m_end >= 0)
            std::stable_sort(found.begin(), found.end(),
                             [](const auto* a, const auto* b) { return a->start < b->start; });
        std::vector<std::string> names;
        for (const word::BookmarkMark* pMark : found)
            names.push_back(pMark->name);
        return names;
    }

    DocumentPtr m_pDocument;
    long m_start;
    long m_end;
};

class WordHyperlink : public WordObject<Hyperlink>
{
public:
    // Keeps a copy of the link's mark, so the address and the span are those of the moment it was
    // handed out.
    WordHyperlink(DocumentPtr pDocument, const word::HyperlinkMark& mark)
        : m_pDocument(std::move(pDocument))
        , m_mark(mark)
    {}
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        return WordHandOut(NewWordRange(m_pDocument, m_mark.start, m_mark.end), ppResult);
    }
    // Address and place within the target are stored as one string joined by "#", and split again
    // at the first one: "page.htm#part" gives "page.htm" here and "part" as the sub-address. A
    // link within the document, stored as "#part", has an empty address.
    HRESULT STDMETHODCALLTYPE get_Address(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(m_mark.address.substr(0, m_mark.address.find('#'))));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SubAddress(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        const size_t hash = m_mark.address.find('#');
        *pValue = WordBstr(Utf16FromUtf8(
            hash == std::string::npos ? std::string() : m_mark.address.substr(hash + 1)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TextToDisplay(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        std::u16string text = m_pDocument->model.Text(m_mark.start, m_mark.end);
        // A picture in the link has a placeholder character in the text, which is not part of what
        // is displayed.
        std::erase(text, u'\uFFFC');
        *pValue = WordBstr(text);
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    word::HyperlinkMark m_mark;
};

class WordHyperlinks : public WordObject<Hyperlinks>
{
public:
    /// A span of [0, -1) stands for the whole document.
    explicit WordHyperlinks(DocumentPtr pDocument, long start = 0, long end = -1)
        : m_pDocument(std::move(pDocument))
        , m_start(start)
        , m_end(end)
    {}
    HRESULT STDMETHODCALLTYPE Add(IDispatch* Anchor, VARIANT* Address, VARIANT* SubAddress,
                                  VARIANT* ScreenTip, VARIANT* TextToDisplay, VARIANT*,
                                  Hyperlink** ppResult) override
    {
        if (ppResult)
            *ppResult = nullptr;
        DocumentState& document = *m_pDocument;
        long start = 0, end = 0;
        InlineShape* pShape = nullptr;
        // An inline picture is no range, so it is recognised by its interface and its range taken
        // instead. After the Release, pShape serves just to tell that the anchor was a picture,
        // and must not be called any more.
        if (Anchor
            && SUCCEEDED(
                Anchor->QueryInterface(IID_WordInlineShape, reinterpret_cast<void**>(&pShape)))) {
            Range* pRange = nullptr;
            pShape->get_Range(&pRange);
            pShape->Release();
            WordSpanOf(pRange, start, end);
            if (pRange)
                pRange->Release();
        } else if (!WordSpanOf(Anchor, start, end)) {
            return E_INVALIDARG;
        }
        std::string address = WordUtf8Arg(Address);
        const std::string sub = WordUtf8Arg(SubAddress);
        // A link needs a target of one kind or the other; a sub-address alone points into the
        // document.
        if (address.empty() && sub.empty())
            return E_INVALIDARG;
        if (!sub.empty())
            address += "#" + sub;
        std::u16string display = WordTextArg(TextToDisplay);
        // Worked out before the text changes, because afterwards the places no longer compare.
        const bool atSelection = start == document.SelStart() && end == document.SelEnd();
        // Text is replaced when a display text was given or the anchor is empty. A link over
        // existing text without a display text keeps that text, and a picture is never replaced.
        if (!pShape && (!display.empty() || start == end)) {
            // The anchor's text is replaced by the text shown, the address when there is none.
            if (display.empty())
                display = Utf16FromUtf8(WordUtf8Arg(Address));
            end = std::min(end, document.model.EndOfText());
            document.model.Erase(start, end);
            std::vector<Cell> cells;
            // Breaks become blanks, so that the link stays within one paragraph.
            for (char16_t ch : display) {
                Cell cell;
                cell.ch = ch == u'\r' || ch == u'\n' ? u' ' : ch;
                cell.format.color = 0x0563C1;
                cell.format.underline = true;
                cells.push_back(cell);
            }
            document.model.Insert(start, cells);
            end = start + static_cast<long>(cells.size());
            if (atSelection)
                document.Place(end);
        }
        // The mark is added after the text has been exchanged, with the span of the new text, so
        // the edits cannot move it.
        word::HyperlinkMark mark;
        mark.start = start;
        mark.end = end;
        mark.address = address;
        mark.tip = WordUtf8Arg(ScreenTip);
        document.model.hyperlinks.push_back(mark);
        if (!ppResult)
            return S_OK;
        return WordHandOut(new WordHyperlink(m_pDocument, mark), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Found().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Hyperlink** ppResult) override
    {
        const std::vector<word::HyperlinkMark> found = Found();
        const long index = WordLong(Index, 0);
        if (index < 1 || index > static_cast<long>(found.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordHyperlink(m_pDocument, found[index - 1]), ppResult);
    }

private:
    /// Those that overlap the span, in the order of their places.
    std::vector<word::HyperlinkMark> Found() const
    {
        // Overlap is enough, in contrast to bookmarks, which must start in the span: a link over
        // [4, 9) is found by a range over [8, 12).
        std::vector<word::HyperlinkMark> found;
        for (const word::HyperlinkMark& mark : m_pDocument->model.hyperlinks)
            if (m_end < 0 || (mark.start < m_end && mark.end > m_start))
                found.push_back(mark);
        if (m_end >= 0)
            std::stable_sort(found.begin(), found.end(),
                             [](const auto& a, const auto& b) { return a.start < b.start; });
        return found;
    }

    DocumentPtr m_pDocument;
    long m_start;
    long m_end;
};

/// Which paragraphs of a table (its number at a depth) a table object stands for: all of them,
/// a row's or a cell's (row and column from 0, -1 for all).
struct WordTablePart
{
    int table = 0;
    // How many tables lie around this one: 0 for a table in the running text, 1 for one inside a
    // cell of such a table.
    size_t depth = 0;
    int row = -1;
    int column = -1;

    bool Holds(const word::TablePlace& place) const
    {
        // A place lists the tables around a paragraph from the outermost inward, one entry for
        // each depth, so its size has to be checked before the entry is read. A paragraph in a
        // nested table has a longer place and still belongs to the outer cell around it.
        return place.size() > depth && place[depth].table == table
               && (row < 0 || place[depth].row == row)
               && (column < 0 || place[depth].column == column);
    }
};

/// The extent [start, end) of the part's paragraphs, which follow one another; false when the
/// document holds none of them any more. `visit` sees each paragraph's place.
template <class Visit>
bool WordTableExtent(const DocumentModel& model, const WordTablePart& part, long& start, long& end,
                     Visit visit)
{
    start = end = -1;
    // The start of the paragraph being walked over. The place belongs to the paragraph mark, so a
    // paragraph is judged when its mark is reached, and its start has to be remembered until then.
    long paragraph = 0;
    for (long at = 0; at < model.Length(); ++at) {
        if (model.cells[at].ch != u'\r')
            continue;
        const word::TablePlace& place = model.PlaceAt(at);
        if (part.Holds(place)) {
            // The first paragraph held gives the start and each further one moves the end behind
            // its mark. After a paragraph with its mark at 1, a cell with text at 2 and 3 and its
            // mark at 4 gives the extent [2, 5).
            if (start < 0)
                start = paragraph;
            end = at + 1;
            visit(place);
        } else if (start >= 0
                   && (place.size() <= part.depth || place[part.depth].table != part.table)) {
            break;
        }
        paragraph = at + 1;
    }
    // When nothing matched both ends are still -1, so callers must look at the result before they
    // use them.
    return start >= 0;
}

class WordTables : public WordObject<Tables>
{
public:
    // Which tables there are is settled when the collection is made; the text of each is looked
    // for again when a table object is used.
    WordTables(DocumentPtr pDocument, std::vector<WordTablePart> tables)
        : m_pDocument(std::move(pDocument))
        , m_tables(std::move(tables))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(m_tables.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Table** ppResult) override;

private:
    DocumentPtr m_pDocument;
    std::vector<WordTablePart> m_tables;
};

/// The tables one deeper than `part` whose paragraphs lie in it, in the text's order.
std::vector<WordTablePart> WordTablesIn(const DocumentModel& model, long from, long to,
                                        const WordTablePart* pPart)
{
    std::vector<WordTablePart> tables;
    const size_t depth = pPart ? pPart->depth + 1 : 0;
    const long end = std::min(to, model.Length());
    for (long at = std::max(from, 0L); at < model.Length();) {
        const long mark = model.ParagraphEnd(at);
        const word::TablePlace& place = model.PlaceAt(mark);
        // A table has many paragraphs but is listed once, at the first of them. Tables nested
        // deeper than the wanted depth are not listed themselves, but their paragraphs still lead
        // to the table around them.
        if (place.size() > depth && (!pPart || pPart->Holds(place))
            && std::none_of(tables.begin(), tables.end(),
                            [&](const WordTablePart& t) { return t.table == place[depth].table; }))
            tables.push_back(WordTablePart{place[depth].table, depth});
        // Checked after the paragraph was examined, so an empty span still finds the table in
        // which it lies.
        if (mark + 1 >= end || mark >= model.EndOfText())
            break;
        at = mark + 1;
    }
    return tables;
}

class WordCell : public WordObject<Word::Cell>
{
public:
    WordCell(DocumentPtr pDocument, WordTablePart part)
        : m_pDocument(std::move(pDocument))
        , m_part(part)
    {}
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        // The extent is worked out anew on each call, so the cell keeps up with edits; it fails
        // when the cell's paragraphs have been deleted.
        long start = 0, end = 0;
        if (!WordTableExtent(m_pDocument->model, m_part, start, end, [](const auto&) {}))
            return E_FAIL;
        return WordHandOut(NewWordRange(m_pDocument, start, end), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Tables(Tables** ppResult) override
    {
        long start = 0, end = 0;
        if (!WordTableExtent(m_pDocument->model, m_part, start, end, [](const auto&) {}))
            return E_FAIL;
        // Passing the cell's own part makes the search look one depth further in and count
        // paragraphs of this cell alone, so the cell's own table is not in the result.
        return WordHandOut(
            new WordTables(m_pDocument, WordTablesIn(m_pDocument->model, start, end, &m_part)),
            ppResult);
    }

private:
    DocumentPtr m_pDocument;
    WordTablePart m_part;
};

/// A row's cells or a table's rows: the distinct columns or rows of the part's paragraphs.
template <class I, class Element, class Made> class WordTableList : public WordObject<I>
{
public:
    WordTableList(DocumentPtr pDocument, WordTablePart part, bool rows)
        : m_pDocument(std::move(pDocument))
        , m_part(part)
        , m_rows(rows)
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Numbers().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Element** ppResult) override
    {
        // Index counts the rows or columns that are there, not their stored numbers: with columns
        // 0 and 2 left, Item(2) is column 2. The text is walked through on each call, as it is for
        // Count.
        const std::vector<int> numbers = Numbers();
        if (Index < 1 || Index > static_cast<long>(numbers.size()))
            return E_INVALIDARG;
        // A copy of the part is narrowed by the number found. A row's part already has its row
        // set, so adding the column makes it one cell.
        WordTablePart part = m_part;
        (m_rows ? part.row : part.column) = numbers[static_cast<size_t>(Index) - 1];
        return WordHandOut(new Made(m_pDocument, part), ppResult);
    }

private:
    std::vector<int> Numbers() const
    {
        // The set drops repeats, since a cell may hold several paragraphs, and puts the numbers in
        // ascending order.
        std::set<int> numbers;
        long start = 0, end = 0;
        WordTableExtent(m_pDocument->model, m_part, start, end, [&](const word::TablePlace& place) {
            numbers.insert(m_rows ? place[m_part.depth].row : place[m_part.depth].column);
        });
        return {numbers.begin(), numbers.end()};
    }

    DocumentPtr m_pDocument;
    WordTablePart m_part;
    bool m_rows;
};

using WordCells = WordTableList<Cells, Word::Cell, WordCell>;

class WordRow : public WordObject<Row>
{
public:
    WordRow(DocumentPtr pDocument, WordTablePart part)
        : m_pDocument(std::move(pDocument))
        , m_part(part)
    {}
    HRESULT STDMETHODCALLTYPE get_Cells(Cells** ppResult) override
    {
        // The part already names the row, so the list goes by columns; WordTable::get_Rows makes
        // the same kind of list with rows.
        return WordHandOut(new WordCells(m_pDocument, m_part, false), ppResult);
    }

private:
    DocumentPtr m_pDocument;
    WordTablePart m_part;
};

using WordRows = WordTableList<Rows, Row, WordRow>;

class WordTable : public WordObject<Table>
{
public:
    WordTable(DocumentPtr pDocument, WordTablePart part)
        : m_pDocument(std::move(pDocument))
        , m_part(part)
    {}
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        long start = 0, end = 0;
        if (!WordTableExtent(m_pDocument->model, m_part, start, end, [](const auto&) {}))
            return E_FAIL;
        return WordHandOut(NewWordRange(m_pDocument, start, end), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        long start = 0, end = 0;
        if (!WordTableExtent(m_pDocument->model, m_part, start, end, [](const auto&) {}))
            return E_FAIL;
        // The selection covers the table's paragraphs including the last cell's mark, so Delete on
        // the selection takes the table as a whole.
        m_pDocument->anchor = start;
        m_pDocument->active = end;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Rows(Rows** ppResult) override
    {
        return WordHandOut(new WordRows(m_pDocument, m_part, true), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        long start = 0, end = 0;
        if (!WordTableExtent(m_pDocument->model, m_part, start, end, [](const auto&) {}))
            return E_FAIL;
        // A table at the document's end leaves the last paragraph mark, outside any table.
        WordDeleteSpan(*m_pDocument, start, end);
        // WordDeleteSpan keeps the document's last mark. If the table reached to it, that mark
        // would still count as a cell and the table would live on as one empty paragraph, so the
        // mark is taken out of the table here.
        DocumentModel& model = m_pDocument->model;
        const long last = model.Length() - 1;
        if (m_part.Holds(model.PlaceAt(last))) {
            model.cells[last].place = 0;
            model.cells[last].table = 0;
        }
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    WordTablePart m_part;
};

// Defined here because it makes a WordTable, which is not yet complete where the collection is
// declared.
HRESULT STDMETHODCALLTYPE WordTables::Item(long Index, Table** ppResult)
{
    if (Index < 1 || Index > static_cast<long>(m_tables.size()))
        return E_INVALIDARG;
    return WordHandOut(new WordTable(m_pDocument, m_tables[static_cast<size_t>(Index) - 1]),
                       ppResult);
}

// An empty range is widened by one character, so that it finds a bookmark starting exactly at its
// place: [5, 5) is searched as [5, 6).
template <class I> HRESULT WordSpan<I>::get_Bookmarks(Bookmarks** ppResult)
{
    return WordHandOut(
        new WordBookmarks(m_pDocument, SpanStart(), std::max(SpanEnd(), SpanStart() + 1)),
        ppResult);
}

template <class I> HRESULT WordSpan<I>::get_Comments(Comments** ppResult)
{
    return WordHandOut(new WordComments(m_pDocument, SpanStart(), SpanEnd()), ppResult);
}

template <class I> HRESULT WordSpan<I>::get_Fields(Fields** ppResult)
{
    return WordHandOut(new WordFields(m_pDocument, SpanStart(), SpanEnd()), ppResult);
}

template <class I> HRESULT WordSpan<I>::get_Hyperlinks(Hyperlinks** ppResult)
{
    return WordHandOut(new WordHyperlinks(m_pDocument, SpanStart(), SpanEnd()), ppResult);
}

// Without a part around it the search stays at depth 0: a range lists the outermost tables, and
// those nested in them are reached through their cells.
template <class I> HRESULT WordSpan<I>::get_Tables(Tables** ppResult)
{
    return WordHandOut(new WordTables(m_pDocument, WordTablesIn(m_pDocument->model, SpanStart(),
                                                                SpanEnd(), nullptr)),
                       ppResult);
}

template <class I> HRESULT WordSpan<I>::Delete(VARIANT*, VARIANT*, long* pDeleted)
{
    // Deletes exactly the span; the unit and the count are not used, and an empty span gives 0 and
    // succeeds. The objects that follow edits adjust when they are next asked.
    const long deleted = WordDeleteSpan(*m_pDocument, SpanStart(), SpanEnd());
    if (pDeleted)
        *pDeleted = deleted;
    return S_OK;
}

template <class I> HRESULT WordSpan<I>::Copy()
{
    // Only the selection can be a floating shape, so for ranges this branch is not compiled at
    // all. When a shape is selected its picture is copied, since the collapsed text selection
    // holds nothing.
    if constexpr (std::is_same_v<I, Selection>)
        if (const word::ShapeMark* pShape = m_pDocument->SelectedShape())
            return WordCopyShape(m_pDocument->model, *pShape);
    return WordCopySpan(m_pDocument->model, SpanStart(), SpanEnd());
}

template <class I> HRESULT WordSpan<I>::Cut()
{
    const HRESULT hr = WordCopySpan(m_pDocument->model, SpanStart(), SpanEnd());
    // The text is removed only after it has reached the clipboard, so a failed copy loses nothing.
    if (SUCCEEDED(hr))
        WordDeleteSpan(*m_pDocument, SpanStart(), SpanEnd());
    return hr;
}

// Refers to its field by index into the model's list, so it has to be fetched again after a field
// before it has been removed.
class WordTableOfContents : public WordObject<TableOfContents>
{
public:
    WordTableOfContents(DocumentPtr pDocument, size_t field)
        : m_pDocument(std::move(pDocument))
        , m_field(field)
    {}
    HRESULT STDMETHODCALLTYPE put_TabLeader(long value) override
    {
        m_pDocument->model.fields[m_field].dots = value == wdTabLeaderDots;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        DocumentModel& model = m_pDocument->model;
        // A copy, because the entry is erased on the next line while its span is still needed for
        // deleting the text.
        const word::FieldMark field = model.fields[m_field];
        model.fields.erase(model.fields.begin() + static_cast<long>(m_field));
        model.Erase(field.start, field.end);
        // Collapses the selection and brings it back into the text, which has just become shorter.
        m_pDocument->Place(m_pDocument->active);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Range(Range** ppResult) override
    {
        const word::FieldMark& field = m_pDocument->model.fields[m_field];
        return WordHandOut(NewWordRange(m_pDocument, field.start, field.end), ppResult);
    }

private:
    DocumentPtr m_pDocument;
    size_t m_field;
};

class WordTablesOfContents : public WordObject<TablesOfContents>
{
public:
    explicit WordTablesOfContents(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Tables().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, TableOfContents** ppResult) override
    {
        const std::vector<size_t> tables = Tables();
        if (Index < 1 || Index > static_cast<long>(tables.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordTableOfContents(m_pDocument, tables[Index - 1]), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Add(Range* pRange, VARIANT*, VARIANT*, VARIANT* LowerHeadingLevel,
                                  VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                  VARIANT*, TableOfContents** ppResult) override
    {
        long start = 0, end = 0;
        if (!WordSpanOf(pRange, start, end))
            return E_INVALIDARG;
        DocumentState& document = *m_pDocument;
        // The replaced span stops before the last paragraph mark, which the document has to keep.
        end = std::min(end, document.model.EndOfText());
        document.model.Erase(start, end);
        word::FieldMark field;
        field.kind = word::FieldMark::kToc;
        // Headings down to level 3 are listed when the caller gives no level; others are held
        // within the nine heading levels.
        field.lowerLevel = std::clamp<long>(WordLong(LowerHeadingLevel, 3), 1, 9);
        // The field starts out empty at the insertion place, and UpdateFields on that place then
        // builds its text. It is reached by its index afterwards, since its end is known only once
        // the update has run.
        field.start = field.end = start;
        document.model.fields.push_back(field);
        const size_t index = document.model.fields.size() - 1;
        document.model.UpdateFields(start, start);
        // Leaves the insertion point behind the table, so that typing goes on after it.
        document.Place(document.model.fields[index].end);
        return WordHandOut(new WordTableOfContents(m_pDocument, index), ppResult);
    }

private:
    std::vector<size_t> Tables() const
    {
        std::vector<size_t> tables;
        for (size_t i = 0; i < m_pDocument->model.fields.size(); ++i)
            if (m_pDocument->model.fields[i].kind == word::FieldMark::kToc)
                tables.push_back(i);
        return tables;
    }

    DocumentPtr m_pDocument;
};

/// A table of authorities or of figures: a field whose text goes with it.
template <class Element> class WordFieldTable : public WordObject<Element>
{
public:
    // Used for both kinds of table, which differ only in the interface they answer to. The index
    // belongs to the model's list of fields at the time the object was fetched.
    WordFieldTable(DocumentPtr pDocument, size_t field)
        : m_pDocument(std::move(pDocument))
        , m_field(field)
    {}
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        DocumentModel& model = m_pDocument->model;
        if (m_field >= model.fields.size())
            return E_FAIL;
        // The field is copied and then removed before its text. WordDeleteSpan alone would leave a
        // field that has no text.
        const word::FieldMark field = model.fields[m_field];
        model.fields.erase(model.fields.begin() + static_cast<long>(m_field));
        WordDeleteSpan(*m_pDocument, field.start, field.end);
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    size_t m_field;
};

/// The document's fields of one kind as a collection of tables.
template <class Collection, class Element, word::FieldMark::Kind kKind>
class WordFieldTables : public WordObject<Collection>
{
public:
    explicit WordFieldTables(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(Fields().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(long Index, Element** ppResult) override
    {
        const std::vector<size_t> fields = Fields();
        if (Index < 1 || Index > static_cast<long>(fields.size()))
            return DISP_E_BADINDEX;
        return WordHandOut(new WordFieldTable<Element>(m_pDocument, fields[Index - 1]), ppResult);
    }

private:
    std::vector<size_t> Fields() const
    {
        // The result holds indexes into the model's list, in the list's order, and is built anew
        // for each call. The kind is a template argument, so the tables of authorities and of
        // figures share this code.
        std::vector<size_t> fields;
        for (size_t i = 0; i < m_pDocument->model.fields.size(); ++i)
            if (m_pDocument->model.fields[i].kind == kKind)
                fields.push_back(i);
        return fields;
    }

    DocumentPtr m_pDocument;
};

class WordStyle : public WordObject<Style>
{
public:
    WordStyle(DocumentPtr pDocument, int style)
        : m_pDocument(std::move(pDocument))
        , m_style(style)
    {}
    HRESULT STDMETHODCALLTYPE get_NameLocal(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(word::StyleName(m_style)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_BaseStyle(VARIANT* value) override
    {
        return WordStyleArg(value) != 0 ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE put_NextParagraphStyle(VARIANT* value) override
    {
        return WordStyleArg(value) != 0 ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE LinkToListTemplate(ListTemplate* pTemplate, VARIANT*) override
    {
        const int level = word::HeadingLevel(m_style);
        // Only headings can be numbered, so other styles are accepted without effect. Linking to
        // no template switches the numbering of that level off, and linking to any template
        // switches it on; get_Numbered reads the same flag.
        if (level > 0)
            m_pDocument->parts.unnumbered[level] = pTemplate == nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Numbered(VARIANT_BOOL* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        const int level = word::HeadingLevel(m_style);
        *pValue = level > 0 && !m_pDocument->parts.unnumbered[level] ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
    int m_style;
};

class WordStyles : public WordObject<Styles>
{
public:
    explicit WordStyles(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Style** ppResult) override
    {
        const int style = WordStyleArg(Index);
        // WordStyleArg lets any number through, so the number is turned into a name and back: one
        // that does not come back as itself is no known style.
        if (style == 0 || word::StyleByName(word::StyleName(style)) != style)
            return DISP_E_BADINDEX;
        return WordHandOut(new WordStyle(m_pDocument, style), ppResult);
    }

private:
    DocumentPtr m_pDocument;
};

// Defined here because WordStyle is not yet complete where the paragraph class is. The style is
// read once, so the object does not follow a later change of the paragraph's style.
HRESULT WordParagraph::get_Style(Style** ppResult)
{
    return WordHandOut(new WordStyle(m_pDocument, m_pDocument->model.cells[Mark()].style),
                       ppResult);
}

class WordView : public WordObject<View>
{
public:
    explicit WordView(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}
    HRESULT STDMETHODCALLTYPE get_ShowHiddenText(VARIANT_BOOL* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = m_pDocument->showHidden ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_ShowHiddenText(VARIANT_BOOL value) override
    {
        // Kept with the document, so view objects fetched separately agree on it.
        m_pDocument->showHidden = value != VARIANT_FALSE;
        return S_OK;
    }

private:
    DocumentPtr m_pDocument;
};

class WordWindow : public WordObject<Window>
{
public:
    explicit WordWindow(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}
    HRESULT STDMETHODCALLTYPE get_View(View** ppResult) override
    {
        return WordHandOut(new WordView(m_pDocument), ppResult);
    }

private:
    DocumentPtr m_pDocument;
};

// The document's properties, reached by name through IDispatch: Item(name).Value.
class WordProperty : public DispatchObject
{
public:
    // The base gets an empty member table; the one name this object knows is resolved in
    // GetIDsOfNames and served in Call.
    WordProperty(DocumentPtr pDocument, std::string name)
        : DispatchObject({})
        , m_pDocument(std::move(pDocument))
        , m_name(std::move(name))
    {}

protected:
    HRESULT Call(DISPID id, WORD flags, const std::vector<const VARIANT*>& args,
                 VARIANT* pResult) override
    {
        if (id != DISPID_VALUE)
            return DISP_E_MEMBERNOTFOUND;
        auto& properties = m_pDocument->parts.properties;
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            // The new value is the last argument. With no arguments at all, size() - 1 would wrap
            // to a huge number, so 0 is used instead.
            properties[m_name] = TextArgument(args, args.empty() ? 0 : args.size() - 1);
            return S_OK;
        }
        // A property that was never set reads as empty text and is not added to the map by the
        // reading.
        const auto found = properties.find(m_name);
        SetText(pResult, found == properties.end() ? std::string() : found->second);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        return Names(names, cNames, rgDispId, u"Value");
    }

public:
    // Shared with WordProperties, which knows a different single name. Names are compared without
    // regard to case, as automation clients expect.
    static HRESULT Names(LPOLESTR* names, UINT cNames, DISPID* rgDispId, std::u16string_view known)
    {
        if (!names || !rgDispId || cNames == 0)
            return E_INVALIDARG;
        const std::u16string asked(reinterpret_cast<const char16_t*>(names[0]));
        const bool found = CompareNoCaseUtf16(asked, known) == 0;
        // All the ids are set to unknown before the first is filled in, since the names after the
        // first are those of arguments, which have none here. A request that includes any
        // therefore fails, even when the member itself was found.
        for (UINT i = 0; i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        if (found)
            rgDispId[0] = DISPID_VALUE;
        return found && cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }

private:
    DocumentPtr m_pDocument;
    std::string m_name;
};

class WordProperties : public DispatchObject
{
public:
    explicit WordProperties(DocumentPtr pDocument)
        : DispatchObject({})
        , m_pDocument(std::move(pDocument))
    {}

protected:
    HRESULT Call(DISPID id, WORD, const std::vector<const VARIANT*>& args,
                 VARIANT* pResult) override
    {
        static const char* const kNames[] = {"Title",   "Subject",  "Author",   "Manager",
                                             "Company", "Category", "Keywords", "Comments"};
        if (id != DISPID_VALUE)
            return DISP_E_MEMBERNOTFOUND;
        const std::string name = TextArgument(args, 0);
        const bool known =
            std::any_of(std::begin(kNames), std::end(kNames), [&name](const char* k) {
                return CompareNoCaseUtf16(Utf16FromUtf8(name), Utf16FromUtf8(k)) == 0;
            });
        // Thrown and not returned, so that a message can go along with the code.
        if (!known)
            throw DispatchError{E_INVALIDARG, "The property does not exist."};
        SetObject(pResult, new WordProperty(m_pDocument, name));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        return WordProperty::Names(names, cNames, rgDispId, u"Item");
    }

private:
    DocumentPtr m_pDocument;
};

class WordDocument : public WordObject<_Document>
{
public:
    explicit WordDocument(DocumentPtr pDocument)
        : m_pDocument(std::move(pDocument))
    {}

    HRESULT STDMETHODCALLTYPE get_BuiltinDocumentProperties(IDispatch** ppResult) override
    {
        return WordHandOut(static_cast<IDispatch*>(new WordProperties(m_pDocument)), ppResult);
    }
    HRESULT STDMETHODCALLTYPE SaveAs(VARIANT* FileName) override
    {
        const std::string path = WordUtf8Arg(FileName);
        if (path.empty())
            return E_INVALIDARG;
        // Writes at once and does not go through Save, which might put the write off. The name and
        // path change only after success, so a failed SaveAs leaves later saves going to the
        // earlier file.
        const HRESULT hr = m_pDocument->WriteTo(path);
        if (SUCCEEDED(hr)) {
            m_pDocument->fullName = path;
            // For a path without a slash find_last_of gives npos, and adding 1 wraps it to 0, so
            // the whole path is the name.
            m_pDocument->name = path.substr(path.find_last_of('/') + 1);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Save() override { return m_pDocument->Save(); }
    HRESULT STDMETHODCALLTYPE Close(VARIANT*) override
    {
        // Carries out a put-off write and goes on to close the document even if it fails; the
        // result tells the caller. The argument about saving changes is not used: without a Save
        // waiting, nothing is written.
        const HRESULT hr = m_pDocument->Flush();
        if (m_pDocument->pSession)
            m_pDocument->pSession->Remove(m_pDocument.get());
        // Marks the document as closed. The object can still be called and keeps the text alive,
        // but it can no longer become active.
        m_pDocument->pSession = nullptr;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE UndoClear() override { return S_OK; }
    /// Also writes what a Save put off, so that the document's file is whole when it is shown.
    HRESULT STDMETHODCALLTYPE Activate() override
    {
        if (!m_pDocument->pSession)
            return E_FAIL;
        m_pDocument->pSession->pActive = m_pDocument;
        return m_pDocument->Flush();
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(m_pDocument->name));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR* pValue) override
    {
        // Until the first SaveAs there is no path, so the name stands in for it.
        if (!pValue)
            return E_POINTER;
        *pValue = WordBstr(Utf16FromUtf8(m_pDocument->fullName.empty() ? m_pDocument->name
                                                                       : m_pDocument->fullName));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Styles(Styles** ppResult) override
    {
        return WordHandOut(new WordStyles(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_TablesOfContents(TablesOfContents** ppResult) override
    {
        return WordHandOut(new WordTablesOfContents(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_TablesOfAuthorities(TablesOfAuthorities** ppResult) override
    {
        return WordHandOut(
            new WordFieldTables<TablesOfAuthorities, TableOfAuthorities, word::FieldMark::kToa>(
                m_pDocument),
            ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_TablesOfFigures(TablesOfFigures** ppResult) override
    {
        return WordHandOut(
            new WordFieldTables<TablesOfFigures, TableOfFigures, word::FieldMark::kTof>(
                m_pDocument),
            ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_InlineShapes(InlineShapes** ppResult) override
    {
        // The collection starts at 0 and does not insert at the selection, so a picture added here
        // without a range goes to the start of the document.
        return WordHandOut(new WordInlineShapes(m_pDocument, 0, m_pDocument->model.Length(), false),
                           ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Bookmarks(Bookmarks** ppResult) override
    {
        return WordHandOut(new WordBookmarks(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Hyperlinks(Hyperlinks** ppResult) override
    {
        return WordHandOut(new WordHyperlinks(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Comments(Comments** ppResult) override
    {
        return WordHandOut(new WordComments(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Fields(Fields** ppResult) override
    {
        return WordHandOut(new WordFields(m_pDocument, 0, m_pDocument->model.Length()), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Content(Range** ppResult) override
    {
        // The range has the length of this moment and includes the last paragraph mark; text added
        // later is not covered by it.
        return WordHandOut(NewWordRange(m_pDocument, 0, m_pDocument->model.Length()), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Paragraphs(Paragraphs** ppResult) override
    {
        return WordHandOut(new WordParagraphs(m_pDocument), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** ppResult) override
    {
        return WordHandOut(new WordShapes(m_pDocument), ppResult);
    }

private:
    DocumentPtr m_pDocument;
};

class WordDocuments : public WordObject<Documents>
{
public:
    explicit WordDocuments(SessionPtr pSession)
        : m_pSession(std::move(pSession))
    {}
    HRESULT STDMETHODCALLTYPE Add(VARIANT* Template, VARIANT*, VARIANT*, VARIANT*,
                                  _Document** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        auto pDocument = std::make_shared<DocumentState>();
        const std::string path = WordUtf8Arg(Template);
        std::string error;
        // The template is optional, but one that is named and cannot be read makes the call fail.
        // Until the end of this function the session knows nothing of the document, so a failure
        // leaves no half-made one behind.
        if (!path.empty() && !word::ReadTemplatePackage(path, pDocument->parts.base, error))
            return E_FAIL;
        if (pDocument->parts.base.hasTableOfContents) {
            // The template's table stands before the text typed into the document.
            word::FieldMark field;
            field.kind = word::FieldMark::kToc;
            pDocument->model.fields.push_back(field);
            // Builds the table's text for the empty field at the start. The cell inserted behind
            // it then separates the table from the text that follows, and the insertion point goes
            // to the end.
            pDocument->model.UpdateFields(0, 0);
            std::vector<Cell> mark(1);
            pDocument->model.Insert(pDocument->model.fields.back().end, mark);
            pDocument->Place(pDocument->model.EndOfText());
        }
        pDocument->parts.application = "Nodara";
        pDocument->pSession = m_pSession.get();
        // The counter belongs to the session and does not go back when documents are closed, so
        // the names "Document1", "Document2" and so on are not given twice.
        pDocument->name = "Document" + std::to_string(++m_pSession->untitled);
        m_pSession->documents.push_back(pDocument);
        m_pSession->pActive = pDocument;
        *ppResult = new WordDocument(pDocument);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = static_cast<long>(m_pSession->documents.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Open(VARIANT* FileName, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                   VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                   VARIANT*, _Document** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        const std::string path = WordUtf8Arg(FileName);
        if (path.empty())
            return E_INVALIDARG;
        // The first bytes decide which reader is used, whatever the file is called. A file shorter
        // than 8 bytes leaves a shorter string, so that no zero bytes are compared; the stream is
        // closed again before the reader opens the file.
        std::string head(8, '\0');
        {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                return STG_E_FILENOTFOUND;
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<size_t>(in.gcount()));
        }
        // The binary format of the old versions is no package and no RTF: it is not read.
        if (head.rfind("\xD0\xCF\x11\xE0", 0) == 0)
            return E_FAIL;
        auto pDocument = std::make_shared<DocumentState>();
        std::string error;
        // rfind with a position of 0 tests whether the string begins with the text, without
        // searching any further.
        if (head.rfind("{\\rtf", 0) == 0) {
            std::vector<Cell> cells;
            if (!word::ReadRtfCells(path, pDocument->model, cells, error))
                return E_FAIL;
            pDocument->model.Insert(0, cells);
        } else if (!word::ReadDocxPackage(path, pDocument->model, pDocument->parts, error)) {
            return E_FAIL;
        }
        pDocument->parts.application = "Nodara";
        pDocument->pSession = m_pSession.get();
        pDocument->name = path.substr(path.find_last_of('/') + 1);
        pDocument->Place(0);
        // The document is entered only after it has been read whole, and then becomes the active
        // one.
        m_pSession->documents.push_back(pDocument);
        m_pSession->pActive = pDocument;
        *ppResult = new WordDocument(pDocument);
        return S_OK;
    }

private:
    SessionPtr m_pSession;
};

class WordOptions : public WordObject<Options>
{
public:
    explicit WordOptions(SessionPtr pSession)
        : m_pSession(std::move(pSession))
    {}
    HRESULT STDMETHODCALLTYPE get_CheckSpellingAsYouType(VARIANT_BOOL* pValue) override
    {
        return Get(m_pSession->spelling, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_CheckSpellingAsYouType(VARIANT_BOOL value) override
    {
        // Anything but VARIANT_FALSE counts as true, so clients that pass 1 in place of -1 are
        // understood.
        m_pSession->spelling = value != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CheckGrammarAsYouType(VARIANT_BOOL* pValue) override
    {
        return Get(m_pSession->grammar, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_CheckGrammarAsYouType(VARIANT_BOOL value) override
    {
        m_pSession->grammar = value != VARIANT_FALSE;
        return S_OK;
    }

private:
    static HRESULT Get(bool value, VARIANT_BOOL* pValue)
    {
        if (!pValue)
            return E_POINTER;
        *pValue = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    SessionPtr m_pSession;
};

// The root object: it makes the session, enters itself as a running object so that other clients
// can find it, and hands out the collections over the shared state. It also owns one selection
// object for each document that was asked for one.
class WordApplication : public WordObject<_Application>
{
public:
    WordApplication()
        : m_pSession(std::make_shared<WordSession>())
    {
        m_pSession->user = WordUserName();
        m_entry.Register(static_cast<_Application*>(this), CLSID_WordApplication);
    }
    ~WordApplication() override { Revoke(); }

    HRESULT STDMETHODCALLTYPE get_Options(Options** ppResult) override
    {
        return WordHandOut(new WordOptions(m_pSession), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = m_pSession->visible ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) override
    {
        m_pSession->visible = value != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WindowState(long* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        *pValue = m_pSession->windowState;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_WindowState(long value) override
    {
        // The permitted states are consecutive numbers, so a test of the two ends is enough.
        if (value < wdWindowStateNormal || value > wdWindowStateMinimize)
            return E_INVALIDARG;
        m_pSession->windowState = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_ScreenUpdating(VARIANT_BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Documents(Documents** ppResult) override
    {
        return WordHandOut(new WordDocuments(m_pSession), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_ActiveWindow(Window** ppResult) override
    {
        if (!m_pSession->pActive)
            return E_FAIL;
        return WordHandOut(new WordWindow(m_pSession->pActive), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Selection(Selection** ppResult) override
    {
        if (!m_pSession->pActive)
            return E_FAIL;
        // One selection per document, so that its typing format lasts between calls.
        auto& pSelection = m_selections[m_pSession->pActive.get()];
        // The map keeps the first reference to the selection. Since the selection holds its
        // document, the document's address cannot be reused for another while the entry exists,
        // which makes the plain pointer sound as a key.
        if (!pSelection)
            pSelection = new WordSelection(m_pSession->pActive);
        // A second reference for the caller, besides the map's own; without it the caller's
        // Release would destroy the object the map still points to.
        pSelection->AddRef();
        return WordHandOut(static_cast<Selection*>(pSelection), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Activate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Quit(VARIANT*) override
    {
        // Put-off writes are carried out while the session still lists the documents. Documents
        // the caller holds on to stay usable after the list is emptied.
        for (const DocumentPtr& pDocument : m_pSession->documents)
            pDocument->Flush();
        m_pSession->documents.clear();
        m_pSession->pActive = nullptr;
        Revoke();
        return S_OK;
    }

private:
    // Runs from both Quit and the destructor. Emptying the map keeps the second run from releasing
    // the selections again, and releasing them lets go of the documents they hold.
    void Revoke()
    {
        m_entry.Revoke();
        for (auto& [pDocument, pSelection] : m_selections)
            pSelection->Release();
        m_selections.clear();
    }

    SessionPtr m_pSession;
    ActiveObjectEntry m_entry;
    std::map<const DocumentState*, WordSelection*> m_selections;
};

} // namespace

} // namespace platform::office

namespace platform {

HRESULT CreateWordApplication(REFIID riid, void** ppv)
{
    return office::CreateApplicationObject<office::WordApplication>(riid, ppv);
}

} // namespace platform
