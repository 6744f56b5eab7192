/*
 * Drives the Word object model through COM calls and checks the result in three places: through
 * the calls themselves, in the parts of the .docx or .rtf files it writes, and on the clipboard. A
 * test starts the application, adds a document from a template or opens one, edits it through the
 * selection or ranges, and saves or reads it. WriteSmallDocument builds the document that several
 * tests share. The base fixture supplies COM and a folder; the ones derived from it also hold an
 * application and an opened document. References are counted, and the first test expects no
 * application to be running, so tests have to release what they obtain.
 */
#include "NormalisedXml.h"

#include <comutil.h>
#include <msword.h>
#include <ole2.h>
#include <windows.h>
#include <winuser_clipboard.h>
#include <zipkit.h>

#include <gtest/gtest.h>
#include <platform/Text.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kWordData = std::string(NODARA_OFFICE_TEST_DATA) + "/word";
const std::string kWordTemplates = NODARA_WORD_TEMPLATES;

/// A reference that lets go of its object when it goes.
template <class T> struct WordRef
{
    // Tests assign to this directly, as in application.p = Start(). The reference is taken over
    // without another AddRef, so one still held has to be released first.
    T* p = nullptr;
    WordRef() = default;
    // Copying is ruled out because two holders of one pointer would release the same reference
    // twice.
    WordRef(const WordRef&) = delete;
    WordRef& operator=(const WordRef&) = delete;
    ~WordRef()
    {
        if (p)
            p->Release();
    }
    // Gives the address of the raw pointer, so the holder can be passed as an out parameter. It
    // does not release what is held; use it on an empty holder.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    // Lets a holder be passed where a plain pointer is expected. The callee borrows it; the holder
    // still releases it.
    operator T*() const { return p; }
};

// The Automation form of an optional argument that was left out: an error variant with
// DISP_E_PARAMNOTFOUND, which a callee can tell from an empty value.
_variant_t Missing()
{
    _variant_t v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// The cast selects the LONG constructor, so the variant carries the integer type used for
// enumerations and counts in these calls.
_variant_t Number(int value)
{
    return _variant_t(static_cast<LONG>(value));
}

// Unpacks one part of a zip package into memory. A package that does not open, a part that is not
// there and a failed unpacking all give an empty string.
std::string PartOf(const std::string& package, const char* name)
{
    HZIP hZip = OpenZip(package.c_str(), nullptr);
    if (!hZip)
        return std::string();
    int index = -1;
    ZIPENTRY entry{};
    std::string text;
    if (FindZipItem(hZip, name, false, &index, &entry) == ZR_OK && index >= 0) {
        // The string is sized from the unpacked size in the entry, and the part is then written
        // straight into its buffer.
        text.assign(static_cast<size_t>(entry.unc_size), '\0');
        if (UnzipItem(hZip, index, text.data(), static_cast<unsigned>(text.size())) != ZR_OK)
            text.clear();
    }
    CloseZip(hZip);
    return text;
}

// Reads bytes as they are; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WordApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // COM has to be initialised on this thread before an object can be created, so derived
        // fixtures call this SetUp first.
        CoInitialize(nullptr);
        m_folder = fs::temp_directory_path() / ("word-test-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    // Runs after the test body, when the holders declared in it have already released their
    // objects.
    void TearDown() override { fs::remove_all(m_folder); }

    // Returns a reference the caller has to release, or null when creation failed. The checks are
    // EXPECTs because gtest's ASSERT macros cannot leave a function that returns a value.
    Word::_Application* Start()
    {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"Word.Application", &clsid), S_OK);
        Word::_Application* pApplication = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID__WordApplication,
                                   reinterpret_cast<void**>(&pApplication)),
                  S_OK);
        return pApplication;
    }

    // Creates a document from a template in the template folder. The caller owns the result, which
    // is null on failure; the collection is released here and the document lives on without it.
    Word::_Document* Add(Word::_Application* pApplication, const std::string& templateName)
    {
        WordRef<Word::Documents> documents;
        EXPECT_EQ(pApplication->get_Documents(&documents), S_OK);
        _variant_t path((kWordTemplates + "/" + templateName).c_str());
        _variant_t no(false), zero(Number(0)), yes(true);
        Word::_Document* pDocument = nullptr;
        EXPECT_EQ(documents->Add(&path, &no, &zero, &yes, &pDocument), S_OK);
        return pDocument;
    }

    // Types at the selection, as at a cursor: text goes in where the selection stands and the
    // selection moves behind it.
    static void Type(Word::Selection* pSelection, const char* text)
    {
        pSelection->TypeText(_bstr_t(text));
    }

    // Takes a built-in style by its number, so it does not depend on a style's local name. A
    // failed ASSERT leaves this helper only, not the test that called it.
    static void Style(Word::Selection* pSelection, int style)
    {
        _variant_t value(Number(style));
        ASSERT_EQ(pSelection->put_Style(&value), S_OK);
    }

    fs::path m_folder;
};

// Follows the running object table through the life of an application. It starts out empty, so
// this also fails if something earlier in the process kept an application alive.
TEST_F(WordApplicationTest, StartsOnceAndStaysTheRunningObjectUntilItsLastReferenceGoes)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Word.Application", &clsid), S_OK);
    IUnknown* pRunning = nullptr;
    EXPECT_EQ(GetActiveObject(clsid, nullptr, &pRunning), MK_E_UNAVAILABLE);

    IUnknown* pCreated = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&pCreated)),
              S_OK);
    EXPECT_EQ(OleRun(pCreated), S_OK);
    // Attaches to the running object and adds a reference to it, which is released below once the
    // wanted interface has been queried.
    ASSERT_EQ(GetActiveObject(clsid, nullptr, &pRunning), S_OK);
    Word::_Application* pAttached = nullptr;
    ASSERT_EQ(pRunning->QueryInterface(IID__WordApplication, reinterpret_cast<void**>(&pAttached)),
              S_OK);
    pRunning->Release();
    Word::_Application* pStarted = nullptr;
    pCreated->QueryInterface(IID__WordApplication, reinterpret_cast<void**>(&pStarted));
    EXPECT_EQ(pAttached, pStarted); // the same application, not a second one
    // Three references are left, from the creation, the attachment and the last query. Only when
    // all three are gone must the table be empty again.
    pStarted->Release();
    pAttached->Release();
    pCreated->Release();
    EXPECT_EQ(GetActiveObject(clsid, nullptr, &pRunning), MK_E_UNAVAILABLE);

    // Quitting leaves the table at once, though a reference remains.
    Word::_Application* pApplication = Start();
    _variant_t missing = Missing();
    pApplication->Quit(&missing);
    EXPECT_EQ(GetActiveObject(clsid, nullptr, &pRunning), MK_E_UNAVAILABLE);
    // The object must still bear this Release after Quit; quitting ends its registration, not the
    // caller's reference.
    pApplication->Release();
}

TEST_F(WordApplicationTest, TemplatesThatCannotBeReadAreRefused)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::Documents> documents;
    ASSERT_EQ(application->get_Documents(&documents), S_OK);
    // Has a template's extension but no package inside, while missing.dot does not exist at all.
    // Both have to fail in the same way.
    std::ofstream(m_folder / "broken.dot") << "not a package";
    for (const std::string& path :
         {(m_folder / "missing.dot").string(), (m_folder / "broken.dot").string()}) {
        _variant_t name(path.c_str()), no(false), zero(Number(0)), yes(true);
        Word::_Document* pDocument = nullptr;
        EXPECT_NE(documents->Add(&name, &no, &zero, &yes, &pDocument), S_OK) << path;
        EXPECT_EQ(pDocument, nullptr);
    }
    // Starts at -1, so a call that writes nothing cannot pass for zero documents. A refused
    // template must leave none behind.
    long count = -1;
    documents->get_Count(&count);
    EXPECT_EQ(count, 0);
}

