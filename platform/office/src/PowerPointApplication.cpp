// The presentation program's automation objects over PresentationModel.
#include "../../richtext/src/RtfReader.h"
#include "ActiveObjectEntry.h"
#include "EarlyBoundObject.h"
#include "PresentationModel.h"
#include "PresentationPackage.h"

#include <dlfcn.h>
#include <msppt.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>
#include <winuser_clipboard.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTextDocument>

#include <platform/Text.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace platform {

// The macro only fixes the first argument to PowerPoint for the list of interfaces below and is
// undefined straight after it, so the name does not leak into the rest of the source. An interface
// that gets an implementation class further down belongs in this list too.
#define PPT_EXTENDS_DISPATCH(Interface) OFFICE_EXTENDS_DISPATCH(PowerPoint, Interface)
PPT_EXTENDS_DISPATCH(_Application)
PPT_EXTENDS_DISPATCH(Presentations)
PPT_EXTENDS_DISPATCH(_Presentation)
PPT_EXTENDS_DISPATCH(Slides)
PPT_EXTENDS_DISPATCH(_Slide)
PPT_EXTENDS_DISPATCH(SlideRange)
PPT_EXTENDS_DISPATCH(Shapes)
PPT_EXTENDS_DISPATCH(Shape)
PPT_EXTENDS_DISPATCH(TextFrame)
PPT_EXTENDS_DISPATCH(TextRange)
PPT_EXTENDS_DISPATCH(FillFormat)
PPT_EXTENDS_DISPATCH(ColorFormat)
PPT_EXTENDS_DISPATCH(ActionSettings)
PPT_EXTENDS_DISPATCH(ActionSetting)
PPT_EXTENDS_DISPATCH(Hyperlink)
PPT_EXTENDS_DISPATCH(DocumentWindow)
PPT_EXTENDS_DISPATCH(View)
PPT_EXTENDS_DISPATCH(Selection)
PPT_EXTENDS_DISPATCH(ExtraColors)
PPT_EXTENDS_DISPATCH(_Master)
PPT_EXTENDS_DISPATCH(ShapeRange)
PPT_EXTENDS_DISPATCH(PlaceholderFormat)
PPT_EXTENDS_DISPATCH(LinkFormat)
PPT_EXTENDS_DISPATCH(SoundFormat)
PPT_EXTENDS_DISPATCH(AnimationSettings)
PPT_EXTENDS_DISPATCH(GroupShapes)
PPT_EXTENDS_DISPATCH(ParagraphFormat)
PPT_EXTENDS_DISPATCH(BulletFormat)
#undef PPT_EXTENDS_DISPATCH

} // namespace platform

namespace platform::office {

namespace {

using namespace PowerPoint;
using ppt::ShapePtr;
using ppt::SlidePtr;

// Base of the automation classes here. They are thin handles: each holds shared pointers into the
// model or the session and keeps little of its own, so two handles to one shape or slide see each
// other's changes. A handle that a client keeps also keeps the data behind it alive, even after
// the presentation has left the session.
template <class I> using PptObject = EarlyBoundObject<I>;

// Names, paths and addresses are kept as UTF-8 in the model and turned into UTF-16 only at the
// automation boundary. The text of a shape's body is the exception: it is UTF-16 throughout, so
// that character offsets match what clients count, and it does not pass through here.
BSTR PptBstr(const std::string& text)
{
    return BstrFromUtf16(Utf16FromUtf8(text));
}

std::string PptUtf8(BSTR text)
{
    return Utf8FromUtf16(Utf16FromBstr(text));
}

// Shared ending of the property getters. The value is passed by copy and is worked out before the
// null check, so an expression given as the argument must be valid even when the caller passed no
// place for the result.
template <class T> HRESULT PptGet(T value, T* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = value;
    return S_OK;
}

// Like PptGet, for strings. A new BSTR is allocated only after the null check, so nothing leaks on
// E_POINTER; by the usual automation rule the caller frees it.
HRESULT PptGetText(const std::string& text, BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = PptBstr(text);
    return S_OK;
}

// msoTrue is -1, not 1, which is why the setters in these classes compare with msoFalse instead of
// testing for msoTrue: a client that passes 1 is understood as well.
MsoTriState PptTri(bool value)
{
    return value ? msoTrue : msoFalse;
}

// Declared ahead because a presentation's state points back to its session, while the session's
// list holds the states.
struct PptSession;

/// An open presentation with its one window: the current slide, the view and the selection.
struct PresentationState
{
    ppt::PresentationModel model;
    std::string fullName; ///< empty while untitled
    std::string name;
    // Not owning: the session owns the state through its list, and a shared pointer back would
    // form a cycle. Null means the presentation is closed, and PptClose then has nothing to
    // remove.
    PptSession* pSession = nullptr;

    long viewType = ppViewNormal;
    // Null while no slide has been chosen, for instance in a presentation that was entered without
    // slides. Selection tests it before handing out a range.
    SlidePtr pCurrent;
    ShapePtr pSelected;
    // True only together with pSelected, since SelectText sets it from the shape and SelectSlide
    // clears both. Selection's type test relies on this.
    bool textSelected = false;
    // Zero-based UTF-16 offset into the body of pSelected; meaningful only while textSelected is
    // set. The automation interface counts from 1, and PptTextRange converts.
    long selStart = 0;
    long selLength = 0;

    // Makes a slide current and drops the shape and text selection, because a selected shape
    // belongs to the slide shown before. The offsets may stay stale, as textSelected guards them.
    void SelectSlide(const SlidePtr& pSlide)
    {
        pCurrent = pSlide;
        pSelected = nullptr;
        textSelected = false;
    }
    // Selects a shape and, when it can hold text, a span of its text. A null slide leaves the
    // current one in place. A shape without text, such as a picture, ends up selected as a shape
    // with textSelected false, whatever span was passed.
    void SelectText(const SlidePtr& pSlide, const ShapePtr& pShape, long start, long length)
    {
        if (pSlide)
            pCurrent = pSlide;
        pSelected = pShape;
        textSelected = pShape && pShape->hasText;
        selStart = start;
        selLength = length;
    }
};
using StatePtr = std::shared_ptr<PresentationState>;

// State shared by the application object and the presentations collection. The order of the list
// carries meaning: a presentation is appended when it is opened or added, and the last one counts
// as the active one.
struct PptSession
{
    bool visible = false;
    long windowState = ppWindowNormal;
    std::vector<StatePtr> presentations;
    // Number given to the latest untitled presentation. It only rises, so closing Presentation1
    // and adding another gives Presentation2, not the same name again.
    int untitled = 0;

    // Takes the state out of the list by identity. The state itself lives on while a client still
    // holds a slide, shape or window object of it, since those hold shared pointers.
    void Remove(const PresentationState* pState)
    {
        std::erase_if(presentations, [pState](const StatePtr& p) { return p.get() == pState; });
    }
    // The most recently entered presentation that is still open, or null. With A, B and C open,
    // closing C makes B active.
    StatePtr Active() const { return presentations.empty() ? nullptr : presentations.back(); }
};
using SessionPtr = std::shared_ptr<PptSession>;

/// Where the shape lives: a slide or its notes page, of an open presentation.
struct ShapePlace
{
    // Kept so that Select on a shape or text range can reach the selection, and so that the slide
    // and presentation outlive the client's other references.
    StatePtr pState;
    SlidePtr pSlide;
    bool notes = false;