/// A small document with everything the export writes: title, numbered and unnumbered headings,
/// a comment, bookmarks (one empty), a hyperlink, a picture with a link, a cross-reference to a
/// heading written later, a table of contents and the language.
void WriteSmallDocument(Word::_Application* pApplication, Word::_Document* pDocument,
                        const std::string& picture)
{
    using namespace Word;
    // Text goes in through the application's selection, so the given document has to be the active
    // one.
    WordRef<Selection> selection;
    ASSERT_EQ(pApplication->get_Selection(&selection), S_OK);
    const auto style = [&selection](int number) {
        _variant_t value(static_cast<LONG>(number));
        selection->put_Style(&value);
    };
    const auto type = [&selection](const char* text) { selection->TypeText(_bstr_t(text)); };
    // Units and modes for moving the selection: wdExtend selects the text passed over, wdMove
    // leaves an insertion point.
    _variant_t character(static_cast<LONG>(wdCharacter)), extend(static_cast<LONG>(wdExtend));
    _variant_t one(static_cast<LONG>(1)), line(static_cast<LONG>(wdLine));
    _variant_t move(static_cast<LONG>(wdMove)), missing = Missing();

    WordRef<Styles> styles;
    pDocument->get_Styles(&styles);
    // Built-in heading numbers count downwards from wdStyleHeading1, so level 4 is wdStyleHeading1
    // - 3. Levels 4 to 9 are based on the normal style here and lose their numbering, which gives
    // the document headings without numbers.
    for (int level = 4; level <= 9; ++level) {
        _variant_t number(static_cast<LONG>(wdStyleHeading1 - (level - 1)));
        WordRef<Style> heading;
        ASSERT_EQ(styles->Item(&number, &heading), S_OK);
        _variant_t normal(static_cast<LONG>(wdStyleNormal));
        heading->put_BaseStyle(&normal);
        heading->put_NextParagraphStyle(&normal);
        heading->LinkToListTemplate(nullptr, &missing);
    }

    style(wdStyleTitle);
    type("Plans & ideas");
    // "Plans & ideas" has 13 characters; moving left over them with extend selects exactly the
    // title, which the comment is then attached to.
    _variant_t length(static_cast<LONG>(13));
    selection->MoveLeft(&character, &length, &extend, nullptr);
    {
        WordRef<Comments> comments;
        WordRef<Range> range;
        selection->get_Comments(&comments);
        selection->get_Range(&range);
        // The carriage return makes two paragraphs inside the comment.
        _variant_t text("First line\rsecond line");
        ASSERT_EQ(comments->Add(range, &text, nullptr), S_OK);
    }
    // The title is still selected. Moving to the end of the line gives an insertion point, so the
    // next input follows the title instead of replacing it.
    selection->EndKey(&line, &move, nullptr);
    selection->TypeParagraph();
    style(wdStyleNormal);

    {
        WordRef<TablesOfContents> tables;
        pDocument->get_TablesOfContents(&tables);
        WordRef<Range> here;
        selection->get_Range(&here);
        // The table takes headings of levels 1 to 3. The heading "Deep" at the end has level 4 and
        // must not appear in it.
        _variant_t yes(true), upper(static_cast<LONG>(1)), lower(static_cast<LONG>(3)), empty("");
        WordRef<TableOfContents> table;
        ASSERT_EQ(tables->Add(here, &yes, &upper, &lower, &yes, &empty, &yes, &yes, &empty, &yes,
                              &yes, &table),
                  S_OK);
        table->put_TabLeader(wdTabLeaderDots);
        // The break puts the table on the first page and what follows on the second, which is why
        // the updated table shows page 2 for its headings.
        _variant_t pageBreak(static_cast<LONG>(wdPageBreak));
        selection->InsertBreak(&pageBreak);
    }

    style(wdStyleHeading1);
    type("Goals");
    selection->TypeParagraph();
    style(wdStyleNormal);
    WordRef<Bookmarks> bookmarks;
    pDocument->get_Bookmarks(&bookmarks);
    {
        // A reference to a heading that is written below; its bookmark moves there.
        WordRef<Bookmark> early;
        // Without a range the bookmark is made at the insertion point and covers no text yet. It
        // has to exist before the cross-reference below can name it.
        ASSERT_EQ(bookmarks->Add(_bstr_t("brt_TARGET"), &missing, &early), S_OK);
        type("See ");
        // "See " is four characters with its space. Selecting them back gives the range for the
        // bookmark txt_noimp_7.
        _variant_t four(static_cast<LONG>(4));
        selection->MoveLeft(&character, &four, &extend, nullptr);
        WordRef<Range> label;
        selection->get_Range(&label);
        _variant_t labelRange(static_cast<IDispatch*>(label.p));
        WordRef<Bookmark> see;
        ASSERT_EQ(bookmarks->Add(_bstr_t("txt_noimp_7"), &labelRange, &see), S_OK);
        // Without extend, a move to the right turns the selection into an insertion point at its
        // end, so the reference goes behind "See " and not over it.
        selection->MoveRight(&character, &one, &missing, nullptr);
        _variant_t kind(static_cast<LONG>(wdRefTypeBookmark)), item("brt_TARGET"), yes(true),
            no(false);
        // The heading it refers to has not been written, so its text can only appear once the
        // fields are updated at the end.
        ASSERT_EQ(selection->InsertCrossReference(&kind, wdContentText, &item, &yes, &no), S_OK);
        selection->TypeParagraph();
    }
    {
        WordRef<InlineShapes> shapes;
        selection->get_InlineShapes(&shapes);
        _variant_t no(false), yes(true);
        WordRef<InlineShape> shape;
        // Not linked and saved with the document: the bytes of the picture travel inside the
        // package.
        ASSERT_EQ(shapes->AddPicture(_bstr_t(picture.c_str()), &no, &yes, &missing, &shape), S_OK);
        WordRef<Range> range;
        shape->get_Range(&range);
        _variant_t over(static_cast<IDispatch*>(range.p));
        // The bookmark covers just the picture's own range. The last argument is null because the
        // new bookmark object is not needed.
        ASSERT_EQ(bookmarks->Add(_bstr_t("img_at_32_16_0_0_ABCDEF"), &over, nullptr), S_OK);
        WordRef<Hyperlinks> links;
        pDocument->get_Hyperlinks(&links);
        _variant_t address("https://example.org/a?b&c"), empty("");
        // The link is anchored to the shape and has no text to show. The address is passed twice,
        // the second time as the screen tip; its ampersand has to be escaped in the file.
        ASSERT_EQ(links->Add(shape, &address, &empty, &address, &empty, &empty, nullptr), S_OK);
        selection->TypeParagraph();
    }
    style(wdStyleHeading2);
    type("Target heading");
    // "Target heading" has 14 characters.
    _variant_t fourteen(static_cast<LONG>(14));
    selection->MoveLeft(&character, &fourteen, &extend, nullptr);
    {
        WordRef<Range> heading;
        selection->get_Range(&heading);
        _variant_t over(static_cast<IDispatch*>(heading.p));
        // Adding a bookmark under a name that exists moves it, so brt_TARGET now covers the
        // heading, and the reference written earlier points here.
        ASSERT_EQ(bookmarks->Add(_bstr_t("brt_TARGET"), &over, nullptr), S_OK);
    }
    // Collapses the selection behind the heading; a new paragraph typed over it would remove the
    // heading and its bookmark.
    selection->MoveRight(&character, &one, &missing, nullptr);
    selection->TypeParagraph();
    style(wdStyleNormal);
    {
        WordRef<Range> anchor;
        selection->get_Range(&anchor);
        WordRef<Hyperlinks> links;
        pDocument->get_Hyperlinks(&links);
        _variant_t address("mailto:someone@example.org"), empty(""), text("Write to us");
        WordRef<Hyperlink> link;
        // The anchor is an empty range, so the link brings its own text, and the bookmark after it
        // is set over what was inserted.
        ASSERT_EQ(links->Add(anchor, &address, &empty, &address, &text, &empty, &link), S_OK);
        WordRef<Range> range;
        link->get_Range(&range);
        _variant_t over(static_cast<IDispatch*>(range.p));
        ASSERT_EQ(bookmarks->Add(_bstr_t("hlnk_at_0123"), &over, nullptr), S_OK);
        selection->TypeParagraph();
    }
    style(wdStyleHeading4);
    type("Deep");

    // The language and the fields are both taken from the selection, so it has to cover the whole
    // story before either call.
    selection->WholeStory();
    selection->put_LanguageID(wdGerman);
    WordRef<Fields> fields;
    selection->get_Fields(&fields);
    long failed = -1;
    // Updated last, when every heading exists. Earlier, the table and the reference would have
    // missed what was still to come.
    fields->Update(&failed);
    EXPECT_EQ(failed, 0);
    _variant_t story(static_cast<LONG>(wdStory));
    // Leaves an insertion point at the start, so nothing the caller types can replace the selected
    // document.
    selection->HomeKey(&story, &missing, nullptr);

    // The properties come as a bare IDispatch, so names and values go through late binding: look
    // up the id, then invoke.
    IDispatch* pProperties = nullptr;
    ASSERT_EQ(pDocument->get_BuiltinDocumentProperties(&pProperties), S_OK);
    for (const auto& [name, value] : {std::pair{"Title", "Plans"},
                                      {"Author", "Ann <A>"},
                                      {"Manager", "Bo"},
                                      {"Keywords", "k1 k2"}}) {
        // GetIDsOfNames takes a pointer that is not const, hence the cast.
        OLECHAR* itemName = const_cast<OLECHAR*>(u"Item");
        DISPID id = 0;
        ASSERT_EQ(pProperties->GetIDsOfNames(IID_NULL, &itemName, 1, 0, &id), S_OK);
        _variant_t key(name);
        DISPPARAMS params{&key, nullptr, 1, 0};
        _variant_t property;
        // Item can be asked for as a method or as a property; passing both flags leaves it to the
        // object. The result is the property object, owned by the variant.
        ASSERT_EQ(pProperties->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                      &params, &property, nullptr, nullptr),
                  S_OK);
        _variant_t text(value);
        // A property put must name its value argument DISPID_PROPERTYPUT, so the parameters hold
        // one argument that is also the one named argument.
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS setParams{&text, &put, 1, 1};
        ASSERT_EQ(property.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT,
                                            &setParams, nullptr, nullptr, nullptr),
                  S_OK);
    }
    pProperties->Release();
}

TEST_F(WordApplicationTest, WritesTheDocumentItsCallsMadeAsDocx)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::_Document> document;
    document.p = Add(application, "Classic_word.dot");
    ASSERT_NE(document.p, nullptr);
    // Builds the document by calls alone, so the parts below show what the layer writes for those
    // calls.
    WriteSmallDocument(application, document, kWordData + "/picture.png");
    const std::string target = (m_folder / "small.docx").string();
    _variant_t name(target.c_str());
    ASSERT_EQ(document->SaveAs(&name), S_OK);

    const std::string golden = kWordData + "/small";
    std::string core = PartOf(target, "docProps/core.xml");
    // The core properties hold the times of this run. Replaced by a fixed word, they no longer
    // differ from the expected file.
    core = std::regex_replace(core, std::regex("\\d{4}-\\d\\d-\\d\\dT[0-9:]+Z"), "DATE");
    const std::pair<const char*, std::string> parts[] = {
        {"word/document.xml", "document.xml"},
        {"word/comments.xml", "comments.xml"},
        {"word/styles.xml", "styles.xml"},
        {"word/_rels/document.xml.rels", "document.xml.rels"},
    };
    // NODARA_UPDATE_GOLDEN=1 writes what the layer writes now as the expected parts.
    const bool update = std::getenv("NODARA_UPDATE_GOLDEN") != nullptr;
    for (const auto& [part, file] : parts) {
        const std::string written = officetest::NormalisedXml(PartOf(target, part));
        // The stream is closed at the end of the statement, so the comparison after it already
        // reads the new file.
        if (update)
            std::ofstream(golden + "/" + file, std::ios::binary) << written;
        // Both sides are normalised before they are compared, so the expected file may be laid out
        // differently from the part.
        EXPECT_EQ(written, officetest::NormalisedXml(ReadText(golden + "/" + file))) << part;
    }
    if (update)
        std::ofstream(golden + "/core.xml", std::ios::binary) << officetest::NormalisedXml(core);
    EXPECT_EQ(officetest::NormalisedXml(core),
              officetest::NormalisedXml(ReadText(golden + "/core.xml")));
    // The picture is checked only for being there, not for its bytes.
    EXPECT_NE(PartOf(target, "word/media/image1.png"), "");
}

// A document written as .docx opens again with its text, paragraph styles and marks; RTF opens
// with its text; the binary format of old versions, a missing file and a damaged package fail.
TEST_F(WordApplicationTest, OpensDocxAndRtfAndRefusesWhatItCannotRead)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    const std::string written = (m_folder / "small.docx").string();
    {
        // The scope ends the first document completely, closed and released, so what is opened
        // next comes from the file.
        WordRef<Word::_Document> document;
        document.p = Add(application, "Classic_word.dot");
        ASSERT_NE(document.p, nullptr);
        WriteSmallDocument(application, document, kWordData + "/picture.png");
        _variant_t name(written.c_str());
        ASSERT_EQ(document->SaveAs(&name), S_OK);
        // Zero closes without saving; the file has just been written.
        _variant_t no(static_cast<LONG>(0));
        document->Close(&no);
    }
    WordRef<Word::Documents> documents;
    ASSERT_EQ(application->get_Documents(&documents), S_OK);
    // Bundles the long argument list of Open, with the third argument asking for read-only. It
    // returns the result unchecked, because the test also uses it for files that must fail.
    const auto open = [&documents](const std::string& path, Word::_Document** ppDocument) {
        _variant_t name(path.c_str()), one(static_cast<LONG>(1)), zero(static_cast<LONG>(0)),
            empty(""), format(static_cast<LONG>(0)), encoding(static_cast<LONG>(50001));
        return documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                               &format, &encoding, &one, ppDocument);
    };
    WordRef<Word::_Document> opened;
    ASSERT_EQ(open(written, &opened.p), S_OK);
    WordRef<Word::Range> content;
    ASSERT_EQ(opened->get_Content(&content), S_OK);
    BSTR text = nullptr;
    content->get_Text(&text);
    // The false hands the string over without copying it; the temporary frees it once the text has
    // been copied.
    const std::string all = static_cast<const char*>(_bstr_t(text, false));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this.
    EXPECT_EQ(all.rfind("Plans & ideas\r", 0), 0U) << all;
    // With a mark on both sides this is the heading itself; the line in the table of contents goes
    // on with a tab and its page.
    EXPECT_NE(all.find("\rGoals\r"), std::string::npos) << all;
    WordRef<Word::Styles> styles;
    ASSERT_EQ(opened->get_Styles(&styles), S_OK);
    _variant_t title(static_cast<LONG>(Word::wdStyleTitle));
    WordRef<Word::Style> titleStyle;
    ASSERT_EQ(styles->Item(&title, &titleStyle), S_OK);
    _variant_t first;
    // The range covers the whole document and many styles; the name expected is that of its first
    // paragraph, the title.
    content->get_Style(&first);
    BSTR titleName = nullptr;
    titleStyle->get_NameLocal(&titleName);
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(first))),
              std::string(static_cast<const char*>(_bstr_t(titleName, false))));
    long count = 0;
    WordRef<Word::Bookmarks> bookmarks;
    opened->get_Bookmarks(&bookmarks);
    bookmarks->get_Count(&count);
    EXPECT_GE(count, 2);
    VARIANT_BOOL exists = VARIANT_FALSE;
    bookmarks->Exists(_bstr_t("brt_TARGET"), &exists);
    EXPECT_EQ(exists, VARIANT_TRUE);
    WordRef<Word::Comments> comments;
    opened->get_Comments(&comments);
    comments->get_Count(&count);
    // The comment has two paragraphs but counts once.
    EXPECT_EQ(count, 1);
    WordRef<Word::InlineShapes> shapes;
    opened->get_InlineShapes(&shapes);
    shapes->get_Count(&count);
    EXPECT_EQ(count, 1);
    // An opened document has no file to save over.
    EXPECT_NE(opened->Save(), S_OK);

    const std::string rtf = (m_folder / "note.rtf").string();
    // A minimal file with two paragraphs; each \par must come back as a carriage return.
    std::ofstream(rtf) << "{\\rtf1\\ansi Body text\\par Second\\par}";
    WordRef<Word::_Document> fromRtf;
    ASSERT_EQ(open(rtf, &fromRtf.p), S_OK);
    WordRef<Word::Range> rtfContent;
    fromRtf->get_Content(&rtfContent);
    BSTR rtfText = nullptr;
    rtfContent->get_Text(&rtfText);
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(rtfText, false)))
                  .rfind("Body text\rSecond\r", 0),
              0U);

    // Signature and filler make 512 bytes that carry no document.
    std::ofstream(m_folder / "old.doc", std::ios::binary)
        << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    // Starts with the two letters of a zip file but holds no archive, so a check of the first
    // bytes alone would let it through.
    std::ofstream(m_folder / "broken.docx") << "PK not really";
    for (const char* file : {"old.doc", "broken.docx", "missing.docx"}) {
        WordRef<Word::_Document> refused;
        EXPECT_NE(open((m_folder / file).string(), &refused.p), S_OK) << file;
        // The out pointer has to stay null, since the holder would otherwise release something
        // that was never opened.
        EXPECT_EQ(refused.p, nullptr) << file;
    }
}

TEST_F(WordApplicationTest, UpdatingFieldsFillsTheTableAndTheReferenceFromTheirSources)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::_Document> document;
    document.p = Add(application, "Classic_word.dot");
    WriteSmallDocument(application, document, kWordData + "/picture.png");
    WordRef<Word::Range> content;
    document->get_Content(&content);
    BSTR text = nullptr;
    content->get_Text(&text);
    // The length is taken from the string itself, and the conversion is to UTF-8. The string was
    // handed out to the caller, so it is freed here.
    const std::string all = platform::Utf8FromUtf16(
        std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
    SysFreeString(text);
    // The table lists headings 1 to 3 in order, not the fourth level; the reference shows the
    // heading's text that was written after it.
    EXPECT_EQ(all.substr(0, all.find('\f')), "Plans & ideas\rGoals\t2\rTarget heading\t2");
    // The reference was inserted before its heading existed, so this text can only have come from
    // the update.
    EXPECT_NE(all.find("See Target heading\r"), std::string::npos) << all;
}

TEST_F(WordApplicationTest, TheTemplatesTableOfContentsComesFirst)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    // The two templates differ in whether they bring a table of contents of their own; a new
    // document must take it over.
    for (const auto& [file, tables] :
         {std::pair{"Classic_word.dot", 0L}, {"Template 1_word.dot", 1L}}) {
        // Declared inside the loop, so each document is released before the next one is added.
        WordRef<Word::_Document> document;
        document.p = Add(application, file);
        WordRef<Word::TablesOfContents> contents;
        document->get_TablesOfContents(&contents);
        long count = -1;
        contents->get_Count(&count);
        EXPECT_EQ(count, tables) << file;
    }
}

TEST_F(WordApplicationTest, AFailedSaveKeepsThePreviousFileAndRtfTargetsAreRtf)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::_Document> document;
    document.p = Add(application, "Classic_word.dot");
    WordRef<Word::Selection> selection;
    application->get_Selection(&selection);
    Style(selection, Word::wdStyleHeading1);
    Type(selection, "Chapter");

    // The parent folder does not exist, so the save has to fail, and the name must not stick: the
    // plain Save after it still has none.
    _variant_t nowhere((m_folder / "missing" / "x.docx").string().c_str());
    EXPECT_NE(document->SaveAs(&nowhere), S_OK);
    EXPECT_NE(document->Save(), S_OK); // no name yet

    const std::string rtf = (m_folder / "out.rtf").string();
    _variant_t rtfName(rtf.c_str());
    ASSERT_EQ(document->SaveAs(&rtfName), S_OK);
    const std::string written = ReadText(rtf);
    // The same call writes RTF here; the extension of the name decides the format.
    EXPECT_EQ(written.rfind("{\\rtf1", 0), 0U);
    EXPECT_NE(written.find("Chapter"), std::string::npos);

    // A save soon after the last write of a document that has hardly grown is put off until
    // the document is handed back; a folder in the way of the file makes that write fail, and
    // the document written before stays.
    const std::string docx = (m_folder / "keep.docx").string();
    _variant_t docxName(docx.c_str());
    ASSERT_EQ(document->SaveAs(&docxName), S_OK);
    const std::string before = ReadText(docx);
    // One more character turns "Chapter" into "Chapters", far too little growth for an immediate
    // write.
    Type(selection, "s");
    // The new file is first written under this name beside the old one. A folder there makes that
    // step fail without touching the document.
    fs::create_directories(docx + ".~part");
    // The save is only put off, so it reports success; the failure shows at Activate, which does
    // the writing.
    EXPECT_EQ(document->Save(), S_OK);
    EXPECT_NE(document->Activate(), S_OK);
    EXPECT_EQ(ReadText(docx), before);
    fs::remove_all(docx + ".~part");
    // The change was still waiting after the failed attempt and goes out with this second one.
    EXPECT_EQ(document->Activate(), S_OK);
    EXPECT_NE(PartOf(docx, "word/document.xml").find("Chapters"), std::string::npos);
}

TEST_F(WordApplicationTest, AGrowingDocumentIsWrittenWhenItHasGrownByHalf)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::_Document> document;
    document.p = Add(application, "Classic_word.dot");
    WordRef<Word::Selection> selection;
    application->get_Selection(&selection);
    // Ten characters and the paragraph mark make 11, the size at the first write. Half as much
    // again is 16.5: 14 is below it and is put off, 17 is above it and is written.
    Type(selection, "0123456789");
    const std::string docx = (m_folder / "grow.docx").string();
    _variant_t name(docx.c_str());
    ASSERT_EQ(document->SaveAs(&name), S_OK);
    Type(selection, "abc"); // 11 to 14 characters: put off
    EXPECT_EQ(document->Save(), S_OK);
    EXPECT_EQ(PartOf(docx, "word/document.xml").find("abc"), std::string::npos);
    Type(selection, "def"); // 17: written
    EXPECT_EQ(document->Save(), S_OK);
    // The text that was put off comes along with the later write and stands in one piece with the
    // rest.
    EXPECT_NE(PartOf(docx, "word/document.xml").find("0123456789abcdef"), std::string::npos);
    // Closing writes what was put off.
    Type(selection, "g");
    // 18 characters against the 17 just written is little growth, so this save is put off too and
    // Close has to write it.
    EXPECT_EQ(document->Save(), S_OK);
    _variant_t missing = Missing();
    EXPECT_EQ(document->Close(&missing), S_OK);
    EXPECT_NE(PartOf(docx, "word/document.xml").find("abcdefg"), std::string::npos);
}