    // Points straight into the slide, so what is pushed to the list changes the model. The slide
    // must not be null, and the pointer is good only as long as the slide is held.
    std::vector<ShapePtr>* List() const { return notes ? &pSlide->notes : &pSlide->shapes; }
};

// ---------------------------------------------------------------------------------------------

class PptColorFormat : public PptObject<ColorFormat>
{
public:
    // The shared pointer may point at a number inside a larger object and own that object, so the
    // colour can be written in place without knowing whether it belongs to a shape or to a
    // master's background.
    explicit PptColorFormat(std::shared_ptr<long> pRgb)
        : m_pRgb(std::move(pRgb))
    {}
    HRESULT STDMETHODCALLTYPE get_RGB(long* pValue) override { return PptGet(*m_pRgb, pValue); }
    // Keeps the low 24 bits, the red, green and blue bytes of a colour value. For example
    // 0x05112233 is stored as 0x112233.
    HRESULT STDMETHODCALLTYPE put_RGB(long value) override
    {
        *m_pRgb = value & 0xFFFFFF;
        return S_OK;
    }

private:
    std::shared_ptr<long> m_pRgb;
};

// Fill of a shape or of a master's background: two shared pointers, one to the visible flag and
// one to the colour, which may lie in either kind of owner.
class PptFillFormat : public PptObject<FillFormat>
{
public:
    PptFillFormat(std::shared_ptr<bool> pVisible, std::shared_ptr<long> pRgb)
        : m_pVisible(std::move(pVisible))
        , m_pRgb(std::move(pRgb))
    {}
    HRESULT STDMETHODCALLTYPE get_Visible(MsoTriState* pValue) override
    {
        return PptGet(PptTri(*m_pVisible), pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Visible(MsoTriState value) override
    {
        *m_pVisible = value != msoFalse;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ForeColor(ColorFormat** ppResult) override
    {
        return HandOutObject(new PptColorFormat(m_pRgb), ppResult);
    }
    // Copies the number out of the given object instead of adopting it, so later changes to pColor
    // do not reach this fill. The old colour stays when pColor is null or cannot give its value.
    HRESULT STDMETHODCALLTYPE put_ForeColor(ColorFormat* pColor) override
    {
        long rgb = 0;
        if (!pColor || FAILED(pColor->get_RGB(&rgb)))
            return E_INVALIDARG;
        *m_pRgb = rgb;
        return S_OK;
    }
    // Turns the fill on and leaves the colour as it was, so a client may set ForeColor before or
    // after this call.
    HRESULT STDMETHODCALLTYPE Solid() override
    {
        *m_pVisible = true;
        return S_OK;
    }

private:
    std::shared_ptr<bool> m_pVisible;
    std::shared_ptr<long> m_pRgb;
};

// Stands for a master's background here, not for a list of shapes; PptMaster makes it so that
// Background.Fill.ForeColor reaches the model.
class PptShapeRange : public PptObject<ShapeRange>
{
public:
    PptShapeRange(std::shared_ptr<bool> pVisible, std::shared_ptr<long> pRgb)
        : m_pVisible(std::move(pVisible))
        , m_pRgb(std::move(pRgb))
    {}
    HRESULT STDMETHODCALLTYPE get_Fill(FillFormat** ppResult) override
    {
        return HandOutObject(new PptFillFormat(m_pVisible, m_pRgb), ppResult);
    }

private:
    std::shared_ptr<bool> m_pVisible;
    std::shared_ptr<long> m_pRgb;
};

/// The click action of a shape, or of a span of its text.
class PptHyperlink : public PptObject<Hyperlink>
{
public:
    // With text false the action is the shape's own and the span is ignored. With text true, start
    // and length name a zero-based span of the body, fixed when the object is made; later edits of
    // the text do not move it.
    PptHyperlink(ShapePtr pShape, bool text, long start, long length)
        : m_pShape(std::move(pShape))
        , m_text(text)
        , m_start(start)
        , m_length(length)
    {}
    HRESULT STDMETHODCALLTYPE get_Address(BSTR* pValue) override
    {
        return PptGetText(Current().address, pValue);
    }
    // Starts from a fresh action instead of changing the current one, so an address replaces a
    // sub-address and the other way round. On a shape, setting Address and then SubAddress leaves
    // just the sub-address.
    HRESULT STDMETHODCALLTYPE put_Address(BSTR value) override
    {
        ppt::ClickAction action;
        action.address = PptUtf8(value);
        return Set(action);
    }
    HRESULT STDMETHODCALLTYPE get_SubAddress(BSTR* pValue) override
    {
        return PptGetText(Current().subAddress, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_SubAddress(BSTR value) override
    {
        ppt::ClickAction action;
        action.subAddress = PptUtf8(value);
        return Set(action);
    }

private:
    // Returns a copy. A span without a link gives an empty action, so the getters answer with
    // empty strings instead of an error.
    ppt::ClickAction Current() const
    {
        if (!m_text)
            return m_pShape->click;
        const ppt::TextLink* pLink = m_pShape->body.LinkAt(m_start, m_length);
        return pLink ? pLink->action : ppt::ClickAction();
    }
    // Writes to the shape or to its text according to m_text. An empty string is passed on like
    // any other address.
    HRESULT Set(const ppt::ClickAction& action)
    {
        if (!m_text)
            m_pShape->click = action;
        else if (m_length > 0)
            m_pShape->body.SetLink(m_start, m_length, action);
        else
            return E_FAIL; // an empty span carries no action
        return S_OK;
    }

    ShapePtr m_pShape;
    bool m_text;
    long m_start;
    long m_length;
};

// One step in the chain ActionSettings, ActionSetting, Hyperlink: it carries the shape and the
// span along so that the last object knows what to change.
class PptActionSetting : public PptObject<ActionSetting>
{
public:
    PptActionSetting(ShapePtr pShape, bool text, long start, long length)
        : m_pShape(std::move(pShape))
        , m_text(text)
        , m_start(start)
        , m_length(length)
    {}
    HRESULT STDMETHODCALLTYPE get_Hyperlink(Hyperlink** ppResult) override
    {
        return HandOutObject(new PptHyperlink(m_pShape, m_text, m_start, m_length), ppResult);
    }

private:
    ShapePtr m_pShape;
    bool m_text;
    long m_start;
    long m_length;
};

// Entry to the click action, made by PptShape for a whole shape and by PptTextRange for a span.
// The span is taken at that moment, so a client that edits the text should ask the range for its
// ActionSettings again.
class PptActionSettings : public PptObject<ActionSettings>
{
public:
    PptActionSettings(ShapePtr pShape, bool text, long start, long length)
        : m_pShape(std::move(pShape))
        , m_text(text)
        , m_start(start)
        , m_length(length)
    {}
    /// Only the click is kept: a mouse-over action has no place in the files.
    HRESULT STDMETHODCALLTYPE Item(long Index, ActionSetting** ppResult) override
    {
        if (Index != ppMouseClick)
            return E_INVALIDARG;
        return HandOutObject(new PptActionSetting(m_pShape, m_text, m_start, m_length), ppResult);
    }

private:
    ShapePtr m_pShape;
    bool m_text;
    long m_start;
    long m_length;
};

// Bullets of a run of paragraphs, counted from zero. The paragraph numbers are fixed when the
// object is made, so inserting a paragraph before them makes this object speak of other text.
class PptBulletFormat : public PptObject<BulletFormat>
{
public:
    PptBulletFormat(ShapePtr pShape, long first, long count)
        : m_pShape(std::move(pShape))
        , m_first(first)
        , m_count(count)
    {}
    HRESULT STDMETHODCALLTYPE get_Visible(MsoTriState* pValue) override
    {
        // The answer is true only when each paragraph in the run shows a bullet; a mixed run reads
        // as false. The start value covers a run of no paragraphs, which would otherwise count as
        // all shown.
        bool all = m_count > 0;
        for (long i = m_first; i < m_first + m_count; ++i)
            all = all && Shown(i);
        return PptGet(PptTri(all), pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Visible(MsoTriState value) override
    {
        auto& bullets = m_pShape->body.bullets;
        // The list may be shorter than the text's paragraphs. It grows only as far as needed, and
        // the gap is filled with -1, so paragraphs before the run keep following the shape's
        // default. With an empty list, first 2 and count 1, the result is -1, -1 and then 1 or 0.
        if (static_cast<long>(bullets.size()) < m_first + m_count)
            bullets.resize(static_cast<size_t>(m_first + m_count), -1);
        for (long i = m_first; i < m_first + m_count; ++i)
            bullets[static_cast<size_t>(i)] = value != msoFalse ? 1 : 0;
        return S_OK;
    }

private:
    // Resolves the three states of an entry: 1 shown, 0 hidden, -1 not set. A missing entry counts
    // as -1, and -1 falls back to the shape's bulletsByDefault, so hiding a bullet must store 0
    // and not remove the entry.
    bool Shown(long paragraph) const
    {
        const auto& bullets = m_pShape->body.bullets;
        const signed char own =
            paragraph < static_cast<long>(bullets.size()) ? bullets[paragraph] : -1;
        return own < 0 ? m_pShape->bulletsByDefault : own > 0;
    }

    ShapePtr m_pShape;
    long m_first;
    long m_count;
};

class PptParagraphFormat : public PptObject<ParagraphFormat>
{
public:
    PptParagraphFormat(ShapePtr pShape, long first, long count)
        : m_pShape(std::move(pShape))
        , m_first(first)
        , m_count(count)
    {}
    HRESULT STDMETHODCALLTYPE get_Bullet(BulletFormat** ppResult) override
    {
        return HandOutObject(new PptBulletFormat(m_pShape, m_first, m_count), ppResult);
    }
    // Alignment is kept once for the shape, so the paragraph numbers play no part: each range of
    // the same shape gives the same answer.
    HRESULT STDMETHODCALLTYPE get_Alignment(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pShape->alignment), pValue);
    }

private:
    ShapePtr m_pShape;
    long m_first;
    long m_count;
};

/// RTF of plain text, with the spans' addresses as hyperlink fields.
std::string PptTextRtf(const ppt::ShapeModel& shape, long start, long length)
{
    // RTF gives font sizes in half-points, so a size of 10.5 is written as 21. The space after the
    // number ends the control word; without it, text beginning with a digit would be read as part
    // of the size.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs"
                      + std::to_string(static_cast<int>(shape.fontSize * 2)) + " ";
    // Writes the characters from..to with RTF escaping. A paragraph mark becomes a par control
    // word, a vertical tab a line break within the paragraph, and braces and backslashes get a
    // backslash. Other characters above 0x7F use the u control word, whose number is a signed
    // 16-bit value: U+20AC gives 8364 and U+FFFD gives -3. The question mark is for readers that
    // do not know the control word.
    const auto piece = [&](long from, long to) {
        for (long i = from; i < to; ++i) {
            const char16_t ch = shape.body.text[static_cast<size_t>(i)];
            if (ch == u'\r')
                rtf += "\\par\n";
            else if (ch == u'\v')
                rtf += "\\line ";
            else if (ch == u'\\' || ch == u'{' || ch == u'}')
                rtf += std::string("\\") + static_cast<char>(ch);
            else if (ch < 0x80)
                rtf += static_cast<char>(ch);
            else
                rtf += "\\u" + std::to_string(static_cast<int16_t>(ch)) + "?";
        }
    };
    // Position up to which text has been written. Each link first flushes the plain text before
    // it, then writes its own part as a field, so the walk depends on the links being in ascending
    // order.
    long at = start;
    const long end = start + length;
    for (const ppt::TextLink& link : shape.body.links) {
        // Passes over links that end before the position, begin after the span or have no outside
        // address; the text of the last kind is still written, as plain text. A link that sticks
        // out of the span is cut: for a span 5..10 and a link 8..14, the field covers 8..10.
        if (link.start + link.length <= at || link.start >= end || link.action.address.empty())
            continue;
        const long from = std::max(at, link.start);
        piece(at, from);
        const long to = std::min(end, link.start + link.length);
        rtf += "{\\field{\\*\\fldinst HYPERLINK \"" + link.action.address + "\"}{\\fldrslt ";
        piece(from, to);
        rtf += "}}";
        at = to;
    }
    piece(at, end);
    return rtf + "}";
}

// Puts one format on the clipboard. The caller must have opened and emptied the clipboard, as Copy
// does, and closes it afterwards.
bool PptPutClipboard(UINT format, const std::string& bytes)
{
    // One byte more than the string holds, for the terminating zero that readers of text formats
    // look for. Clipboard data has to come from movable global memory.
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (!hData)
        return false;
    void* pData = GlobalLock(hData);
    std::memcpy(pData, bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(hData);
    // After success the clipboard owns the block and it must not be freed here; only a refused
    // block is still ours.
    if (!SetClipboardData(format, hData)) {
        GlobalFree(hData);
        return false;
    }
    return true;
}

// Reads a text format as bytes; empty when the format is absent. The clipboard must be open. The
// handle stays the clipboard's property, so it is unlocked but not freed.
std::string PptClipboardText(UINT format)
{
    HANDLE hData = GetClipboardData(format);
    if (!hData)
        return std::string();
    const char* pData = static_cast<const char*>(GlobalLock(hData));
    // The block can be larger than the text, or hold no terminating zero, so the search for the
    // end stops at the block's size.
    std::string text = pData ? std::string(pData, strnlen(pData, GlobalSize(hData))) : "";
    GlobalUnlock(hData);
    return text;
}

// A span of a shape's body, held as zero-based start and length instead of a copy of the text.
// Other handles may change the text meanwhile, so methods that index into it pull the span back
// into range first with Clamp or ParagraphsTouched.
class PptTextRange : public PptObject<TextRange>
{
public:
    PptTextRange(ShapePlace place, ShapePtr pShape, long start, long length)
        : m_place(std::move(place))
        , m_pShape(std::move(pShape))
    {
        // Out-of-range arguments are cut to the text instead of refused. For a text of 10
        // characters, start 8 and length 5 become 8 and 2, and start 12 becomes an empty span at
        // 10. The start must be settled first, because the length limit depends on it.
        const long size = static_cast<long>(m_pShape->body.text.size());
        m_start = std::clamp(start, 0L, size);
        m_length = std::clamp(length, 0L, size - m_start);
    }

    HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        Clamp();
        *pValue = BstrFromUtf16(m_pShape->body.text.substr(static_cast<size_t>(m_start),
                                                           static_cast<size_t>(m_length)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Text(BSTR value) override
    {
        Clamp();
        std::u16string text = Utf16FromBstr(value);
        // A line feed is no paragraph mark to PowerPoint; "\r\n" is one.
        for (size_t at = 0; (at = text.find(u"\r\n", at)) != std::u16string::npos;)
            text.erase(at + 1, 1);
        std::replace(text.begin(), text.end(), u'\n', u'\v');
        // Body text uses a carriage return as the paragraph mark and a vertical tab as the line
        // break, which the two steps above arrange: "a\r\nb\nc" is stored as "a\rb\vc". The pairs
        // have to be joined first, or their line feeds would become line breaks.
        m_pShape->body.Replace(m_start, m_length, text);
        // The range covers the new text afterwards, so a second put_Text replaces it instead of
        // adding to it. The length is taken after the marks were converted, when it matches what
        // the body received.
        m_length = static_cast<long>(text.size());
        m_pShape->FitText();
        return S_OK;
    }
    // Clients count characters from 1, so a range at the beginning of the body answers 1 for the
    // stored 0.
    HRESULT STDMETHODCALLTYPE get_Start(long* pValue) override
    {
        return PptGet(m_start + 1, pValue);
    }
    HRESULT STDMETHODCALLTYPE get_Length(long* pValue) override { return PptGet(m_length, pValue); }
    // The number of paragraphs the range touches, not of characters. An empty range lies within a
    // paragraph and answers 1.
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        long first = 0, count = 0;
        ParagraphsTouched(first, count);
        return PptGet(count, pValue);
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        Clamp();
        // A notes shape passes the current slide back, so the current slide does not change; a
        // shape on the slide itself makes its slide current.
        m_place.pState->SelectText(m_place.notes ? m_place.pState->pCurrent : m_place.pSlide,
                                   m_pShape, m_start, m_length);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Characters(long Start, long Length, TextRange** ppResult) override
    {
        Clamp();
        // Start counts from 1 relative to this range, not to the body. For a range at 10 with
        // length 5, Characters(2, 3) covers 11 to 14, and Characters(4, 9) stops at the range's
        // end, 15. A start beyond the end gives an empty range.
        const long from = m_start + std::max(0L, Start - 1);
        const long to = std::min(m_start + m_length, from + std::max(0L, Length));
        return HandOutObject(new PptTextRange(m_place, m_pShape, from, std::max(0L, to - from)),
                             ppResult);
    }
    HRESULT STDMETHODCALLTYPE Paragraphs(long Start, long Length, TextRange** ppResult) override
    {
        long first = 0, count = 0;
        ParagraphsTouched(first, count);
        // Start counts from 1 within the paragraphs touched, while first and from are zero-based
        // in the body. A Length below 1 counts as 1, and the run stops at the last paragraph
        // touched.
        const long from = first + std::max(0L, Start - 1);
        const long last = std::min(first + count - 1, from + std::max(1L, Length) - 1);
        long begin = 0, size = 0, endStart = 0, endSize = 0;
        m_pShape->body.ParagraphSpan(from, begin, size);
        m_pShape->body.ParagraphSpan(std::max(from, last), endStart, endSize);
        // Each paragraph keeps its mark.
        long end = endStart + endSize;
        // ParagraphSpan gives a paragraph without its mark, so the mark is added here when there
        // is one. In "A\rB\rC", Paragraphs(2, 1) begins at 2 and ends at 3, then takes in the mark
        // at 3 and yields "B\r"; the last paragraph has no mark and yields "C".
        if (end < static_cast<long>(m_pShape->body.text.size())
            && m_pShape->body.text[static_cast<size_t>(end)] == u'\r')
            ++end;
        return HandOutObject(new PptTextRange(m_place, m_pShape, begin, std::max(0L, end - begin)),
                             ppResult);
    }
    // A line counts as a whole paragraph, however the text wraps in the shape.
    HRESULT STDMETHODCALLTYPE Lines(long Start, long Length, TextRange** ppResult) override
    {
        return Paragraphs(Start, Length, ppResult);
    }
    HRESULT STDMETHODCALLTYPE InsertAfter(BSTR NewText, TextRange** ppResult) override
    {
        Clamp();
        std::u16string text = Utf16FromBstr(NewText);
        std::replace(text.begin(), text.end(), u'\n', u'\v');
        // The text goes in behind the range, and the range itself does not grow. The new range
        // handed back covers the inserted text, so a client can format or link just that part;
        // without a result pointer only the insertion takes place.
        const long at = m_start + m_length;
        m_pShape->body.Replace(at, 0, text);
        m_pShape->FitText();
        if (!ppResult)
            return S_OK;
        return HandOutObject(
            new PptTextRange(m_place, m_pShape, at, static_cast<long>(text.size())), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_ActionSettings(ActionSettings** ppResult) override
    {
        Clamp();
        return HandOutObject(new PptActionSettings(m_pShape, true, m_start, m_length), ppResult);
    }
    // Widens the range to whole paragraphs, because bullets are kept by paragraph and not by
    // character.
    HRESULT STDMETHODCALLTYPE get_ParagraphFormat(ParagraphFormat** ppResult) override
    {
        long first = 0, count = 0;
        ParagraphsTouched(first, count);
        return HandOutObject(new PptParagraphFormat(m_pShape, first, count), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Copy() override
    {
        Clamp();
        if (!OpenClipboard(nullptr))
            return E_FAIL;
        // Emptying gives up the former content, so that old formats do not stay beside the two set
        // below. Once the clipboard is open, each path must reach CloseClipboard, which is why the
        // result is collected in ok instead of returned early.
        EmptyClipboard();
        std::u16string text =
            m_pShape->body.text.substr(static_cast<size_t>(m_start), static_cast<size_t>(m_length));
        std::string plain;
        // Going byte by byte is sound in UTF-8, because bytes of a longer sequence are 0x80 or
        // above and cannot be mistaken for a mark. A paragraph mark becomes "\r\n" and a line
        // break a lone line feed.
        for (const char ch : Utf8FromUtf16(text)) {
            if (ch == '\r')
                plain += "\r\n";
            else
                plain += ch == '\v' ? '\n' : ch;
        }
        // The richer format is set first, as clipboard formats are listed in the order they were
        // placed. When it fails, the plain text is not tried and the copy reports failure.
        const bool ok = PptPutClipboard(RegisterClipboardFormatA("Rich Text Format"),
                                        PptTextRtf(*m_pShape, m_start, m_length))
                        && PptPutClipboard(CF_TEXT, plain);
        CloseClipboard();
        return ok ? S_OK : E_FAIL;
    }

private:
    // Pulls the span back into the text after it may have shrunk through another handle. With
    // start 6 and length 4 on a text cut to 8, the span becomes 6 and 2.
    void Clamp()
    {
        const long size = static_cast<long>(m_pShape->body.text.size());
        m_start = std::clamp(m_start, 0L, size);
        m_length = std::clamp(m_length, 0L, size - m_start);
    }
    // Finds the zero-based number of the first paragraph and how many the range touches, by
    // counting marks before and inside it. In "A\rB\rC", start 2 and length 3 give first 1, one
    // mark inside and so a count of 2; start 0 and length 2 end on a mark and give a count of 1.
    void ParagraphsTouched(long& first, long& count)
    {
        Clamp();
        const std::u16string& text = m_pShape->body.text;
        first = static_cast<long>(std::count(text.begin(), text.begin() + m_start, u'\r'));
        long inside = static_cast<long>(
            std::count(text.begin() + m_start, text.begin() + m_start + m_length, u'\r'));
        // A range that ends right after a mark does not touch the next paragraph.
        if (m_length > 0 && text[static_cast<size_t>(m_start + m_length - 1)] == u'\r')
            --inside;
        count = inside + 1;
    }

    ShapePlace m_place;
    ShapePtr m_pShape;
    long m_start = 0;
    long m_length = 0;
};

// The text side of a shape. PptShape hands it out only for shapes that can hold text.
class PptTextFrame : public PptObject<TextFrame>
{
public:
    PptTextFrame(ShapePlace place, ShapePtr pShape)
        : m_place(std::move(place))
        , m_pShape(std::move(pShape))
    {}
    HRESULT STDMETHODCALLTYPE get_TextRange(TextRange** ppResult) override
    {
        return HandOutObject(
            new PptTextRange(m_place, m_pShape, 0, static_cast<long>(m_pShape->body.text.size())),
            ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_HasText(MsoTriState* pValue) override
    {
        return PptGet(PptTri(!m_pShape->body.text.empty()), pValue);
    }
    HRESULT STDMETHODCALLTYPE get_WordWrap(MsoTriState* pValue) override
    {
        return PptGet(PptTri(m_pShape->wordWrap), pValue);
    }
    HRESULT STDMETHODCALLTYPE put_WordWrap(MsoTriState value) override
    {
        m_pShape->wordWrap = value != msoFalse;
        // Wrapping decides how many lines the text takes, so the shape is fitted again, as it is
        // after a change of text, width or automatic sizing.
        m_pShape->FitText();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_AutoSize(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pShape->autoSize), pValue);
    }
    HRESULT STDMETHODCALLTYPE put_AutoSize(long value) override
    {
        // Mixed or other modes are refused before anything is stored, so the model holds only
        // these two once a client has set the value.
        if (value != ppAutoSizeNone && value != ppAutoSizeShapeToFitText)
            return E_INVALIDARG;
        m_pShape->autoSize = static_cast<int>(value);
        m_pShape->FitText();
        return S_OK;
    }

private:
    ShapePlace m_place;
    ShapePtr m_pShape;
};

class PptPlaceholderFormat : public PptObject<PlaceholderFormat>
{
public:
    // Takes the type by value: the object is a snapshot made when PptShape was asked, and it does
    // not follow the shape afterwards.
    explicit PptPlaceholderFormat(long type)
        : m_type(type)
    {}
    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override { return PptGet(m_type, pValue); }

private:
    long m_type;
};

class PptLinkFormat : public PptObject<LinkFormat>
{
public:
    explicit PptLinkFormat(std::string path)
        : m_path(std::move(path))
    {}
    HRESULT STDMETHODCALLTYPE get_SourceFullName(BSTR* pValue) override
    {
        return PptGetText(m_path, pValue);
    }

private:
    std::string m_path;
};

// Sound of a media shape, either a linked file or bytes kept in the model. PptShape gives it out
// only for shapes whose media type is sound.
class PptSoundFormat : public PptObject<SoundFormat>
{
public:
    explicit PptSoundFormat(ShapePtr pShape)
        : m_pShape(std::move(pShape))
    {}
    HRESULT STDMETHODCALLTYPE get_SourceFullName(BSTR* pValue) override
    {
        return PptGetText(m_pShape->linkPath, pValue);
    }
    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override
    {
        // The link is tested first, so a sound with both a path and stored bytes reports as a
        // file.
        const long type = !m_pShape->linkPath.empty() ? ppSoundFile
                          : !m_pShape->sound.empty()  ? ppSoundWAV
                                                      : ppSoundNone;
        return PptGet(type, pValue);
    }
    HRESULT STDMETHODCALLTYPE Export(BSTR FileName) override
    {
        // Only stored bytes can be exported; a sound that is merely linked has none and fails
        // before a file is created.
        if (m_pShape->sound.empty())
            return E_FAIL;
        std::ofstream out(PptUtf8(FileName), std::ios::binary);
        out.write(m_pShape->sound.data(), static_cast<std::streamsize>(m_pShape->sound.size()));
        // A stream that could not be opened stays in a failed state and ignores the write, so this
        // one test covers both the open and the write.
        return out ? S_OK : STG_E_WRITEFAULT;
    }

private:
    ShapePtr m_pShape;
};

class PptAnimationSettings : public PptObject<AnimationSettings>
{
public:
    explicit PptAnimationSettings(bool animate)
        : m_animate(animate)
    {}
    HRESULT STDMETHODCALLTYPE get_Animate(MsoTriState* pValue) override
    {
        return PptGet(PptTri(m_animate), pValue);
    }

private:
    bool m_animate;
};

// Declared ahead because groups and shapes need each other: a group hands out shapes, and a shape
// hands out its group's members.
Shape* NewPptShape(ShapePlace place, ShapePtr pShape);

class PptGroupShapes : public PptObject<GroupShapes>
{
public:
    PptGroupShapes(ShapePlace place, ShapePtr pShape)
        : m_place(std::move(place))
        , m_pShape(std::move(pShape))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pShape->group.size()), pValue);
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) override
    {
        // The index counts from 1 and may arrive in any variant type that converts to a number;
        // members are not looked up by name. The range test comes after the conversion because
        // lVal is valid only when that succeeded.
        VARIANT number;
        VariantInit(&number);
        if (!Index || FAILED(VariantChangeType(&number, Index, 0, VT_I4)) || number.lVal < 1
            || number.lVal > static_cast<long>(m_pShape->group.size()))
            return E_INVALIDARG;
        // Members get the group's own place, so selecting one makes the same slide current.
        return HandOutObject(NewPptShape(m_place, m_pShape->group[number.lVal - 1]), ppResult);
    }

private:
    ShapePlace m_place;
    ShapePtr m_pShape;
};

// Handle to one shape of a slide, its notes or a group. Getters that apply only to some kinds of
// shape check the kind first and fail with E_FAIL, so a client can probe a shape without harm to
// the model.
class PptShape : public PptObject<Shape>
{
public:
    PptShape(ShapePlace place, ShapePtr pShape)
        : m_place(std::move(place))
        , m_pShape(std::move(pShape))
    {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        return PptGetText(m_pShape->name, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override
    {
        m_pShape->name = PptUtf8(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Left(float* pValue) override
    {
        return PptGet(m_pShape->left, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Left(float value) override { return Put(m_pShape->left, value); }
    HRESULT STDMETHODCALLTYPE get_Top(float* pValue) override
    {
        return PptGet(m_pShape->top, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Top(float value) override { return Put(m_pShape->top, value); }
    HRESULT STDMETHODCALLTYPE get_Width(float* pValue) override
    {
        return PptGet(m_pShape->width, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Width(float value) override
    {
        // A negative width becomes 0. The text is then fitted again, since a new width changes
        // where its lines break.
        const HRESULT hr = Put(m_pShape->width, std::max(0.f, value));
        m_pShape->FitText();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Height(float* pValue) override
    {
        return PptGet(m_pShape->height, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Height(float value) override
    {
        return Put(m_pShape->height, std::max(0.f, value));
    }
    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pShape->type), pValue);
    }
    HRESULT STDMETHODCALLTYPE get_HasTextFrame(MsoTriState* pValue) override
    {
        return PptGet(PptTri(m_pShape->hasText), pValue);
    }
    HRESULT STDMETHODCALLTYPE get_TextFrame(TextFrame** ppResult) override
    {
        if (!m_pShape->hasText)
            return E_FAIL;
        return HandOutObject(new PptTextFrame(m_place, m_pShape), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Fill(FillFormat** ppResult) override
    {
        // These shared pointers point at single fields but share ownership of the whole shape. A
        // client can therefore release the shape and go on using its fill or colour, and writes
        // land directly in the model.
        return HandOutObject(
            new PptFillFormat(std::shared_ptr<bool>(m_pShape, &m_pShape->fillVisible),
                              std::shared_ptr<long>(m_pShape, &m_pShape->fillRgb)),
            ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_ActionSettings(ActionSettings** ppResult) override
    {
        // The shape as a whole: text is false, so the two zeros are ignored.
        return HandOutObject(new PptActionSettings(m_pShape, false, 0, 0), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        // Passes the whole body as the span, so a shape that can hold text ends up with all its
        // text selected.
        m_place.pState->SelectText(m_place.notes ? m_place.pState->pCurrent : m_place.pSlide,
                                   m_pShape, 0, static_cast<long>(m_pShape->body.text.size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaceholderFormat(PlaceholderFormat** ppResult) override
    {
        if (m_pShape->type != msoPlaceholder)
            return E_FAIL;
        return HandOutObject(new PptPlaceholderFormat(m_pShape->placeholder), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_LinkFormat(LinkFormat** ppResult) override
    {
        if (m_pShape->linkPath.empty())
            return E_FAIL;
        return HandOutObject(new PptLinkFormat(m_pShape->linkPath), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_SoundFormat(SoundFormat** ppResult) override
    {
        if (m_pShape->type != msoMedia || m_pShape->mediaType != ppMediaTypeSound)
            return E_FAIL;
        return HandOutObject(new PptSoundFormat(m_pShape), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_MediaType(long* pValue) override
    {
        if (m_pShape->type != msoMedia)
            return E_FAIL;
        return PptGet(static_cast<long>(m_pShape->mediaType), pValue);
    }
    HRESULT STDMETHODCALLTYPE get_AnimationSettings(AnimationSettings** ppResult) override
    {
        return HandOutObject(new PptAnimationSettings(m_pShape->animate), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_GroupItems(GroupShapes** ppResult) override
    {
        if (m_pShape->type != msoGroup)
            return E_FAIL;
        return HandOutObject(new PptGroupShapes(m_place, m_pShape), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Export(BSTR PathName, long Filter, long ScaleWidth, long ScaleHeight,
                                     long) override
    {
        const std::string path = PptUtf8(PathName);
        if (path.empty())
            return E_INVALIDARG;
        // Pixels at 96 to the inch when no size is asked.
        const int width = ScaleWidth > 0 ? static_cast<int>(std::min(ScaleWidth, 8000L))
                                         : std::max(1, static_cast<int>(m_pShape->width * 4 / 3));
        const int height = ScaleHeight > 0
                               ? static_cast<int>(std::min(ScaleHeight, 8000L))
                               : std::max(1, static_cast<int>(m_pShape->height * 4 / 3));
        QImage image(width, height, QImage::Format_ARGB32);
        ppt::RenderShape(*m_pShape, image);
        const char* format = Filter == ppShapeFormatJPG ? "JPEG" : "PNG";
        // The layer has no GIF writer: GIF asks get PNG data, which every reader takes.
        return image.save(QString::fromStdString(path), format) ? S_OK : STG_E_WRITEFAULT;
    }

private:
    HRESULT Put(float& field, float value)
    {
        field = value;
        return S_OK;
    }

    ShapePlace m_place;
    ShapePtr m_pShape;
};

Shape* NewPptShape(ShapePlace place, ShapePtr pShape)
{
    return new PptShape(std::move(place), std::move(pShape));
}

// Finds a shape by name or by number. It returns a position counted from 1, and found tells
// whether it may be used: an out-of-range number is returned as it came with found false. A string
// is always taken as a name, so "2" means a shape called 2, and the first of several equal names
// wins.
long PptIndexArgument(VARIANT* Index, const std::vector<ShapePtr>& shapes, bool& found)
{
    found = false;
    if (!Index)
        return 0;
    if (Index->vt == VT_BSTR) {
        const std::string name = PptUtf8(Index->bstrVal);
        for (size_t i = 0; i < shapes.size(); ++i)
            if (shapes[i]->name == name) {
                found = true;
                return static_cast<long>(i + 1);
            }
        return 0;
    }
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, Index, 0, VT_I4)))
        return 0;
    found = number.lVal >= 1 && number.lVal <= static_cast<long>(shapes.size());
    return number.lVal;
}

// Judges by the ending alone, without regard to case, so "Song.MP3" is a sound. Without a dot,
// rfind gives npos and adding 1 wraps to 0, so the whole path is compared.
bool PptIsSound(const std::string& path)
{
    std::string lower = path.substr(path.rfind('.') + 1);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    return lower == "wav" || lower == "mp3" || lower == "mid" || lower == "midi" || lower == "wma"
           || lower == "ogg" || lower == "aif" || lower == "au";
}

// The shapes of a slide or of its notes page, depending on the place. The methods that add build a
// shape first and pass it to Add, which puts it in the list and makes the handle.
class PptShapes : public PptObject<Shapes>
{
public:
    explicit PptShapes(ShapePlace place)
        : m_place(std::move(place))
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        return PptGet(static_cast<long>(m_place.List()->size()), pValue);
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) override
    {
        bool found = false;
        const long index = PptIndexArgument(Index, *m_place.List(), found);
        if (!found)
            return E_INVALIDARG;
        return HandOutObject(NewPptShape(m_place, (*m_place.List())[index - 1]), ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddPicture(BSTR FileName, MsoTriState LinkToFile, MsoTriState,
                                         float Left, float Top, float Width, float Height,
                                         Shape** ppResult) override
    {
        const std::string path = PptUtf8(FileName);
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return E_FAIL;
        const QByteArray bytes = file.readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The format is found from the file's content, not its ending, and the size is asked
        // without decoding the picture. Either one missing means the bytes are no picture that Qt
        // can read, and nothing is added.
        const QByteArray format = reader.format();
        const QSize size = reader.size();
        if (format.isEmpty() || !size.isValid())
            return E_FAIL;
        // A width or height that is not positive falls back to the picture's own size, each on its
        // own. Pixels are taken as 96 to the inch, so 0.75 turns them into points: 400 pixels
        // become 300.
        auto pShape = ppt::NewShape(*m_place.pSlide, msoPicture, Left, Top,
                                    Width > 0 ? Width : size.width() * 0.75f,
                                    Height > 0 ? Height : size.height() * 0.75f);
        if (LinkToFile != msoFalse) {
            pShape->type = msoLinkedPicture;
            pShape->linkPath = path;
        }
        // Kept also for a linked picture, so that the file shows it.
        pShape->picture = bytes.toStdString();
        // Qt may report the same format under a short name; one spelling is kept in the model.
        pShape->pictureType = format == "jpg" ? "jpeg" : format.toStdString();
        return Add(pShape, ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddLabel(long, float Left, float Top, float Width, float Height,
                                       Shape** ppResult) override
    {
        return Add(ppt::NewShape(*m_place.pSlide, msoTextBox, Left, Top, Width, Height), ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddMediaObject(BSTR FileName, float Left, float Top, float Width,
                                             float Height, Shape** ppResult) override
    {
        const std::string path = PptUtf8(FileName);
        // The overload with an error code does not throw, so an unreadable path comes back as a
        // plain failure instead of an exception crossing the automation interface.
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error))
            return E_FAIL;
        auto pShape = ppt::NewShape(*m_place.pSlide, msoMedia, Left, Top, Width, Height);
        // Only the path is kept, not the file's bytes, so PptSoundFormat reports such a sound as a
        // file.
        pShape->linkPath = path;
        pShape->mediaType = PptIsSound(path) ? ppMediaTypeSound : ppMediaTypeMovie;
        return Add(pShape, ppResult);
    }
    HRESULT STDMETHODCALLTYPE AddComment(float Left, float Top, float Width, float Height,
                                         Shape** ppResult) override
    {
        return Add(ppt::NewShape(*m_place.pSlide, msoComment, Left, Top, Width, Height), ppResult);
    }

private:
    // Common end of the adding methods. Notes pages take no new shapes. The new shape goes to the
    // end of the list, so its index equals the new count, and a caller that passes no result
    // pointer still gets the shape added.
    HRESULT Add(const ShapePtr& pShape, Shape** ppResult)
    {
        if (m_place.notes)
            return E_FAIL;
        m_place.List()->push_back(pShape);
        if (!ppResult)
            return S_OK;
        return HandOutObject(NewPptShape(m_place, pShape), ppResult);
    }

    ShapePlace m_place;
};

// Declared ahead because a slide range hands out slides while a slide hands out its notes page as
// a range.
_Slide* NewPptSlide(StatePtr pState, SlidePtr pSlide);

// A range of exactly one slide. It serves for the selected slide and for a slide's notes page; the
// notes flag decides only which list of shapes it shows, while the background settings go to the
// slide in both cases.
class PptSlideRange : public PptObject<SlideRange>
{
public:
    PptSlideRange(StatePtr pState, SlidePtr pSlide, bool notes)
        : m_pState(std::move(pState))
        , m_pSlide(std::move(pSlide))
        , m_notes(notes)
    {}
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override { return PptGet(1L, pValue); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, _Slide** ppResult) override
    {
        VARIANT number;
        VariantInit(&number);
        if (!Index || FAILED(VariantChangeType(&number, Index, 0, VT_I4)) || number.lVal != 1)
            return E_INVALIDARG;
        return HandOutObject(NewPptSlide(m_pState, m_pSlide), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** ppResult) override
    {
        return HandOutObject(new PptShapes({m_pState, m_pSlide, m_notes}), ppResult);
    }
    HRESULT STDMETHODCALLTYPE put_FollowMasterBackground(MsoTriState value) override
    {
        m_pSlide->followMasterBackground = value != msoFalse;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DisplayMasterShapes(MsoTriState value) override
    {
        m_pSlide->displayMasterShapes = value != msoFalse;
        return S_OK;
    }

private:
    StatePtr m_pState;
    SlidePtr m_pSlide;
    bool m_notes;
};

class PptSlide : public PptObject<_Slide>
{
public:
    PptSlide(StatePtr pState, SlidePtr pSlide)
        : m_pState(std::move(pState))
        , m_pSlide(std::move(pSlide))
    {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        return PptGetText(m_pSlide->name, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override
    {
        const std::string name = PptUtf8(value);
        if (name.empty())
            return E_INVALIDARG;
        m_pSlide->name = name;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SlideID(long* pValue) override
    {
        return PptGet(m_pSlide->id, pValue);
    }
    // Counted from 1 and looked up on each call, so it follows slides inserted before this one; 0
    // means the slide is not in the presentation.
    HRESULT STDMETHODCALLTYPE get_SlideIndex(long* pValue) override
    {
        return PptGet(m_pState->model.IndexOf(m_pSlide.get()), pValue);
    }
    HRESULT STDMETHODCALLTYPE get_Layout(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pSlide->layout), pValue);
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        // A handle may outlive its slide's place in the presentation, and such a slide must not
        // become the current one.
        if (m_pState->model.IndexOf(m_pSlide.get()) == 0)
            return E_FAIL;
        m_pState->SelectSlide(m_pSlide);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** ppResult) override
    {
        return HandOutObject(new PptShapes({m_pState, m_pSlide, false}), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_NotesPage(SlideRange** ppResult) override
    {
        return HandOutObject(new PptSlideRange(m_pState, m_pSlide, true), ppResult);
    }
    HRESULT STDMETHODCALLTYPE put_FollowMasterBackground(MsoTriState value) override
    {
        m_pSlide->followMasterBackground = value != msoFalse;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DisplayMasterShapes(MsoTriState value) override
    {
        m_pSlide->displayMasterShapes = value != msoFalse;
        return S_OK;
    }

private:
    StatePtr m_pState;
    SlidePtr m_pSlide;
};

_Slide* NewPptSlide(StatePtr pState, SlidePtr pSlide)
{
    return new PptSlide(std::move(pState), std::move(pSlide));
}

class PptSlides : public PptObject<Slides>
{
public:
    explicit PptSlides(StatePtr pState)
        : m_pState(std::move(pState))
    {}
    HRESULT STDMETHODCALLTYPE Add(long Index, long Layout, _Slide** ppResult) override
    {
        auto& slides = m_pState->model.slides;
        // Index is the position the new slide will have, counted from 1. With three slides, 1 puts
        // it in front, 4 appends it and 5 is refused. Only the two layouts named here are
        // accepted.
        if (Index < 1 || Index > static_cast<long>(slides.size()) + 1
            || (Layout != ppLayoutText && Layout != ppLayoutTitleOnly))
            return E_INVALIDARG;
        SlidePtr pSlide = m_pState->model.NewSlide(static_cast<int>(Layout));
        // Later slides move up by one. The current slide is left alone, so a client that wants to
        // work on the new slide through the selection has to select it or go to it.
        slides.insert(slides.begin() + (Index - 1), pSlide);
        if (!ppResult)
            return S_OK;
        return HandOutObject(NewPptSlide(m_pState, pSlide), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pState->model.slides.size()), pValue);
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, _Slide** ppResult) override
    {
        const auto& slides = m_pState->model.slides;
        // A string is matched against the slide names, first match first, and is not tried as a
        // number afterwards.
        if (Index && Index->vt == VT_BSTR) {
            const std::string name = PptUtf8(Index->bstrVal);
            for (const SlidePtr& pSlide : slides)
                if (pSlide->name == name)
                    return HandOutObject(NewPptSlide(m_pState, pSlide), ppResult);
            return E_INVALIDARG;
        }
        VARIANT number;
        VariantInit(&number);
        if (!Index || FAILED(VariantChangeType(&number, Index, 0, VT_I4)) || number.lVal < 1
            || number.lVal > static_cast<long>(slides.size()))
            return E_INVALIDARG;
        return HandOutObject(NewPptSlide(m_pState, slides[number.lVal - 1]), ppResult);
    }
    // Identifiers, unlike indexes, do not shift when slides are inserted, so a client can keep one
    // and find its slide again.
    HRESULT STDMETHODCALLTYPE FindBySlideID(long SlideID, _Slide** ppResult) override
    {
        SlidePtr pSlide = m_pState->model.FindById(SlideID);
        if (!pSlide)
            return E_INVALIDARG;
        return HandOutObject(NewPptSlide(m_pState, pSlide), ppResult);
    }

private:
    StatePtr m_pState;
};

// A live view of the state's selection: each call reads the current values, so an object fetched
// earlier reports what is selected now.
class PptSelection : public PptObject<Selection>
{
public:
    explicit PptSelection(StatePtr pState)
        : m_pState(std::move(pState))
    {}
    HRESULT STDMETHODCALLTYPE get_SlideRange(SlideRange** ppResult) override
    {
        if (!m_pState->pCurrent)
            return E_FAIL;
        // On the notes view the range shows the notes shapes, otherwise those of the slide itself.
        return HandOutObject(
            new PptSlideRange(m_pState, m_pState->pCurrent, m_pState->viewType == ppViewNotesPage),
            ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_TextRange(TextRange** ppResult) override
    {
        if (!m_pState->pSelected || !m_pState->textSelected || !m_pState->pCurrent)
            return E_FAIL;
        // The state records only the selected shape, not where it lies, so membership in the notes
        // list tells whether the range belongs to the notes page.
        const bool notes = std::find(m_pState->pCurrent->notes.begin(),
                                     m_pState->pCurrent->notes.end(), m_pState->pSelected)
                           != m_pState->pCurrent->notes.end();
        return HandOutObject(new PptTextRange({m_pState, m_pState->pCurrent, notes},
                                              m_pState->pSelected, m_pState->selStart,
                                              m_pState->selLength),
                             ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Type(long* pValue) override
    {
        // The order matters: selected text implies a selected shape, and a shape is usually
        // selected on a current slide, so the most specific case is tested first.
        const long type = m_pState->textSelected ? 3
                          : m_pState->pSelected  ? 2
                          : m_pState->pCurrent   ? 1
                                                 : 0;
        return PptGet(type, pValue);
    }

private:
    StatePtr m_pState;
};

// The window's view. It moves the current slide and pastes at the text selection, both through the
// shared state.
class PptView : public PptObject<View>
{
public:
    explicit PptView(StatePtr pState)
        : m_pState(std::move(pState))
    {}
    HRESULT STDMETHODCALLTYPE GotoSlide(long Index) override
    {
        const auto& slides = m_pState->model.slides;
        if (Index < 1 || Index > static_cast<long>(slides.size()))
            return E_INVALIDARG;
        m_pState->SelectSlide(slides[static_cast<size_t>(Index - 1)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Paste() override
    {
        PresentationState& state = *m_pState;
        // Pasting needs a text selection, which an empty span satisfies as an insertion point.
        // Checking this first avoids opening the clipboard for nothing.
        if (!state.pSelected || !state.textSelected)
            return E_FAIL;
        if (!OpenClipboard(nullptr))
            return E_FAIL;
        const std::string rtf = PptClipboardText(RegisterClipboardFormatA("Rich Text Format"));
        std::string plain = PptClipboardText(CF_TEXT);
        // Both formats are copied out before this, so the clipboard is released before the slower
        // parsing and is not held from other programs.
        CloseClipboard();
        std::u16string text;
        QTextDocument document;
        RtfReader reader;
        // Rich text is preferred, and the plain text is used when there is none or it cannot be
        // read. Only the characters are taken over, not the formatting.
        if (!rtf.empty() && reader.Read(QByteArray::fromStdString(rtf), document, {true})) {
            QString content = document.toPlainText();
            // Qt's plain text has U+2028 for a line break within a paragraph and a line feed
            // between paragraphs; they become the vertical tab and carriage return that the body
            // uses.
            content.replace(QChar(0x2028), QChar('\v'));
            content.replace(QChar('\n'), QChar('\r'));
            text = content.toStdU16String();
        } else {
            // Joins "\r\n" before lone line feeds are turned into paragraph marks; in the other
            // order each pair would give two marks and an empty paragraph.
            for (size_t at = 0; (at = plain.find("\r\n", at)) != std::string::npos;)
                plain.erase(at + 1, 1);
            std::replace(plain.begin(), plain.end(), '\n', '\r');
            text = Utf16FromUtf8(plain);
        }
        if (text.empty() && rtf.empty() && plain.empty())
            return E_FAIL;
        ppt::ShapeModel& shape = *state.pSelected;
        shape.body.Replace(state.selStart, state.selLength, text);
        // Leaves an insertion point behind the pasted text, so a second paste follows the first.
        // Start 4 with three characters pasted becomes start 7, length 0.
        state.selStart += static_cast<long>(text.size());
        state.selLength = 0;
        shape.FitText();
        return S_OK;
    }

private:
    StatePtr m_pState;
};

/// Ends a presentation's life in the session.
void PptClose(const StatePtr& pState)
{
    // Leaving the list may drop the session's reference, but the caller's pointer keeps the state
    // alive for the next line. Clearing pSession makes a second Close, from the window or the
    // presentation, do nothing.
    if (pState->pSession)
        pState->pSession->Remove(pState.get());
    pState->pSession = nullptr;
}

class PptWindow : public PptObject<DocumentWindow>
{
public:
    explicit PptWindow(StatePtr pState);
    HRESULT STDMETHODCALLTYPE get_View(View** ppResult) override
    {
        return HandOutObject(new PptView(m_pState), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Selection(Selection** ppResult) override
    {
        return HandOutObject(new PptSelection(m_pState), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_ViewType(long* pValue) override
    {
        return PptGet(m_pState->viewType, pValue);
    }
    HRESULT STDMETHODCALLTYPE put_ViewType(long value) override
    {
        if (value < 1 || value > 12)
            return E_INVALIDARG;
        // A change of view drops the shape and text selection but keeps the slide. Setting the
        // view that is already shown leaves the selection alone, so a client may set it again
        // before pasting.
        if (value != m_pState->viewType)
            m_pState->SelectSlide(m_pState->pCurrent);
        m_pState->viewType = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Presentation(_Presentation** ppResult) override;
    HRESULT STDMETHODCALLTYPE Close() override
    {
        PptClose(m_pState);
        return S_OK;
    }

private:
    StatePtr m_pState;
};

PptWindow::PptWindow(StatePtr pState)
    : m_pState(std::move(pState))
{}

// Colours kept beyond the scheme in the presentation's model, at most eight of them once added
// through here.
class PptExtraColors : public PptObject<ExtraColors>
{
public:
    explicit PptExtraColors(StatePtr pState)
        : m_pState(std::move(pState))
    {}
    HRESULT STDMETHODCALLTYPE Add(long Type) override
    {
        auto& colours = m_pState->model.extraColors;
        // The argument carries a colour despite its name; the mask keeps the red, green and blue
        // bytes, so values that differ only in the top byte count as duplicates.
        const long colour = Type & 0xFFFFFF;
        if (std::find(colours.begin(), colours.end(), colour) != colours.end())
            return S_OK;
        // The oldest colour makes room: with eight held, a ninth new one pushes out the first. A
        // duplicate returns before this and neither moves nor displaces anything.
        if (colours.size() >= 8)
            colours.erase(colours.begin());
        colours.push_back(colour);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pState->model.extraColors.size()), pValue);
    }

private:
    StatePtr m_pState;
};

// A title or slide master, reduced to its background. The raw pointer must lie inside the given
// state, since that state is what keeps it valid.
class PptMaster : public PptObject<_Master>
{
public:
    PptMaster(StatePtr pState, ppt::Background* pBackground)
        : m_pState(std::move(pState))
        , m_pBackground(pBackground)
    {}
    HRESULT STDMETHODCALLTYPE get_Background(ShapeRange** ppResult) override
    {
        return HandOutObject(
            new PptShapeRange(std::shared_ptr<bool>(m_pState, &m_pBackground->visible),
                              std::shared_ptr<long>(m_pState, &m_pBackground->rgb)),
            ppResult);
    }

private:
    StatePtr m_pState;
    ppt::Background* m_pBackground; // in the state
};

/// The user's documents folder, where an untitled presentation is kept when it is handed on.
std::string PptDocumentsFolder()
{
    char path[MAX_PATH] = {};
    // Falls back to the home folder, and then to /tmp when HOME is not set, so the result is not
    // empty unless HOME itself is.
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path)) && path[0])
        return path;
    const char* home = std::getenv("HOME");
    return home ? home : "/tmp";
}

class PptPresentation : public PptObject<_Presentation>
{
public:
    explicit PptPresentation(StatePtr pState)
        : m_pState(std::move(pState))
    {}
    HRESULT STDMETHODCALLTYPE get_Slides(Slides** ppResult) override
    {
        return HandOutObject(new PptSlides(m_pState), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_TemplateName(BSTR* pValue) override
    {
        return PptGetText(m_pState->model.templateName, pValue);
    }
    HRESULT STDMETHODCALLTYPE get_ExtraColors(ExtraColors** ppResult) override
    {
        return HandOutObject(new PptExtraColors(m_pState), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_TitleMaster(_Master** ppResult) override
    {
        return HandOutObject(new PptMaster(m_pState, &m_pState->model.titleMaster), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_SlideMaster(_Master** ppResult) override
    {
        return HandOutObject(new PptMaster(m_pState, &m_pState->model.slideMaster), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) override
    {
        return PptGetText(m_pState->name, pValue);
    }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR* pValue) override
    {
        return PptGetText(m_pState->fullName, pValue);
    }
    HRESULT STDMETHODCALLTYPE SaveAs(BSTR FileName) override
    {
        const std::string path = PptUtf8(FileName);
        if (path.empty())
            return E_INVALIDARG;
        std::string error;
        if (!ppt::WritePresentationPackage(path, m_pState->model, error))
            return STG_E_WRITEFAULT;
        // Name and full name change only after the file was written, so a failed save leaves the
        // presentation under its old identity. For "/tmp/a.pptx" the name becomes "a.pptx"; a path
        // without a slash is its own name.
        m_pState->fullName = path;
        m_pState->name = path.substr(path.find_last_of('/') + 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        PptClose(m_pState);
        return S_OK;
    }

private:
    StatePtr m_pState;
};

// Defined down here because it makes a PptPresentation, whose class has to be complete first.
HRESULT PptWindow::get_Presentation(_Presentation** ppResult)
{
    return HandOutObject(new PptPresentation(m_pState), ppResult);
}

// Creates presentations and enters them in the session. The state is built completely before it
// joins the list, so a file that cannot be read leaves no trace there.
class PptPresentations : public PptObject<Presentations>
{
public:
    explicit PptPresentations(SessionPtr pSession)
        : m_pSession(std::move(pSession))
    {}
    HRESULT STDMETHODCALLTYPE Open(BSTR FileName, MsoTriState, MsoTriState Untitled, MsoTriState,
                                   _Presentation** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        *ppResult = nullptr;
        const std::string path = PptUtf8(FileName);
        auto pState = std::make_shared<PresentationState>();
        std::string error;
        if (!ppt::ReadPresentationFile(path, pState->model, error))
            return E_FAIL;
        // Accepts both kinds of separator, since clients may pass paths in either style.
        std::string base = path.substr(path.find_last_of("/\\") + 1);
        if (Untitled != msoFalse) {
            // A design template: the new presentation carries its name.
            const size_t dot = base.rfind('.');
            // Cuts the last ending only: "Blue.v2.pot" gives "Blue.v2". The full name stays empty,
            // so the presentation counts as untitled and the template file is not taken for its
            // own.
            pState->model.templateName = dot == std::string::npos ? base : base.substr(0, dot);
            Untitle(*pState);
        } else {
            pState->fullName = path;
            pState->name = base;
        }
        return Enter(pState, ppResult);
    }
    HRESULT STDMETHODCALLTYPE Add(MsoTriState, _Presentation** ppResult) override
    {
        if (!ppResult)
            return E_POINTER;
        auto pState = std::make_shared<PresentationState>();
        Untitle(*pState);
        return Enter(pState, ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Count(long* pValue) override
    {
        return PptGet(static_cast<long>(m_pSession->presentations.size()), pValue);
    }

private:
    void Untitle(PresentationState& state)
    {
        state.name = "Presentation" + std::to_string(++m_pSession->untitled);
    }
    // Ties the state to the session, makes the first slide current and appends the state, which
    // also makes it the active presentation. A model without slides leaves the current slide null.
    HRESULT Enter(const StatePtr& pState, _Presentation** ppResult)
    {
        pState->pSession = m_pSession.get();
        if (!pState->model.slides.empty())
            pState->pCurrent = pState->model.slides.front();
        m_pSession->presentations.push_back(pState);
        *ppResult = new PptPresentation(pState);
        return S_OK;
    }

    SessionPtr m_pSession;
};

/// The folder of the layer's library, where the installation's resources lie beside it.
std::string PptInstallFolder()
{
    Dl_info info{};
    // The address of this very function tells the loader which library it lies in, whatever
    // program has loaded it. For "/opt/app/libx.so" the result is "/opt/app/", with the slash that
    // get_Path relies on when it appends its folder.
    if (dladdr(reinterpret_cast<void*>(&PptInstallFolder), &info) && info.dli_fname) {
        const std::string path = info.dli_fname;
        return path.substr(0, path.find_last_of('/') + 1);
    }
    return "./";
}

// Root of the object tree and first holder of the session. It is registered as the running
// application while it lives or until Quit, and what happens to open presentations depends on
// which of the two ends it: Quit drops them, while release without Quit hands them on.
class PptApplication : public PptObject<_Application>
{
public:
    PptApplication()
        : m_pSession(std::make_shared<PptSession>())
    {
        m_entry.Register(static_cast<_Application*>(this), CLSID_PowerPointApplication);
    }
    ~PptApplication() override
    {
        // Revoked before the work in HandOn, so that no other client can pick up an application
        // that is being destroyed. After Quit this is the second call, so Revoke has to bear being
        // repeated.
        m_entry.Revoke();
        HandOn();
    }

    HRESULT STDMETHODCALLTYPE get_Visible(MsoTriState* pValue) override
    {
        return PptGet(PptTri(m_pSession->visible), pValue);
    }
    HRESULT STDMETHODCALLTYPE put_Visible(MsoTriState value) override
    {
        m_pSession->visible = value != msoFalse;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WindowState(long* pValue) override
    {
        return PptGet(m_pSession->windowState, pValue);
    }
    // Only stored and given back. The range test relies on the constants from normal to maximized
    // being consecutive.
    HRESULT STDMETHODCALLTYPE put_WindowState(long value) override
    {
        if (value < ppWindowNormal || value > ppWindowMaximized)
            return E_INVALIDARG;
        m_pSession->windowState = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ActiveWindow(DocumentWindow** ppResult) override
    {
        StatePtr pState = m_pSession->Active();
        if (!pState)
            return E_FAIL;
        return HandOutObject(new PptWindow(pState), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) override
    {
        return PptGetText(PptInstallFolder() + "resources/PowerPoint/Office", pValue);
    }
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* pValue) override
    {
        return PptGetText("12.0", pValue);
    }
    HRESULT STDMETHODCALLTYPE Activate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Presentations(Presentations** ppResult) override
    {
        return HandOutObject(new PptPresentations(m_pSession), ppResult);
    }
    HRESULT STDMETHODCALLTYPE get_ActivePresentation(_Presentation** ppResult) override
    {
        StatePtr pState = m_pSession->Active();
        if (!pState)
            return E_FAIL;
        return HandOutObject(new PptPresentation(pState), ppResult);
    }
    HRESULT STDMETHODCALLTYPE Quit() override
    {
        // Clients may still hold presentation objects, so their states must lose the pointer to
        // the session before the list is cleared; a later Close on them then does nothing. With
        // the list empty, the destructor has nothing left to hand on.
        for (const StatePtr& pState : m_pSession->presentations)
            pState->pSession = nullptr;
        m_pSession->presentations.clear();
        m_entry.Revoke();
        return S_OK;
    }

private:
    /// What is left open goes to the desktop's program, as the user would find it on screen.
    void HandOn()
    {
        for (const StatePtr& pState : m_pSession->presentations) {
            std::string path = pState->fullName;
            // An untitled presentation has no file that another program could open, so it is first
            // written to the documents folder.
            if (path.empty()) {
                const std::string folder = PptDocumentsFolder();
                std::error_code error;
                std::filesystem::create_directories(folder, error);
                // Looks for a free name and does not overwrite: Presentation1.pptx, then
                // Presentation1 (2).pptx and so on. The empty path forces the first round, and the
                // error code keeps a failing test from throwing out of the destructor.
                for (int n = 1; path.empty() || std::filesystem::exists(path, error); ++n)
                    path = folder + "/" + pState->name
                           + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + ".pptx";
                std::string reason;
                if (!ppt::WritePresentationPackage(path, pState->model, reason))
                    continue;
            }
            ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            pState->pSession = nullptr;
        }
        m_pSession->presentations.clear();
    }

    SessionPtr m_pSession;
    ActiveObjectEntry m_entry;
};

} // namespace

} // namespace platform::office

namespace platform {

// Stands outside the office namespace as the way in from other sources, because PptApplication is
// in an unnamed namespace and cannot be named elsewhere.
HRESULT CreatePowerPointApplication(REFIID riid, void** ppv)
{
    return office::CreateApplicationObject<office::PptApplication>(riid, ppv);
}

} // namespace platform