/// The document's whole text as UTF-8.
std::string WordContentText(Word::_Document* pDocument)
{
    WordRef<Word::Range> content;
    pDocument->get_Content(&content);
    BSTR text = nullptr;
    content->get_Text(&text);
    const std::string all = platform::Utf8FromUtf16(
        std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
    SysFreeString(text);
    return all;
}

// The table of contents numbers each heading with the page it starts on: after a page break,
// after body text that fills a page and runs onto the next, and after a second break.
TEST_F(WordApplicationTest, TheTableOfContentsNumbersHeadingsByTheirPages)
{
    using namespace Word;
    WordRef<_Application> application;
    application.p = Start();
    WordRef<_Document> document;
    document.p = Add(application, "Classic_word.dot");
    WordRef<Selection> selection;
    application->get_Selection(&selection);
    _variant_t pageBreak(Number(wdPageBreak));
    Style(selection, wdStyleTitle);
    Type(selection, "Plans");
    selection->TypeParagraph();
    Style(selection, wdStyleNormal);
    {
        WordRef<TablesOfContents> tables;
        document->get_TablesOfContents(&tables);
        WordRef<Range> here;
        selection->get_Range(&here);
        // Headings of levels 1 to 3 are listed, so both levels used below appear.
        _variant_t yes(true), upper(Number(1)), lower(Number(3)), empty("");
        WordRef<TableOfContents> table;
        ASSERT_EQ(tables->Add(here, &yes, &upper, &lower, &yes, &empty, &yes, &yes, &empty, &yes,
                              &yes, &table),
                  S_OK);
        table->put_TabLeader(wdTabLeaderDots);
    }
    // Keeps the table alone with the title on page 1, so "First" starts on page 2.
    selection->InsertBreak(&pageBreak);
    const auto heading = [&selection](int style, const char* text) {
        // Inside the test this name is the fixture's helper, which hides the Word type that the
        // using directive brings in.
        Style(selection, style);
        Type(selection, text);
        selection->TypeParagraph();
        // The new paragraph has to be set back to normal, or the body text after it would be
        // listed as headings.
        Style(selection, wdStyleNormal);
    };
    heading(wdStyleHeading1, "First");
    // Sixty one-line paragraphs: more than the rest of the page holds.
    for (int n = 0; n < 60; ++n) {
        Type(selection, "A line of body text.");
        selection->TypeParagraph();
    }
    heading(wdStyleHeading1, "Second");
    // A long paragraph wraps over several lines without filling the page.
    Type(selection, std::string(400, 'x').c_str());
    selection->TypeParagraph();
    heading(wdStyleHeading2, "Still second");
    // The second break moves "Later" on to page 4.
    selection->InsertBreak(&pageBreak);
    heading(wdStyleHeading2, "Later");
    WordRef<Fields> fields;
    document->get_Fields(&fields);
    long failed = -1;
    ASSERT_EQ(fields->Update(&failed), S_OK);
    EXPECT_EQ(failed, 0);
    const std::string all = WordContentText(document);
    EXPECT_EQ(all.substr(0, all.find('\f')),
              "Plans\rFirst\t2\rSecond\t3\rStill second\t3\rLater\t4");

    // Written with its page numbers at the right margin, dotted as asked; updated again, the
    // table keeps its own length out of the count.
    ASSERT_EQ(fields->Update(&failed), S_OK);
    // By now the table holds four lines, and had none at the first update. The same pages must
    // come out both times.
    EXPECT_EQ(WordContentText(document), all);
    const std::string docx = (m_folder / "pages.docx").string();
    _variant_t name(docx.c_str());
    ASSERT_EQ(document->SaveAs(&name), S_OK);
    const std::string xml = PartOf(docx, "word/document.xml");
    // The position is in twentieths of a point, so 9072 is 453.6 points from the left margin.
    EXPECT_NE(xml.find("<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9072\"/>"),
              std::string::npos);
}

// Sounds and videos are embedded with their class type and bytes and read back as such; a
// linked object, a missing file and an object without a class are refused.
TEST_F(WordApplicationTest, EmbeddedObjectsKeepTheirClassTypeAndBytes)
{
    using namespace Word;
    WordRef<_Application> application;
    application.p = Start();
    WordRef<_Document> document;
    document.p = Add(application, "Classic_word.dot");
    WordRef<Selection> selection;
    application->get_Selection(&selection);
    const std::string sound = (m_folder / "bell.wav").string();
    const std::string video = (m_folder / "clip.mp4").string();
    // The length is given because the bytes contain zeros, at which a plain literal would end: 4
    // letters, 4 size bytes and 8 letters make 16.
    const std::string soundBytes = std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + "bell";
    // The literal is split so that the f of ftyp is not read as a further hex digit of \x18. Four
    // bytes and eight letters make 12.
    const std::string videoBytes = std::string("\0\0\0\x18"
                                               "ftypmp42",
                                               12);
    std::ofstream(sound, std::ios::binary) << soundBytes;
    std::ofstream(video, std::ios::binary) << videoBytes;
    Type(selection, "Listen:");
    WordRef<InlineShapes> shapes;
    ASSERT_EQ(selection->get_InlineShapes(&shapes), S_OK);
    _variant_t no(false), yes(true);
    // The class type, the file and whether to link it are what varies; the object is never asked
    // to show as an icon.
    const auto add = [&shapes, &no](const char* type, const std::string& file, VARIANT* pLink,
                                    InlineShape** ppShape) {
        _variant_t classType(type), fileName(file.c_str());
        return shapes->AddOLEObject(&classType, &fileName, pLink, &no, ppShape);
    };
    {
        WordRef<InlineShape> added;
        ASSERT_EQ(add("SoundRec", sound, &no, &added), S_OK);
        ASSERT_NE(added.p, nullptr);
    }
    selection->TypeParagraph();
    {
        WordRef<InlineShape> added;
        ASSERT_EQ(add("Package", video, &no, &added), S_OK);
    }
    // Each row breaks one condition and expects its own error: linking is not implemented, the
    // file is missing, or the class is empty.
    const struct
    {
        const char* type;
        std::string file;
        bool linked;
        HRESULT expected;
    } refused[] = {
        {"SoundRec", sound, true, E_NOTIMPL},
        {"SoundRec", (m_folder / "missing.wav").string(), false, E_FAIL},
        {"", sound, false, E_INVALIDARG},
    };
    for (const auto& row : refused) {
        WordRef<InlineShape> added;
        EXPECT_EQ(add(row.type, row.file, row.linked ? &yes : &no, &added), row.expected)
            << row.file;
        // A refused object must not be handed out. The count of two after reopening shows that it
        // did not stay in the document either.
        EXPECT_EQ(added.p, nullptr);
    }

    const std::string docx = (m_folder / "objects.docx").string();
    _variant_t name(docx.c_str());
    ASSERT_EQ(document->SaveAs(&name), S_OK);
    // The objects are numbered in the order they were added, and the part holds the file's bytes
    // without a wrapper.
    EXPECT_EQ(PartOf(docx, "word/embeddings/oleObject1.bin"), soundBytes);
    EXPECT_EQ(PartOf(docx, "word/embeddings/oleObject2.bin"), videoBytes);
    // A package has to declare the type of its parts, here by the extension that both objects
    // share.
    EXPECT_NE(PartOf(docx, "[Content_Types].xml").find("Extension=\"bin\""), std::string::npos);
    // The normaliser answers with this text when XML does not parse.
    EXPECT_NE(officetest::NormalisedXml(PartOf(docx, "word/document.xml")), "not well-formed");

    WordRef<Documents> documents;
    application->get_Documents(&documents);
    _variant_t path(docx.c_str()), one(Number(1)), zero(Number(0)), empty(""),
        encoding(Number(50001));
    WordRef<_Document> opened;
    ASSERT_EQ(documents->Open(&path, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                              &zero, &encoding, &one, &opened),
              S_OK);
    WordRef<InlineShapes> back;
    opened->get_InlineShapes(&back);
    long count = 0;
    back->get_Count(&count);
    ASSERT_EQ(count, 2);
    // The class type has to come back from the file, since this document was opened and never saw
    // the calls above.
    for (const auto& [index, expected] : {std::pair{1L, "SoundRec"}, {2L, "Package"}}) {
        WordRef<InlineShape> shape;
        ASSERT_EQ(back->Item(index, &shape), S_OK);
        BSTR type = nullptr;
        shape->get_ClassType(&type);
        EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(type, false))), expected);
    }
    // Saved again, the objects are the same files.
    const std::string again = (m_folder / "again.docx").string();
    _variant_t againName(again.c_str());
    // Saved from the opened document, so the bytes must have been kept while reading.
    ASSERT_EQ(opened->SaveAs(&againName), S_OK);
    EXPECT_EQ(PartOf(again, "word/embeddings/oleObject1.bin"), soundBytes);
    // The name of the original file is kept as the title, although the part inside the package is
    // called something else.
    EXPECT_NE(PartOf(again, "word/document.xml").find("o:title=\"clip.mp4\""), std::string::npos);
}

} // namespace

// The walk an import makes over an opened document: paragraphs with their styles, the marks of
// a paragraph's range, deleting, cutting and copying, and paragraphs that follow the deletions.
class WordWalkTest : public WordApplicationTest
{
protected:
    void SetUp() override
    {
        // The base sets up COM and the folder, both needed by the lines that follow. A failed
        // ASSERT in SetUp makes gtest skip the test body.
        WordApplicationTest::SetUp();
        m_application.p = Start();
        const std::string written = (m_folder / "walk.docx").string();
        {
            // The first document is closed and released here, so the tests walk over one that was
            // read from the file and not over the one built by calls.
            WordRef<Word::_Document> document;
            document.p = Add(m_application, "Classic_word.dot");
            ASSERT_NE(document.p, nullptr);
            WriteSmallDocument(m_application, document, kWordData + "/picture.png");
            _variant_t name(written.c_str());
            ASSERT_EQ(document->SaveAs(&name), S_OK);
            _variant_t no(static_cast<LONG>(0));
            document->Close(&no);
        }
        WordRef<Word::Documents> documents;
        ASSERT_EQ(m_application->get_Documents(&documents), S_OK);
        _variant_t name(written.c_str()), one(static_cast<LONG>(1)), zero(static_cast<LONG>(0)),
            empty(""), format(static_cast<LONG>(0)), encoding(static_cast<LONG>(50001));
        ASSERT_EQ(documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                                  &format, &encoding, &one, &m_document.p),
                  S_OK);
    }

    // The string is taken over by the temporary, which frees it after the text is copied.
    static std::string Text(Word::Range* pRange)
    {
        BSTR text = nullptr;
        pRange->get_Text(&text);
        return static_cast<const char*>(_bstr_t(text, false));
    }
    static std::string Text(Word::Paragraph* pParagraph)
    {
        WordRef<Word::Range> range;
        pParagraph->get_Range(&range);
        return Text(range);
    }
    /// The first paragraph whose text starts with `start`; null when there is none.
    Word::Paragraph* Find(const std::string& start)
    {
        WordRef<Word::Paragraphs> paragraphs;
        m_document->get_Paragraphs(&paragraphs);
        Word::Paragraph* pParagraph = nullptr;
        paragraphs->Item(1, &pParagraph);
        // Walks from paragraph to paragraph, fetching the next before releasing the current one.
        // The match is returned with its reference for the caller to release; past the last
        // paragraph the pointer is null, which ends the loop.
        while (pParagraph && Text(pParagraph).rfind(start, 0) != 0) {
            Word::Paragraph* pNext = nullptr;
            pParagraph->Next(1, &pNext);
            pParagraph->Release();
            pParagraph = pNext;
        }
        return pParagraph;
    }
    // Asks a range for one of its collections and returns its size. A kind not listed here gives
    // -1, so a misspelt name cannot pass for an empty collection.
    static long Count(Word::Range* pRange, const char* what)
    {
        long count = -1;
        const std::string kind = what;
        if (kind == "bookmarks") {
            WordRef<Word::Bookmarks> items;
            pRange->get_Bookmarks(&items);
            items->get_Count(&count);
        } else if (kind == "comments") {
            WordRef<Word::Comments> items;
            pRange->get_Comments(&items);
            items->get_Count(&count);
        } else if (kind == "fields") {
            WordRef<Word::Fields> items;
            pRange->get_Fields(&items);
            items->get_Count(&count);
        } else if (kind == "hyperlinks") {
            WordRef<Word::Hyperlinks> items;
            pRange->get_Hyperlinks(&items);
            items->get_Count(&count);
        } else if (kind == "shapes") {
            WordRef<Word::InlineShapes> items;
            pRange->get_InlineShapes(&items);
            items->get_Count(&count);
        } else if (kind == "tables") {
            WordRef<Word::Tables> items;
            pRange->get_Tables(&items);
            items->get_Count(&count);
        }
        return count;
    }

    // Members are destroyed in reverse order, so the document is released before its application.
    WordRef<Word::_Application> m_application;
    WordRef<Word::_Document> m_document;
};

TEST_F(WordWalkTest, ParagraphsCarryTheirStylesAndFollowTheDeletions)
{
    WordRef<Word::Paragraphs> paragraphs;
    ASSERT_EQ(m_document->get_Paragraphs(&paragraphs), S_OK);
    long count = 0;
    paragraphs->get_Count(&count);
    EXPECT_GE(count, 7);
    WordRef<Word::Paragraph> first;
    ASSERT_EQ(paragraphs->Item(1, &first), S_OK);
    WordRef<Word::Style> style;
    ASSERT_EQ(first->get_Style(&style), S_OK);
    BSTR name = nullptr;
    style->get_NameLocal(&name);
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(name, false)), "Title");
    WordRef<Word::Paragraph> beyond;
    // Positions start at 1, so the count itself is the last valid one and the next must be
    // refused.
    EXPECT_EQ(paragraphs->Item(count + 1, &beyond), DISP_E_BADINDEX);

    // A paragraph whose text is deleted is the one that followed it; one fetched before keeps
    // its own text.
    // The heading itself, not its line in the table of contents ("Goals", a tab, its page).
    WordRef<Word::Paragraph> goals;
    goals.p = Find("Goals\r");
    ASSERT_NE(goals.p, nullptr);
    WordRef<Word::Paragraph> next;
    ASSERT_EQ(goals->Next(1, &next), S_OK);
    // Remembered before the deletion, because afterwards both objects are expected to show this
    // text.
    const std::string nextText = Text(next);
    WordRef<Word::Range> range;
    goals->get_Range(&range);
    long deleted = 0;
    _variant_t unit(static_cast<LONG>(Word::wdCharacter)), one(static_cast<LONG>(1));
    ASSERT_EQ(range->Delete(&unit, &one, &deleted), S_OK);
    // Five letters and the paragraph mark. With the mark gone, the paragraph object stands for the
    // one that followed.
    EXPECT_EQ(deleted, 6);
    EXPECT_EQ(Text(goals), nextText);
    EXPECT_EQ(Text(next), nextText);
    EXPECT_EQ(Text(range), "") << "a range whose text went is collapsed";

    // The last paragraph has no next one, and its mark stays when its text goes.
    WordRef<Word::Paragraph> last;
    last.p = Find("Deep");
    ASSERT_NE(last.p, nullptr);
    WordRef<Word::Paragraph> none;
    // Having no next paragraph is not an error: the call succeeds and gives null, which is what
    // ends the loop in Find.
    ASSERT_EQ(last->Next(1, &none), S_OK);
    EXPECT_EQ(none.p, nullptr);
    WordRef<Word::Range> lastRange;
    last->get_Range(&lastRange);
    lastRange->Delete(&unit, &one, &deleted);
    // Four letters without the mark, which the document's last paragraph has to keep.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(Text(last), "\r");
    WordRef<Word::Range> markOnly;
    last->get_Range(&markOnly);
    markOnly->Delete(&unit, &one, &deleted);
    // With only the final mark left, there is nothing that can be deleted.
    EXPECT_EQ(deleted, 0);
}

TEST_F(WordWalkTest, ARangeShowsTheMarksThatStartInItAndDeletesThem)
{
    WordRef<Word::Paragraph> title;
    title.p = Find("Plans");
    ASSERT_NE(title.p, nullptr);
    WordRef<Word::Range> titleRange;
    title->get_Range(&titleRange);
    ASSERT_EQ(Count(titleRange, "comments"), 1);
    {
        WordRef<Word::Comments> comments;
        titleRange->get_Comments(&comments);
        WordRef<Word::Comment> comment;
        ASSERT_EQ(comments->Item(1, &comment), S_OK);
        WordRef<Word::Range> text;
        comment->get_Range(&text);
        EXPECT_EQ(Text(text), "First line\rsecond line");
        EXPECT_EQ(comment->Delete(), S_OK);
        // The range was fetched before the comment was deleted, so it has to look up its marks
        // anew rather than keep a list.
        EXPECT_EQ(Count(titleRange, "comments"), 0);
    }

    WordRef<Word::Paragraph> see;
    see.p = Find("See ");
    ASSERT_NE(see.p, nullptr);
    WordRef<Word::Range> seeRange;
    see->get_Range(&seeRange);
    // The text of a range contains the result of a field and not its code.
    EXPECT_EQ(Text(seeRange), "See Target heading\r");
    ASSERT_EQ(Count(seeRange, "fields"), 1);
    {
        WordRef<Word::Fields> fields;
        seeRange->get_Fields(&fields);
        WordRef<Word::Field> field;
        ASSERT_EQ(fields->Item(1, &field), S_OK);
        long type = 0;
        field->get_Type(&type);
        EXPECT_EQ(type, Word::wdFieldRef);
        WordRef<Word::Range> code;
        field->get_Code(&code);
        // The code names the bookmark the field takes its text from.
        EXPECT_NE(Text(code).find("REF brt_TARGET "), std::string::npos) << Text(code);
        ASSERT_EQ(field->Delete(), S_OK);
        EXPECT_EQ(Text(seeRange), "See \r") << "the field goes with its result";
        EXPECT_EQ(Count(seeRange, "fields"), 0);
    }
    {
        // Only the bookmark that starts in this paragraph counts; the one the reference names lies
        // in the heading.
        ASSERT_EQ(Count(seeRange, "bookmarks"), 1);
        WordRef<Word::Bookmarks> bookmarks;
        seeRange->get_Bookmarks(&bookmarks);
        _variant_t first(static_cast<LONG>(1));
        WordRef<Word::Bookmark> bookmark;
        ASSERT_EQ(bookmarks->Item(&first, &bookmark), S_OK);
        BSTR name = nullptr;
        bookmark->get_Name(&name);
        EXPECT_STREQ(static_cast<const char*>(_bstr_t(name, false)), "txt_noimp_7");
        WordRef<Word::Range> marked;
        bookmark->get_Range(&marked);
        long deleted = 0;
        _variant_t unit(static_cast<LONG>(Word::wdCharacter)), one(static_cast<LONG>(1));
        marked->Delete(&unit, &one, &deleted);
        // The four characters of "See ". The bookmark covered just these, so it goes too and the
        // mark alone remains.
        EXPECT_EQ(deleted, 4);
        EXPECT_EQ(Count(seeRange, "bookmarks"), 0) << "a bookmark goes with its text";
        EXPECT_EQ(Text(seeRange), "\r");
    }

    WordRef<Word::Paragraph> mail;
    // The link's own text begins the paragraph, so that is what to search for.
    mail.p = Find("Write");
    ASSERT_NE(mail.p, nullptr);
    WordRef<Word::Range> mailRange;
    mail->get_Range(&mailRange);
    ASSERT_EQ(Count(mailRange, "hyperlinks"), 1);
    WordRef<Word::Hyperlinks> links;
    mailRange->get_Hyperlinks(&links);
    _variant_t first(static_cast<LONG>(1));
    WordRef<Word::Hyperlink> link;
    ASSERT_EQ(links->Item(&first, &link), S_OK);
    BSTR address = nullptr, sub = nullptr, shown = nullptr;
    link->get_Address(&address);
    link->get_SubAddress(&sub);
    link->get_TextToDisplay(&shown);
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(address, false)), "mailto:someone@example.org");
    // The address was given whole, so the part for a place inside the target is empty.
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(sub, false)), "");
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(shown, false)), "Write to us");
    EXPECT_EQ(Count(mailRange, "tables"), 0);
}

TEST_F(WordWalkTest, PicturesScaleAndTravelOverTheClipboard)
{
    WordRef<Word::InlineShapes> all;
    m_document->get_InlineShapes(&all);
    WordRef<Word::InlineShape> shape;
    ASSERT_EQ(all->Item(1, &shape), S_OK);
    long type = 0;
    shape->get_Type(&type);
    EXPECT_EQ(type, Word::wdInlineShapePicture);
    float scale = 0, width = 0;
    shape->get_ScaleWidth(&scale);
    // Inserted without a size, the picture stands at its natural one, which is 100 per cent.
    EXPECT_NEAR(scale, 100.0F, 0.01F);
    // Read before scaling, so that the new width can be compared with it.
    shape->get_Width(&width);
    ASSERT_EQ(shape->put_ScaleWidth(50.0F), S_OK);
    float half = 0;
    shape->get_Width(&half);
    EXPECT_NEAR(half, width / 2, 0.01F);
    // A scale of zero would leave a picture without a height, so it is refused.
    EXPECT_NE(shape->put_ScaleHeight(0.0F), S_OK);

    WordRef<Word::Range> range;
    // The picture counts as a place in the text and so has a range, through which its link is
    // found and the copying done.
    shape->get_Range(&range);
    WordRef<Word::Hyperlinks> links;
    range->get_Hyperlinks(&links);
    _variant_t first(static_cast<LONG>(1));
    WordRef<Word::Hyperlink> link;
    ASSERT_EQ(links->Item(&first, &link), S_OK);
    BSTR address = nullptr;
    link->get_Address(&address);
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(address, false)), "https://example.org/a?b&c");

    ASSERT_EQ(range->Copy(), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    HANDLE hRtf = GetClipboardData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_NE(hRtf, nullptr);
    // Copied into a string while locked; the clipboard's memory may not be used once it is
    // emptied.
    const std::string rtf(static_cast<const char*>(GlobalLock(hRtf)));
    GlobalUnlock(hRtf);
    EXPECT_NE(rtf.find("\\pict"), std::string::npos);
    // Emptied so that the next check cannot be answered by what this copy left, and closed so that
    // the next Cut can open it.
    EmptyClipboard();
    CloseClipboard();

    WordRef<Word::Paragraph> see;
    see.p = Find("See ");
    ASSERT_NE(see.p, nullptr);
    WordRef<Word::Range> seeRange;
    see->get_Range(&seeRange);
    ASSERT_EQ(seeRange->Cut(), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE hText = GetClipboardData(CF_TEXT);
    ASSERT_NE(hText, nullptr);
    // Plain text on the clipboard ends its lines with CR LF, so the paragraph mark comes out as
    // two characters.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(hText)), "See Target heading\r\n");
    GlobalUnlock(hText);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP)) << "only a lone picture is a bitmap";
    EmptyClipboard();
    CloseClipboard();
    // The cut took the paragraph mark along, so the object now stands for the paragraph that
    // followed.
    EXPECT_NE(Text(see).rfind("See ", 0), 0U) << "cut text leaves the document";

    // Still valid after the scaling, copying and cutting around it. The document had this one
    // picture, so none is left.
    ASSERT_EQ(shape->Delete(), S_OK);
    long count = -1;
    all->get_Count(&count);
    EXPECT_EQ(count, 0);
}

/// A package of another word processor's: the body given, no styles of ours.
void WriteDocxWithBody(const std::string& path, const std::string& body)
{
    // The least a package needs: the types of its parts, a relation that leads to the main part,
    // and that part itself.
    const std::string types =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
        "Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const std::string relations =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    // The body goes in as it is, so it must be well-formed and may use only the w prefix declared
    // here.
    const std::string document =
        "<?xml version=\"1.0\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "</w:body></w:document>";
    HZIP hZip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(hZip, nullptr);
    // The map holds pointers to the three texts, so each is added without a copy.
    for (const auto& [name, text] :
         {std::pair{"[Content_Types].xml", &types}, std::pair{"_rels/.rels", &relations},
          std::pair{"word/document.xml", &document}})
        ASSERT_EQ(ZipAdd(hZip, name, text->data(), static_cast<unsigned>(text->size())), ZR_OK);
    CloseZip(hZip);
}

// The content has to end with a paragraph, as the format asks of a table cell.
std::string WordTestCell(const std::string& content)
{
    return "<w:tc>" + content + "</w:tc>";
}

// The text goes in unescaped, so it must not hold characters that XML reserves.
std::string WordTestParagraph(const std::string& text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// A hyperlink written as a field comes back as a hyperlink whose text is the field's result,
// and goes out over the clipboard as an RTF hyperlink field.
// Collapsed to the end of the whole story, the selection stands before the last paragraph mark:
// a hyperlink added there shows all of its text inside the link.
TEST_F(WordApplicationTest, ACollapseAtTheStorysEndStaysBeforeTheLastMark)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::_Document> document;
    document.p = Add(application, "Classic_word.dot");
    ASSERT_NE(document.p, nullptr);
    WordRef<Word::Selection> selection;
    ASSERT_EQ(application->get_Selection(&selection), S_OK);
    selection->TypeText(_bstr_t("Before"));
    selection->TypeParagraph();
    _variant_t story = Number(Word::wdStory), one = Number(1), end = Number(Word::wdCollapseEnd);
    // Extends the selection to the end of the story, which takes in the last paragraph mark. A
    // document always ends in that mark, so collapsing has to step back in front of it.
    selection->MoveEnd(&story, &one, nullptr);
    selection->Collapse(&end);
    WordRef<Word::Range> anchor;
    ASSERT_EQ(selection->get_Range(&anchor), S_OK);
    WordRef<Word::Hyperlinks> links;
    ASSERT_EQ(document->get_Hyperlinks(&links), S_OK);
    _variant_t address("https://example.org/plan"), empty(""), shown("The plan");
    WordRef<Word::Hyperlink> link;
    ASSERT_EQ(links->Add(anchor, &address, &empty, &address, &shown, &empty, &link), S_OK);
    WordRef<Word::Range> range;
    ASSERT_EQ(link->get_Range(&range), S_OK);
    BSTR text = nullptr;
    range->get_Text(&text);
    // If the link had been added behind the mark, part of its text would lie outside its range.
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(text, false))), "The plan");
    WordRef<Word::Range> content;
    document->get_Content(&content);
    content->get_Text(&text);
    // The text stands in the second paragraph and the final mark still follows it.
    EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(text, false))), "Before\rThe plan\r");
}

TEST_F(WordApplicationTest, HyperlinkFieldsAreReadAsHyperlinks)
{
    const std::string path = (m_folder / "links.docx").string();
    // A field is a row of runs: begin, code, separator, result and end. The code carries the
    // address and, after \o, the tip.
    WriteDocxWithBody(
        path, "<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:r><w:fldChar "
              "w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> HYPERLINK "
              "\"https://example.org/plan\" \\o \"The plan\" </w:instrText></w:r><w:r><w:fldChar "
              "w:fldCharType=\"separate\"/></w:r><w:r><w:t>the plan</w:t></w:r><w:r><w:fldChar "
              "w:fldCharType=\"end\"/></w:r></w:p>");
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::Documents> documents;
    ASSERT_EQ(application->get_Documents(&documents), S_OK);
    _variant_t name(path.c_str()), one(static_cast<LONG>(1)), zero(static_cast<LONG>(0)), empty(""),
        format(static_cast<LONG>(0)), encoding(static_cast<LONG>(50001));
    WordRef<Word::_Document> document;
    ASSERT_EQ(documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                              &format, &encoding, &one, &document.p),
              S_OK);
    WordRef<Word::Hyperlinks> links;
    ASSERT_EQ(document->get_Hyperlinks(&links), S_OK);
    long count = 0;
    links->get_Count(&count);
    ASSERT_EQ(count, 1);
    WordRef<Word::Hyperlink> link;
    _variant_t index(static_cast<LONG>(1));
    ASSERT_EQ(links->Item(&index, &link), S_OK);
    BSTR address = nullptr, shown = nullptr;
    link->get_Address(&address);
    link->get_TextToDisplay(&shown);
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(address, false)), "https://example.org/plan");
    // The result of the field is the shown text, with a small t. The tip in the code differs from
    // it by its capital, so mixing up the two would be noticed.
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(shown, false)), "the plan");

    WordRef<Word::Paragraphs> paragraphs;
    document->get_Paragraphs(&paragraphs);
    WordRef<Word::Paragraph> first;
    paragraphs->Item(1, &first);
    WordRef<Word::Range> range;
    first->get_Range(&range);
    ASSERT_EQ(range->Copy(), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE hRtf = GetClipboardData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_NE(hRtf, nullptr);
    const std::string rtf(static_cast<const char*>(GlobalLock(hRtf)));
    GlobalUnlock(hRtf);
    EmptyClipboard();
    CloseClipboard();
    // A backslash is escaped in RTF, so the switch \o has to appear with two of them; the C++
    // literal doubles both again.
    EXPECT_NE(rtf.find("HYPERLINK \"https://example.org/plan\" \\\\o \"The plan\""),
              std::string::npos)
        << rtf;
}

// A table of authorities and one of figures (a TOC of captions) are told apart from a table of
// contents, and each goes with its text when deleted.
TEST_F(WordApplicationTest, TablesOfAuthoritiesAndFiguresAreFoundAndDeleted)
{
    // Wraps a field code and its result in the runs of a paragraph of their own.
    const auto field = [](const char* code, const char* result) {
        return std::string("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                           "xml:space=\"preserve\">")
               + code
               + "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>"
               + result + "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    };
    const std::string path = (m_folder / "lists.docx").string();
    // The second field is a TOC too; its \c switch with a caption label is what makes it a table
    // of figures.
    WriteDocxWithBody(path, field(" TOA \\h \\c \"1\" \\p ", "Smith v. Jones 3")
                                + field(" TOC \\h \\z \\c \"Figure\" ", "Figure 1 Beds 2")
                                + "<w:p><w:r><w:t>Body</w:t></w:r></w:p>");
    WordRef<Word::_Application> application;
    application.p = Start();
    WordRef<Word::Documents> documents;
    ASSERT_EQ(application->get_Documents(&documents), S_OK);
    _variant_t name(path.c_str()), one(static_cast<LONG>(1)), zero(static_cast<LONG>(0)), empty(""),
        format(static_cast<LONG>(0)), encoding(static_cast<LONG>(50001));
    WordRef<Word::_Document> document;
    ASSERT_EQ(documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                              &format, &encoding, &one, &document.p),
              S_OK);
    WordRef<Word::TablesOfContents> contents;
    WordRef<Word::TablesOfAuthorities> authorities;
    WordRef<Word::TablesOfFigures> figures;
    ASSERT_EQ(document->get_TablesOfContents(&contents), S_OK);
    ASSERT_EQ(document->get_TablesOfAuthorities(&authorities), S_OK);
    ASSERT_EQ(document->get_TablesOfFigures(&figures), S_OK);
    long count = -1;
    contents->get_Count(&count);
    // Neither list may be counted as a table of contents, though one uses the same field.
    EXPECT_EQ(count, 0);
    authorities->get_Count(&count);
    EXPECT_EQ(count, 1);
    figures->get_Count(&count);
    EXPECT_EQ(count, 1);

    WordRef<Word::TableOfFigures> figure;
    ASSERT_EQ(figures->Item(1, &figure), S_OK);
    // The refused call has to leave the holder's pointer as it was, since the next line deletes
    // through it.
    EXPECT_EQ(figures->Item(2, &figure.p), DISP_E_BADINDEX);
    ASSERT_EQ(figure->Delete(), S_OK);
    WordRef<Word::TableOfAuthorities> authority;
    ASSERT_EQ(authorities->Item(1, &authority), S_OK);
    ASSERT_EQ(authority->Delete(), S_OK);
    authorities->get_Count(&count);
    // The collection was fetched before the deletion and has to show that its entry is gone.
    EXPECT_EQ(count, 0);
    WordRef<Word::Range> content;
    ASSERT_EQ(document->get_Content(&content), S_OK);
    BSTR text = nullptr;
    content->get_Text(&text);
    const std::string left = static_cast<const char*>(_bstr_t(text, false));
    // Deleting a list removes its whole text, and the ordinary paragraph after the lists stays.
    EXPECT_EQ(left.find("Smith"), std::string::npos) << left;
    EXPECT_EQ(left.find("Figure"), std::string::npos) << left;
    EXPECT_NE(left.find("Body"), std::string::npos) << left;
}

class WordTableTest : public WordWalkTest
{
protected:
    void SetUp() override
    {
        // Calls the first base directly and passes over the walk's own SetUp, whose small document
        // is not wanted here. The helpers Text, Find and Count are still inherited.
        WordApplicationTest::SetUp();
        m_application.p = Start();
        // Before, then a table of two rows whose first cell holds a nested table, then after.
        const std::string nested = "<w:tbl><w:tr>" + WordTestCell(WordTestParagraph("n1"))
                                   + WordTestCell(WordTestParagraph("n2")) + "</w:tr></w:tbl>";
        // The first cell ends with an empty paragraph after the nested table, because a cell may
        // not end with a table. It shows up later as a second carriage return in the copied text.
        const std::string body = WordTestParagraph("before") + "<w:tbl><w:tr>"
                                 + WordTestCell(WordTestParagraph("a1") + nested + "<w:p/>")
                                 + WordTestCell(WordTestParagraph("b1")) + "</w:tr><w:tr>"
                                 + WordTestCell(WordTestParagraph("a2"))
                                 + WordTestCell(WordTestParagraph("b2")) + "</w:tr></w:tbl>"
                                 + WordTestParagraph("after");
        m_source = (m_folder / "table.docx").string();
        WriteDocxWithBody(m_source, body);
        Open(m_source);
    }

    // Replaces the document under test. The old reference is released and cleared first, because
    // Open writes over the pointer without looking at it.
    void Open(const std::string& path)
    {
        if (m_document.p)
            m_document.p->Release();
        m_document.p = nullptr;
        WordRef<Word::Documents> documents;
        ASSERT_EQ(m_application->get_Documents(&documents), S_OK);
        _variant_t name(path.c_str()), one(static_cast<LONG>(1)), zero(static_cast<LONG>(0)),
            empty(""), format(static_cast<LONG>(0)), encoding(static_cast<LONG>(50001));
        ASSERT_EQ(documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                                  &format, &encoding, &one, &m_document.p),
                  S_OK);
    }

    /// The document's tables as "[a1 [n1|n2]|b1/a2|b2]": rows by "/", cells by "|", each
    /// cell's text without its nested tables' text, which follows in brackets.
    std::string Layout(Word::Tables* pTables)
    {
        std::string out;
        long count = 0;
        pTables->get_Count(&count);
        for (long t = 1; t <= count; ++t) {
            WordRef<Word::Table> table;
            EXPECT_EQ(pTables->Item(t, &table), S_OK);
            WordRef<Word::Rows> rows;
            table->get_Rows(&rows);
            long rowCount = 0;
            rows->get_Count(&rowCount);
            out += '[';
            for (long r = 1; r <= rowCount; ++r) {
                WordRef<Word::Row> row;
                rows->Item(r, &row);
                WordRef<Word::Cells> cells;
                row->get_Cells(&cells);
                long cellCount = 0;
                cells->get_Count(&cellCount);
                for (long c = 1; c <= cellCount; ++c) {
                    // No separator stands before the very first cell. Otherwise the first cell of
                    // a row gets a slash and the others a bar.
                    if (r > 1 || c > 1)
                        out += c == 1 ? '/' : '|';
                    WordRef<Word::Cell> cell;
                    cells->Item(c, &cell);
                    WordRef<Word::Range> range;
                    cell->get_Range(&range);
                    WordRef<Word::Tables> inner;
                    cell->get_Tables(&inner);
                    long innerCount = 0;
                    inner->get_Count(&innerCount);
                    // A cell's range includes the text of tables nested in it: the first cell
                    // reads "a1\rn1\rn2\r\r" and, with the marks removed, "a1n1n2".
                    std::string text = Text(range);
                    std::erase(text, '\r');
                    // With a nested table inside, the first two characters are taken as the cell's
                    // own text, so such a cell needs a two-character label. "a1n1n2" becomes "a1 "
                    // followed by the layout of the inner table, "[n1|n2]".
                    out += innerCount > 0 ? text.substr(0, 2) + ' ' + Layout(inner) : text;
                }
            }
            out += ']';
        }
        return out;
    }

    /// The tables of the paragraph that starts "a1", the caller's to release.
    Word::Tables* DocumentTables()
    {
        // Gives null when no paragraph starts this way, as after the table has been deleted.
        WordRef<Word::Paragraph> paragraph;
        paragraph.p = Find("a1");
        if (!paragraph.p)
            return nullptr;
        WordRef<Word::Range> range;
        paragraph->get_Range(&range);
        Word::Tables* pTables = nullptr;
        range->get_Tables(&pTables);
        return pTables;
    }

    std::string m_source;
};

// A word processor's tables keep their rows, cells and nested tables, are copied as RTF tables
// and go with their text when deleted.
TEST_F(WordTableTest, TablesShowTheirRowsCellsAndNestedTables)
{
    WordRef<Word::Paragraph> before;
    before.p = Find("before");
    WordRef<Word::Range> beforeRange;
    before->get_Range(&beforeRange);
    EXPECT_EQ(Count(beforeRange, "tables"), 0);
    WordRef<Word::Tables> tables;
    tables.p = DocumentTables();
    ASSERT_NE(tables.p, nullptr);
    EXPECT_EQ(Layout(tables), "[a1 [n1|n2]|b1/a2|b2]");
    WordRef<Word::Table> table;
    // Only the outer table counts here; the nested one belongs to its cell.
    EXPECT_EQ(tables->Item(2, &table), E_INVALIDARG);
    ASSERT_EQ(tables->Item(1, &table), S_OK);

    // Selected and copied: the RTF holds the table and the one nested in it.
    ASSERT_EQ(table->Select(), S_OK);
    WordRef<Word::Selection> selection;
    ASSERT_EQ(m_application->get_Selection(&selection), S_OK);
    // The two marks in a row are the end of n2 and the empty paragraph that closes the first cell.
    EXPECT_EQ(Text(selection), "a1\rn1\rn2\r\rb1\ra2\rb2\r");
    ASSERT_EQ(selection->Copy(), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE hRtf = GetClipboardData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_NE(hRtf, nullptr);
    const std::string rtf(static_cast<const char*>(GlobalLock(hRtf)));
    GlobalUnlock(hRtf);
    EmptyClipboard();
    CloseClipboard();
    // Nested cells have control words of their own in RTF, and \itap2 marks the second level; the
    // first three belong to the outer table.
    for (const char* word : {"\\intbl", "\\cell", "\\row", "\\itap2", "\\nestcell", "\\nestrow"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word;

    // Written and read again: the same tables.
    const std::string again = (m_folder / "again.docx").string();
    _variant_t name(again.c_str());
    ASSERT_EQ(m_document->SaveAs(&name), S_OK);
    // The old objects belong to the document that is about to be replaced, and the holders are
    // used again below, so they are released and cleared.
    table.p->Release();
    table.p = nullptr;
    tables.p->Release();
    tables.p = nullptr;
    Open(again);
    tables.p = DocumentTables();
    ASSERT_NE(tables.p, nullptr);
    EXPECT_EQ(Layout(tables), "[a1 [n1|n2]|b1/a2|b2]");

    // A nested table deleted leaves its cell; the table deleted leaves the text around it.
    tables->Item(1, &table);
    WordRef<Word::Rows> rows;
    table->get_Rows(&rows);
    WordRef<Word::Row> row;
    rows->Item(1, &row);
    WordRef<Word::Cells> cells;
    row->get_Cells(&cells);
    WordRef<Word::Cell> cell;
    cells->Item(1, &cell);
    WordRef<Word::Tables> inner;
    cell->get_Tables(&inner);
    WordRef<Word::Table> nested;
    ASSERT_EQ(inner->Item(1, &nested), S_OK);
    // Deletes the inner table through its cell. The outer table object was fetched before and is
    // still used for the second deletion.
    ASSERT_EQ(nested->Delete(), S_OK);
    WordRef<Word::Tables> left;
    left.p = DocumentTables();
    ASSERT_NE(left.p, nullptr);
    EXPECT_EQ(Layout(left), "[a1|b1/a2|b2]");
    ASSERT_EQ(table->Delete(), S_OK);
    WordRef<Word::Paragraphs> paragraphs;
    m_document->get_Paragraphs(&paragraphs);
    long count = 0;
    paragraphs->get_Count(&count);
    // The paragraphs in the cells went with the table, which leaves "before" and "after".
    EXPECT_EQ(count, 2);
    WordRef<Word::Paragraph> gone, after;
    gone.p = Find("a1");
    after.p = Find("after");
    EXPECT_EQ(gone.p, nullptr);
    EXPECT_NE(after.p, nullptr);
}

// Floating pictures: anchored to a paragraph, not part of its text or inline pictures, written
// as drawing anchors with their offsets and read back; copied when selected; gone with their
// paragraph or when deleted.
TEST_F(WordApplicationTest, FloatingPicturesTravelInDrawingAnchorsWithTheirParagraphs)
{
    WordRef<Word::_Application> application;
    application.p = Start();
    const std::string written = (m_folder / "floating.docx").string();
    {
        WordRef<Word::_Document> document;
        document.p = Add(application, "Classic_word.dot");
        ASSERT_NE(document.p, nullptr);
        WordRef<Word::Selection> selection;
        ASSERT_EQ(application->get_Selection(&selection), S_OK);
        Type(selection, "Before");
        selection->TypeParagraph();
        Type(selection, "Beside the picture");
        selection->TypeParagraph();
        Type(selection, "After");
        WordRef<Word::Paragraphs> paragraphs;
        document->get_Paragraphs(&paragraphs);
        WordRef<Word::Paragraph> second;
        paragraphs->Item(2, &second);
        WordRef<Word::Range> anchor;
        second->get_Range(&anchor);
        WordRef<Word::Shapes> shapes;
        ASSERT_EQ(document->get_Shapes(&shapes), S_OK);
        // Offsets and sizes are in points. A negative top places the picture above the paragraph
        // it is anchored to.
        _variant_t missing = Missing(), left(30.0F), top(-12.5F), width(96.0F), height(48.0F),
                   range(static_cast<IDispatch*>(anchor.p));
        WordRef<Word::Shape> shape;
        ASSERT_EQ(shapes->AddPicture(_bstr_t((kWordData + "/picture.png").c_str()), &missing,
                                     &missing, &left, &top, &width, &height, &range, &shape),
                  S_OK);
        WordRef<Word::Shape> refused;
        // A picture that does not exist is refused; the next part finds just one shape, so no
        // empty one is left behind.
        EXPECT_NE(shapes->AddPicture(_bstr_t((m_folder / "none.png").string().c_str()), &missing,
                                     &missing, &left, &top, &width, &height, &range, &refused),
                  S_OK);
        _variant_t name(written.c_str());
        ASSERT_EQ(document->SaveAs(&name), S_OK);
        _variant_t no(static_cast<LONG>(0));
        document->Close(&no);
    }
    const std::string xml = PartOf(written, "word/document.xml");
    EXPECT_NE(xml.find("<wp:anchor"), std::string::npos);
    // Drawing offsets are in units of 12700 to the point: 30 points are 381000, and -12.5 points
    // are -158750.
    EXPECT_NE(xml.find("<wp:positionH relativeFrom=\"column\"><wp:posOffset>381000<"),
              std::string::npos);
    EXPECT_NE(xml.find("<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>-158750<"),
              std::string::npos);
    EXPECT_EQ(xml.find("<wp:inline"), std::string::npos);

    WordRef<Word::Documents> documents;
    ASSERT_EQ(application->get_Documents(&documents), S_OK);
    _variant_t name(written.c_str()), one(static_cast<LONG>(1)), zero(static_cast<LONG>(0)),
        empty(""), format(static_cast<LONG>(0)), encoding(static_cast<LONG>(50001));
    WordRef<Word::_Document> opened;
    ASSERT_EQ(documents->Open(&name, &one, &one, &zero, &empty, &empty, &zero, &empty, &empty,
                              &format, &encoding, &one, &opened.p),
              S_OK);
    WordRef<Word::Paragraphs> paragraphs;
    opened->get_Paragraphs(&paragraphs);
    // Hands out the shapes anchored in one paragraph and returns their count. Each call also
    // checks that the paragraph has no inline picture.
    const auto shapesOf = [&paragraphs](long index, Word::ShapeRange** ppShapes) {
        WordRef<Word::Paragraph> paragraph;
        paragraphs->Item(index, &paragraph);
        WordRef<Word::Range> range;
        paragraph->get_Range(&range);
        long count = -1;
        EXPECT_EQ(range->get_ShapeRange(ppShapes), S_OK);
        (*ppShapes)->get_Count(&count);
        WordRef<Word::InlineShapes> inline_;
        range->get_InlineShapes(&inline_);
        long inlineCount = -1;
        inline_->get_Count(&inlineCount);
        EXPECT_EQ(inlineCount, 0) << "a floating picture is no inline picture";
        return count;
    };
    {
        // Only the paragraph it was anchored to may show the picture, not its neighbours.
        WordRef<Word::ShapeRange> none, after;
        EXPECT_EQ(shapesOf(1, &none.p), 0);
        EXPECT_EQ(shapesOf(3, &after.p), 0);
    }
    WordRef<Word::ShapeRange> beside;
    ASSERT_EQ(shapesOf(2, &beside.p), 1);
    _variant_t first(static_cast<LONG>(1)), second(static_cast<LONG>(2));
    WordRef<Word::Shape> shape, missingShape;
    EXPECT_NE(beside->Item(&second, &missingShape), S_OK);
    ASSERT_EQ(beside->Item(&first, &shape), S_OK);
    long type = 0;
    float left = 0, top = 0, width = 0, height = 0;
    shape->get_Type(&type);
    shape->get_Left(&left);
    shape->get_Top(&top);
    shape->get_Width(&width);
    shape->get_Height(&height);
    EXPECT_EQ(type, Word::msoPicture);
    EXPECT_NEAR(left, 30.0F, 0.01F);
    EXPECT_NEAR(top, -12.5F, 0.01F);
    EXPECT_NEAR(width, 96.0F, 0.01F);
    EXPECT_NEAR(height, 48.0F, 0.01F);
    WordRef<Word::Range> anchor;
    ASSERT_EQ(shape->get_Anchor(&anchor), S_OK);
    BSTR anchorText = nullptr;
    anchor->get_Text(&anchorText);
    // The whole paragraph was given as the anchor, but the shape reports only the first character
    // of "Beside".
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(anchorText, false)), "B");
    BSTR text = nullptr;
    WordRef<Word::Range> content;
    opened->get_Content(&content);
    content->get_Text(&text);
    EXPECT_STREQ(static_cast<const char*>(_bstr_t(text, false)),
                 "Before\rBeside the picture\rAfter\r")
        << "a floating picture has no place in the text";

    // Selected, the shape is what the selection copies.
    _variant_t replace = Missing();
    ASSERT_EQ(shape->Select(&replace), S_OK);
    WordRef<Word::Selection> selection;
    ASSERT_EQ(application->get_Selection(&selection), S_OK);
    ASSERT_EQ(selection->Copy(), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    HANDLE hRtf = GetClipboardData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_NE(hRtf, nullptr);
    const std::string rtf(static_cast<const char*>(GlobalLock(hRtf)));
    GlobalUnlock(hRtf);
    EXPECT_NE(rtf.find("\\pict"), std::string::npos);
    // The copy holds the picture alone, without the text of its paragraph.
    EXPECT_EQ(rtf.find("Beside"), std::string::npos);
    EmptyClipboard();
    CloseClipboard();
    // Once the selection moves, it copies text again.
    anchor->Select();
    ASSERT_EQ(selection->Copy(), S_OK);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EmptyClipboard();
    CloseClipboard();

    // The shape goes when deleted; a range made before keeps its other members' numbers.
    ASSERT_EQ(shape->Delete(), S_OK);
    // The holder keeps the object alive, but its shape is gone, so further calls on it have to
    // fail instead of reaching another shape.
    EXPECT_NE(shape->Delete(), S_OK);
    EXPECT_NE(shape->get_Left(&left), S_OK);
    WordRef<Word::Shapes> all;
    opened->get_Shapes(&all);
    long count = -1;
    all->get_Count(&count);
    EXPECT_EQ(count, 0);
    {
        WordRef<Word::ShapeRange> again;
        EXPECT_EQ(shapesOf(2, &again.p), 0);
    }

    // A shape goes with the paragraph it is anchored to, and follows the text deleted before.
    const std::string twice = (m_folder / "twice.docx").string();
    {
        WordRef<Word::Range> whole;
        opened->get_Content(&whole);
        WordRef<Word::Paragraph> p1, p3;
        paragraphs->Item(1, &p1);
        paragraphs->Item(3, &p3);
        WordRef<Word::Range> r1, r3;
        p1->get_Range(&r1);
        p3->get_Range(&r3);
        // Width and height are left out on purpose in the calls below, so the picture takes its
        // natural size.
        _variant_t missing = Missing(), zeroPoints(0.0F), r3Anchor(static_cast<IDispatch*>(r3.p)),
                   r1Anchor(static_cast<IDispatch*>(r1.p));
        WordRef<Word::Shape> late, early;
        // The picture for the last paragraph is added first, so that the order of adding and the
        // order in the text differ.
        ASSERT_EQ(all->AddPicture(_bstr_t((kWordData + "/picture.png").c_str()), &missing, &missing,
                                  &zeroPoints, &zeroPoints, &missing, &missing, &r3Anchor, &late),
                  S_OK);
        ASSERT_EQ(all->AddPicture(_bstr_t((kWordData + "/picture.png").c_str()), &missing, &missing,
                                  &zeroPoints, &zeroPoints, &missing, &missing, &r1Anchor, &early),
                  S_OK);
        float naturalWidth = 0;
        late->get_Width(&naturalWidth);
        // 64 pixels at 96 to the inch are two thirds of an inch, and an inch has 72 points: 48.
        EXPECT_NEAR(naturalWidth, 48.0F, 0.01F) << "64 pixels at 96 to the inch";
        WordRef<Word::Shape> byNumber;
        _variant_t one1(static_cast<LONG>(1));
        // Number 1 is the shape of the first paragraph, although it was added second.
        ASSERT_EQ(all->Item(&one1, &byNumber), S_OK);
        BSTR byName = nullptr, earlyName = nullptr;
        byNumber->get_Name(&byName);
        early->get_Name(&earlyName);
        EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(byName, false))),
                  std::string(static_cast<const char*>(_bstr_t(earlyName, false))))
            << "the document's shapes come in the order of their anchors";
        long deleted = 0;
        _variant_t unit(static_cast<LONG>(1)), n(static_cast<LONG>(1));
        // Deletes the first paragraph with its mark. The early shape goes along, and every later
        // position moves forward.
        ASSERT_EQ(r1->Delete(&unit, &n, &deleted), S_OK);
        EXPECT_NE(early->get_Left(&left), S_OK) << "gone with its paragraph";
        WordRef<Word::Range> lateAnchor;
        ASSERT_EQ(late->get_Anchor(&lateAnchor), S_OK);
        lateAnchor->get_Text(&anchorText);
        // The first letter of "After". An anchor kept as a fixed position would now point into
        // other text.
        EXPECT_STREQ(static_cast<const char*>(_bstr_t(anchorText, false)), "A");
        all->get_Count(&count);
        EXPECT_EQ(count, 1);
        _variant_t twiceName(twice.c_str());
        ASSERT_EQ(opened->SaveAs(&twiceName), S_OK);
    }
    const std::string twiceXml = PartOf(twice, "word/document.xml");
    const size_t drawing = twiceXml.find("<wp:anchor");
    ASSERT_NE(drawing, std::string::npos);
    // Only one anchor may be written, that of the shape that is left.
    EXPECT_EQ(twiceXml.find("<wp:anchor", drawing + 1), std::string::npos);
    // The drawing lies between the two texts, so it was written with the last paragraph and in
    // front of its text.
    EXPECT_LT(twiceXml.find(">Beside the picture<"), drawing);
    EXPECT_LT(drawing, twiceXml.find(">After<"));
}
