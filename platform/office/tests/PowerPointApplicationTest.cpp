/*
 * Exercises the PowerPoint object model through COM, and beneath it the code that reads and writes
 * .pptx packages. The COM tests get an application by its ProgID in SetUp; NewPresentation must
 * come before AddSlide or any use of the view and selection, since it fills those members. Other
 * tests skip COM: they fill a PresentationModel, or put together a small package part by part with
 * the zip functions, and read it back. SetUp points HOME at a scratch directory and catches
 * requests to open files, so that a presentation left open lands where the test can look at it.
 */
#include "PresentationPackage.h"

#include <comutil.h>
#include <msppt.h>
#include <ole2.h>
#include <winuser_clipboard.h>
#include <zipkit.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/Text.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace PowerPoint;

// The directory comes from the build as a macro; the designs and their list are read from it.
const std::string kPowerPointFolder = NODARA_POWERPOINT_FOLDER;

// Owns one COM reference and can be moved but not copied.
template <class T> struct PptRef
{
    T* p = nullptr;
    PptRef() = default;
    PptRef(const PptRef&) = delete;
    // Takes the pointer and empties the source, so the reference is released once. AddSlide needs
    // this to return its slide by value.
    PptRef(PptRef&& other) noexcept
        : p(other.p)
    {
        other.p = nullptr;
    }
    PptRef& operator=(const PptRef&) = delete;
    ~PptRef() { Reset(); }
    // Can be called any number of times, as the pointer is null afterwards.
    void Reset()
    {
        if (p)
            p->Release();
        p = nullptr;
    }
    // Releases what is held before giving out the address, so one variable can serve several
    // calls. Merely taking the address therefore empties the reference.
    T** operator&()
    {
        Reset();
        return &p;
    }
    T* operator->() const { return p; }
    // Lets a reference be passed where a raw pointer is expected, or be tested in a condition. The
    // receiver gets no reference of its own.
    operator T*() const { return p; }
};

// Takes ownership of `text` and frees it. Null reads as an empty string.
std::string Text(BSTR text)
{
    std::string result = platform::Utf8FromUtf16(
        text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text))
             : std::u16string());
    SysFreeString(text);
    return result;
}

// Works for slides and shapes alike, as both offer get_Name.
template <class T> std::string NameOf(T* pObject)
{
    BSTR name = nullptr;
    pObject->get_Name(&name);
    return Text(name);
}

std::string TextOf(TextRange* pRange)
{
    BSTR text = nullptr;
    pRange->get_Text(&text);
    return Text(text);
}

// Item takes a VARIANT: a number picks by position, counted from 1, and a string picks by name.
_variant_t Index(long index)
{
    return _variant_t(static_cast<LONG>(index));
}

// Keeps the application under test away from the user's own files and desktop. The members from
// m_presentation on stay empty until NewPresentation is called.
class PowerPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) / ("ppt-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const char* home = std::getenv("HOME");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        m_oldHome = home ? home : "";
        // Set before the application is created, so that whatever it derives from HOME falls
        // inside the scratch directory.
        setenv("HOME", m_dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        // Records the file instead of starting a program, and answers true. The lambda holds
        // `this`, so TearDown has to take the hook away.
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request.file);
            return true;
        });
        // COM must be initialised on this thread before the class can be looked up and created.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID__PptApplication,
                                   reinterpret_cast<void**>(&m_app)),
                  S_OK);
    }
    void TearDown() override
    {
        // A test may already have dropped the application, which leaves this null.
        if (m_app)
            m_app->Quit();
        m_app.Reset();
        // Cleared after the application is released, because that release is what can still ask
        // for a file to be opened.
        platform::SetShellExecuteHook({});
        setenv("HOME", m_oldHome.c_str(), 1);
        fs::remove_all(m_dir);
    }

    /// A new presentation and its window's view and selection.
    void NewPresentation()
    {
        PptRef<Presentations> presentations;
        ASSERT_EQ(m_app->get_Presentations(&presentations), S_OK);
        ASSERT_EQ(presentations->Add(msoTrue, &m_presentation), S_OK);
        // The new presentation's window is the active one, so window, view and selection all
        // belong to the presentation just added.
        ASSERT_EQ(m_app->get_ActiveWindow(&m_window), S_OK);
        ASSERT_EQ(m_window->get_View(&m_view), S_OK);
        ASSERT_EQ(m_window->get_Selection(&m_selection), S_OK);
        ASSERT_EQ(m_presentation->get_Slides(&m_slides), S_OK);
    }

    // Appends a slide. Add takes a position counted from 1, so with no slides yet it gets 1, and
    // with two it gets 3.
    PptRef<_Slide> AddSlide(long layout)
    {
        long count = 0;
        m_slides->get_Count(&count);
        PptRef<_Slide> slide;
        EXPECT_EQ(m_slides->Add(count + 1, layout, &slide), S_OK);
        return slide;
    }

    fs::path m_dir;
    std::string m_oldHome;
    std::vector<std::string> m_opened;
    PptRef<_Application> m_app;
    PptRef<_Presentation> m_presentation;
    PptRef<DocumentWindow> m_window;
    PptRef<View> m_view;
    PptRef<Selection> m_selection;
    PptRef<Slides> m_slides;
};

TEST_F(PowerPointTest, ARunningApplicationIsTheActiveObjectUntilItQuits)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
    IUnknown* pRunning = nullptr;
    // GetActiveObject hands out a reference that has to be released, apart from the one
    // QueryInterface gives.
    ASSERT_EQ(GetActiveObject(clsid, nullptr, &pRunning), S_OK);
    PptRef<_Application> running;
    ASSERT_EQ(pRunning->QueryInterface(IID__PptApplication, reinterpret_cast<void**>(&running)),
              S_OK);
    pRunning->Release();
    // The very same object is expected, not a second application that happens to answer.
    EXPECT_EQ(running.p, m_app.p);
    // The extra reference goes before Quit, so that just the fixture's own remains.
    running.Reset();
    m_app->Quit();
    // `pRunning` is not released here, since the call is expected to give nothing.
    EXPECT_NE(GetActiveObject(clsid, nullptr, &pRunning), S_OK);
}

TEST_F(PowerPointTest, SlidesAreNumberedFrom256AndCarryTheirLayoutsAndNames)
{
    NewPresentation();
    PptRef<_Slide> first = AddSlide(ppLayoutText);
    PptRef<_Slide> second = AddSlide(ppLayoutTitleOnly);
    PptRef<_Slide> wrong;
    // Layout 7 is refused and must add no slide; the loop below still finds the two good ones at
    // positions 1 and 2.
    EXPECT_NE(m_slides->Add(1, 7, &wrong), S_OK) << "only layouts 2 and 11 are made";
    for (long index = 1; index <= 2; ++index) {
        _Slide* pSlide = index == 1 ? first.p : second.p;
        long id = 0, at = 0;
        pSlide->get_SlideID(&id);
        pSlide->get_SlideIndex(&at);
        // Ids start at 256, so the slide at position 1 has id 256 and the one at position 2 has
        // 257.
        EXPECT_EQ(id, at + 255);
        PptRef<Shapes> shapes;
        pSlide->get_Shapes(&shapes);
        long count = 0;
        shapes->get_Count(&count);
        EXPECT_EQ(count, index == 1 ? 2 : 1) << "title and body, or the title only";
    }
    EXPECT_EQ(second->put_Name(_bstr_t(u"_ND_mindmap_")), S_OK);
    _variant_t byName(u"_ND_mindmap_");
    PptRef<_Slide> found;
    // A string picks the slide by the name just given; id 257 proves that it is the second.
    ASSERT_EQ(m_slides->Item(&byName, &found), S_OK);
    long id = 0;
    found->get_SlideID(&id);
    EXPECT_EQ(id, 257);
}

// What the export puts on a slide comes back from the file: names, ids, click actions, notes,
// the master's background, pictures, media links and text boxes.
TEST_F(PowerPointTest, APresentationWrittenAsPptxReadsBackWhole)
{
    NewPresentation();
    PptRef<_Slide> first = AddSlide(ppLayoutText);
    PptRef<_Slide> second = AddSlide(ppLayoutTitleOnly);
    first->put_Name(_bstr_t(u"{11111111-2222-3333-4444-555555555555}"));
    {
        PptRef<Shapes> secondShapes;
        second->get_Shapes(&secondShapes);
        _variant_t one = Index(1);
        PptRef<Shape> secondTitle;
        secondShapes->Item(&one, &secondTitle);
        PptRef<TextFrame> frame;
        secondTitle->get_TextFrame(&frame);
        PptRef<TextRange> text;
        frame->get_TextRange(&text);
        // This title is the last part of the link "257,2,Team" written further down: slide id,
        // position, title.
        text->put_Text(_bstr_t(u"Team"));
    }
    // The selection follows the view, so slide 1 must be shown before the selection's slide range
    // is asked for.
    ASSERT_EQ(m_view->GotoSlide(1), S_OK);

    PptRef<SlideRange> range;
    ASSERT_EQ(m_selection->get_SlideRange(&range), S_OK);
    PptRef<Shapes> shapes;
    range->get_Shapes(&shapes);
    _variant_t one = Index(1), two = Index(2);
    PptRef<Shape> title;
    ASSERT_EQ(shapes->Item(&one, &title), S_OK);
    // Selecting the shape is what makes the selection's text range the title's text.
    title->Select();
    PptRef<TextRange> titleText;
    ASSERT_EQ(m_selection->get_TextRange(&titleText), S_OK);
    titleText->put_Text(_bstr_t(u"Planning"));
    PptRef<Shape> body;
    shapes->Item(&two, &body);
    body->put_Name(_bstr_t(u"_ND_BulletList_"));
    PptRef<TextFrame> bodyFrame;
    body->get_TextFrame(&bodyFrame);
    PptRef<TextRange> bodyText;
    bodyFrame->get_TextRange(&bodyText);
    // A carriage return ends a paragraph in this object model.
    bodyText->put_Text(_bstr_t(u"Budget\rTeam\r"));

    // A link box: one line per link, the second a jump to slide 2.
    PptRef<Shape> box;
    // Only 10 high, less than two lines of text need, so that the growth checked below can be
    // seen.
    ASSERT_EQ(shapes->AddLabel(msoTextOrientationHorizontal, 380, 126, 300, 10, &box), S_OK);
    box->put_Name(_bstr_t(u"_ND_LinkTextBox_"));
    PptRef<TextFrame> boxFrame;
    box->get_TextFrame(&boxFrame);
    boxFrame->put_AutoSize(ppAutoSizeShapeToFitText);
    PptRef<TextRange> boxText;
    boxFrame->get_TextRange(&boxText);
    // A null address marks a jump within the presentation, which is written as a sub-address.
    const std::pair<const char16_t*, const char16_t*> links[] = {
        {u"Home page", u"https://example.org/"}, {u"Team", nullptr}};
    for (const auto& [label, address] : links) {
        PptRef<TextRange> written;
        // InsertAfter gives back the range of the text it added, here the label with its carriage
        // return.
        ASSERT_EQ(boxText->InsertAfter(_bstr_t((std::u16string(label) + u"\r").c_str()), &written),
                  S_OK);
        PptRef<TextRange> words;
        // Leaves the carriage return out of the link: of "Home page\r" the first 9 of 10
        // characters are taken.
        written->Characters(1, static_cast<long>(std::u16string(label).size()), &words);
        PptRef<ActionSettings> actions;
        words->get_ActionSettings(&actions);
        PptRef<ActionSetting> click;
        actions->Item(ppMouseClick, &click);
        PptRef<Hyperlink> link;
        click->get_Hyperlink(&link);
        if (address)
            link->put_Address(_bstr_t(address));
        else
            link->put_SubAddress(_bstr_t(u"257,2,Team"));
        // Fetched again so that the range covers the line just added, and the next InsertAfter
        // goes behind it.
        boxText.Reset();
        boxFrame->get_TextRange(&boxText);
    }
    float height = 0;
    box->get_Height(&height);
    EXPECT_GT(height, 10) << "the box grew to its two lines";

    // A button, a picture, a video and a comment.
    PptRef<Shape> button;
    shapes->AddLabel(msoTextOrientationHorizontal, 0, 400, 150, 30, &button);
    button->put_Name(_bstr_t(u"_ND_Button7"));
    PptRef<FillFormat> fill;
    button->get_Fill(&fill);
    fill->put_Visible(msoTrue);
    PptRef<ColorFormat> colour;
    fill->get_ForeColor(&colour);
    colour->put_RGB(0xC0C0C0);
    PptRef<ActionSettings> buttonActions;
    button->get_ActionSettings(&buttonActions);
    PptRef<ActionSetting> buttonClick;
    buttonActions->Item(ppMouseClick, &buttonClick);
    PptRef<Hyperlink> buttonLink;
    buttonClick->get_Hyperlink(&buttonLink);
    buttonLink->put_Address(_bstr_t(u"mailto:team@example.org"));

    const fs::path picture = m_dir / "dot.png";
    {
        // An 8 x 4 PNG made by the layer's own picture export.
        PptRef<Shape> drawn;
        // The comment serves as something to draw, but it also stays on the slide, which is why a
        // comment shape is expected after reading back.
        shapes->AddComment(0, 0, 8, 4, &drawn);
        ASSERT_EQ(drawn->Export(_bstr_t(picture.u16string().c_str()), ppShapeFormatPNG, 8, 4,
                                ppScaleToFit),
                  S_OK);
    }
    PptRef<Shape> pictureShape;
    // The two flags ask for no link to the file and for the picture to be stored with the
    // presentation.
    ASSERT_EQ(shapes->AddPicture(_bstr_t(picture.u16string().c_str()), msoFalse, msoTrue, 200, 300,
                                 80, 40, &pictureShape),
              S_OK);
    pictureShape->put_Name(_bstr_t(u"_ND_8_floating_10_-20_80_40"));
    PptRef<Shape> notAPicture;
    // A missing file must fail without leaving a shape behind, or the count of shapes read back
    // would be one too many.
    EXPECT_NE(shapes->AddPicture(_bstr_t((m_dir / "none.png").u16string().c_str()), msoFalse,
                                 msoTrue, 0, 0, 10, 10, &notAPicture),
              S_OK);
    const fs::path video = m_dir / "clip.avi";
    // Plain text, not a film: the shape still has to come back as a movie, so the contents cannot
    // be what decides it.
    std::ofstream(video) << "video";
    PptRef<Shape> media;
    ASSERT_EQ(
        shapes->AddMediaObject(_bstr_t(video.u16string().c_str()), 300, 400, 200, 200, &media),
        S_OK);

    // Notes, on the notes page.
    long viewType = 0;
    // The view type is kept so that the window can be put back once the notes are written.
    m_window->get_ViewType(&viewType);
    // In this view the selection's slide range stands for the notes page, so the shapes fetched
    // next are the notes' and not the slide's.
    m_window->put_ViewType(ppViewNotesPage);
    PptRef<SlideRange> notesRange;
    m_selection->get_SlideRange(&notesRange);
    PptRef<Shapes> notesShapes;
    notesRange->get_Shapes(&notesShapes);
    _variant_t notesBody(u"Rectangle 3");
    PptRef<Shape> notes;
    ASSERT_EQ(notesShapes->Item(&notesBody, &notes), S_OK);
    PptRef<TextFrame> notesFrame;
    notes->get_TextFrame(&notesFrame);
    PptRef<TextRange> notesText;
    notesFrame->get_TextRange(&notesText);
    notesText->put_Text(_bstr_t(u"Say this first"));
    m_window->put_ViewType(viewType);

    // The masters' background.
    PptRef<_Master> master;
    m_presentation->get_SlideMaster(&master);
    PptRef<ShapeRange> background;
    master->get_Background(&background);
    PptRef<FillFormat> backgroundFill;
    background->get_Fill(&backgroundFill);
    PptRef<ColorFormat> backgroundColour;
    backgroundFill->get_ForeColor(&backgroundColour);
    // Colours are packed as 0x00BBGGRR: red is FF, green EE and blue CC. Three different values
    // show a swap of channels, which the button's grey could not.
    backgroundColour->put_RGB(0x00CCEEFF);

    const fs::path file = m_dir / "out.pptx";
    ASSERT_EQ(m_presentation->SaveAs(_bstr_t(file.u16string().c_str())), S_OK);

    PptRef<Presentations> presentations;
    m_app->get_Presentations(&presentations);
    PptRef<_Presentation> again;
    // The last three arguments are read-only, untitled and with window. The file opens as a
    // presentation of its own beside the one still open, so nothing below can come from the
    // objects written above.
    ASSERT_EQ(
        presentations->Open(_bstr_t(file.u16string().c_str()), msoFalse, msoFalse, msoTrue, &again),
        S_OK);
    PptRef<Slides> slides;
    again->get_Slides(&slides);
    long count = 0;
    slides->get_Count(&count);
    ASSERT_EQ(count, 2);
    PptRef<_Slide> read;
    slides->Item(&one, &read);
    EXPECT_EQ(NameOf(read.p), "{11111111-2222-3333-4444-555555555555}");
    long id = 0;
    read->get_SlideID(&id);
    // The id is stored in the file; links such as "257,2,Team" name slides by it and would break
    // if it changed.
    EXPECT_EQ(id, 256);
    PptRef<Shapes> readShapes;
    read->get_Shapes(&readShapes);
    struct Expected
    {
        const char* name;
        long type;
    };
    // In the order the shapes were added. The number in a default name is not the position: the
    // comment is fifth but named "Comment 6", and the video seventh but named "Media 8".
    const Expected expected[] = {{"Rectangle 1", msoPlaceholder},
                                 {"_ND_BulletList_", msoPlaceholder},
                                 {"_ND_LinkTextBox_", msoTextBox},
                                 {"_ND_Button7", msoTextBox},
                                 {"Comment 6", msoComment},
                                 {"_ND_8_floating_10_-20_80_40", msoPicture},
                                 {"Media 8", msoMedia}};
    readShapes->get_Count(&count);
    // Must match before the loop, which indexes `expected` by this count.
    ASSERT_EQ(count, static_cast<long>(std::size(expected)));
    for (long i = 0; i < count; ++i) {
        // The array counts from 0 and Item from 1.
        _variant_t at = Index(i + 1);
        PptRef<Shape> shape;
        readShapes->Item(&at, &shape);
        long type = 0;
        shape->get_Type(&type);
        EXPECT_EQ(NameOf(shape.p), expected[i].name);
        EXPECT_EQ(type, expected[i].type) << expected[i].name;
    }
    _variant_t boxName(u"_ND_LinkTextBox_");
    PptRef<Shape> readBox;
    ASSERT_EQ(readShapes->Item(&boxName, &readBox), S_OK);
    PptRef<TextFrame> readFrame;
    readBox->get_TextFrame(&readFrame);
    PptRef<TextRange> readText;
    readFrame->get_TextRange(&readText);
    const std::pair<const char*, const char*> lines[] = {{"Home page", "https://example.org/"},
                                                         {"Team", "257,2,Team"}};
    for (long line = 1; line <= 2; ++line) {
        PptRef<TextRange> lineRange;
        readText->Lines(line, 1, &lineRange);
        // A line's text includes the carriage return that ends it, although the link was put on
        // the words alone.
        EXPECT_EQ(TextOf(lineRange), std::string(lines[line - 1].first) + "\r");
        PptRef<ActionSettings> actions;
        lineRange->get_ActionSettings(&actions);
        PptRef<ActionSetting> click;
        actions->Item(ppMouseClick, &click);
        PptRef<Hyperlink> link;
        click->get_Hyperlink(&link);
        BSTR address = nullptr, sub = nullptr;
        link->get_Address(&address);
        link->get_SubAddress(&sub);
        // Text frees the string it is given, and the conditional calls it for one of the two. The
        // branch after it frees the other.
        EXPECT_EQ(line == 1 ? Text(address) : Text(sub), lines[line - 1].second);
        if (line == 1)
            SysFreeString(sub);
        else
            SysFreeString(address);
    }
    _variant_t buttonName(u"_ND_Button7");
    PptRef<Shape> readButton;
    readShapes->Item(&buttonName, &readButton);
    PptRef<ActionSettings> readActions;
    readButton->get_ActionSettings(&readActions);
    PptRef<ActionSetting> readClick;
    readActions->Item(ppMouseClick, &readClick);
    PptRef<Hyperlink> readLink;
    readClick->get_Hyperlink(&readLink);
    BSTR address = nullptr;
    readLink->get_Address(&address);
    EXPECT_EQ(Text(address), "mailto:team@example.org");
    _variant_t mediaName(u"Media 8");
    PptRef<Shape> readMedia;
    readShapes->Item(&mediaName, &readMedia);
    PptRef<LinkFormat> mediaLink;
    ASSERT_EQ(readMedia->get_LinkFormat(&mediaLink), S_OK);
    BSTR source = nullptr;
    mediaLink->get_SourceFullName(&source);
    // The video is linked, not stored: the full path has to survive the file.
    EXPECT_EQ(Text(source), video.string());
    long mediaType = 0;
    readMedia->get_MediaType(&mediaType);
    EXPECT_EQ(mediaType, ppMediaTypeMovie);

    PptRef<SlideRange> readNotes;
    read->get_NotesPage(&readNotes);
    PptRef<Shapes> readNotesShapes;
    readNotes->get_Shapes(&readNotesShapes);
    PptRef<Shape> readNotesBody;
    // The notes text is the second shape on the page, and answers by position as well as by the
    // name "Rectangle 3" used above.
    readNotesShapes->Item(&two, &readNotesBody);
    EXPECT_EQ(NameOf(readNotesBody.p), "Rectangle 3");
    PptRef<TextFrame> readNotesFrame;
    readNotesBody->get_TextFrame(&readNotesFrame);
    PptRef<TextRange> readNotesText;
    readNotesFrame->get_TextRange(&readNotesText);
    EXPECT_EQ(TextOf(readNotesText), "Say this first");

    PptRef<_Master> readMaster;
    again->get_SlideMaster(&readMaster);
    PptRef<ShapeRange> readBackground;
    readMaster->get_Background(&readBackground);
    PptRef<FillFormat> readFill;
    readBackground->get_Fill(&readFill);
    PptRef<ColorFormat> readColour;
    readFill->get_ForeColor(&readColour);
    long rgb = 0;
    readColour->get_RGB(&rgb);
    // The whole value has to match, so all three channels were written and read in the same order.
    EXPECT_EQ(rgb, 0x00CCEEFF);
}

TEST_F(PowerPointTest, AFailedSaveKeepsThePreviousFile)
{
    NewPresentation();
    AddSlide(ppLayoutTitleOnly);
    const fs::path file = m_dir / "kept.pptx";
    std::ofstream(file) << "previous";
    // The temporary file beside the target cannot be made.
    fs::create_directories(file.string() + ".~part");
    // The directory made above occupies the temporary file's name, so the save fails before the
    // target is touched.
    EXPECT_NE(m_presentation->SaveAs(_bstr_t(file.u16string().c_str())), S_OK);
    std::ifstream in(file);
    // Reads the whole file; a target that was truncated or partly written would differ.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");
}

TEST_F(PowerPointTest, BadPackagesAreRefusedWithAReason)
{
    // From nothing at all, through text that is no zip, to a zip signature followed by 40 zero
    // bytes. Both pieces of the last one are built with explicit lengths, since zero bytes would
    // end a C string.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not a package at all"},
        {"truncated zip", std::string("PK\x03\x04", 4) + std::string(40, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        platform::office::ppt::PresentationModel model;
        // Declared inside the loop, so a message left by one case cannot pass for the reason of
        // the next.
        std::string error;
        EXPECT_FALSE(platform::office::ppt::ReadPresentationPackage(bytes, model, error));
        EXPECT_FALSE(error.empty());
    }
    PptRef<Presentations> presentations;
    m_app->get_Presentations(&presentations);
    const fs::path file = m_dir / "plain.ppt";
    // The same refusal seen through COM: a file with the older extension whose contents are no
    // package.
    std::ofstream(file) << "binary presentation";
    PptRef<_Presentation> refused;
    EXPECT_NE(presentations->Open(_bstr_t(file.u16string().c_str()), msoFalse, msoFalse, msoTrue,
                                  &refused),
              S_OK);
}

// A map of many topics is a presentation of as many slides: none may be left behind.
TEST_F(PowerPointTest, EverySlideOfALongPresentationReadsBack)
{
    namespace ppt = platform::office::ppt;
    // Built on the model itself, which spares thousands of COM calls.
    ppt::PresentationModel written;
    for (int i = 0; i < 5001; ++i) {
        // NewSlide makes a slide but does not list it; push_back gives it its place. 11 is the
        // layout the COM tests call title only.
        written.slides.push_back(written.NewSlide(11));
        written.slides.back()->name = "topic " + std::to_string(i);
    }
    const fs::path file = m_dir / "long.pptx";
    std::string error;
    ASSERT_TRUE(ppt::WritePresentationPackage(file.string(), written, error)) << error;
    ppt::PresentationModel read;
    ASSERT_TRUE(ppt::ReadPresentationFile(file.string(), read, error)) << error;
    // Asserted before back() is called, which needs a slide to be there. Names run from "topic 0"
    // to "topic 5000".
    ASSERT_EQ(read.slides.size(), written.slides.size());
    EXPECT_EQ(read.slides.back()->name, "topic 5000");
    // The last id is where a drift in numbering would show.
    EXPECT_EQ(read.slides.back()->id, written.slides.back()->id);
}

// A damaged slide list that names one slide's part again and again: the part is one slide, so
// no list makes more slides than the package has parts.
TEST_F(PowerPointTest, ASlidePartNamedTwiceIsOneSlide)
{
    // Ends in a slash because the kinds of relationship are appended to it. The `r` namespace is
    // the same text without the slash, hence the substr further down.
    const std::string relationType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string rels = "<?xml version=\"1.0\"?><Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                             "relationships\">";
    const std::string packageRels = rels + "<Relationship Id=\"rId1\" Type=\"" + relationType
                                    + "officeDocument\" Target=\"ppt/presentation.xml\"/>"
                                    + "</Relationships>";
    // Two relationship ids lead to one part, so comparing ids alone would not reveal the
    // repetition.
    const std::string presentationRels =
        rels + "<Relationship Id=\"rId2\" Type=\"" + relationType
        + "slide\" Target=\"slides/slide1.xml\"/><Relationship Id=\"rId3\" Type=\"" + relationType
        + "slide\" Target=\"slides/slide1.xml\"/></Relationships>";
    // Three entries cover both ways of repeating: 256 and 258 use the same relationship, while 257
    // uses another one with the same target.
    const std::string presentation =
        "<?xml version=\"1.0\"?><p:presentation "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
        "xmlns:r=\""
        + relationType.substr(0, relationType.size() - 1)
        + "\"><p:sldIdLst>"
          "<p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>"
          "<p:sldId id=\"258\" r:id=\"rId2\"/></p:sldIdLst></p:presentation>";
    const std::string slide =
        "<?xml version=\"1.0\"?><p:sld "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
        "<p:cSld name=\"only\"><p:spTree/></p:cSld></p:sld>";
    const fs::path file = m_dir / "repeated.pptx";
    HZIP hZip = CreateZip(file.c_str(), nullptr);
    ASSERT_NE(hZip, nullptr);
    // The pairs hold pointers to the strings above, so the parts are not copied.
    for (const auto& [name, text] :
         {std::pair{"_rels/.rels", &packageRels}, std::pair{"ppt/presentation.xml", &presentation},
          std::pair{"ppt/_rels/presentation.xml.rels", &presentationRels},
          std::pair{"ppt/slides/slide1.xml", &slide}})
        ASSERT_EQ(ZipAdd(hZip, name, text->data(), static_cast<unsigned>(text->size())), ZR_OK);
    // The archive has to be closed before it is read, as a zip's directory is written at its end.
    CloseZip(hZip);
    platform::office::ppt::PresentationModel model;
    std::string error;
    ASSERT_TRUE(platform::office::ppt::ReadPresentationFile(file.string(), model, error)) << error;
    // Three list entries give one slide; reading still succeeds rather than refusing the file.
    ASSERT_EQ(model.slides.size(), 1u);
    EXPECT_EQ(model.slides[0]->name, "only");
}

// Each slide's parts are let go once it is read: a notes page two slides share comes back for
// both, and a damaged notes link to the presentation itself leaves the slide list whole.
TEST_F(PowerPointTest, ANotesPageIsReadForEverySlideThatNamesIt)
{
    const std::string relationType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string rels = "<?xml version=\"1.0\"?><Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                             "relationships\">";
    // The id is counted per relationship part, so rId1 can appear in several of them without
    // clashing.
    const auto relation = [&](int nId, const char* type, const std::string& target) {
        return "<Relationship Id=\"rId" + std::to_string(nId) + "\" Type=\"" + relationType + type
               + "\" Target=\"" + target + "\"/>";
    };
    const std::string namespaces =
        " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\""
        + relationType.substr(0, relationType.size() - 1) + "\"";
    // Each slide's notes link: slides 1 and 2 share one page, slide 3's names the presentation.
    const char* notesTargets[] = {"../notesSlides/notesSlide1.xml",
                                  "../notesSlides/notesSlide1.xml", "../presentation.xml", ""};
    // Maps a part's path in the package to its text. Parts are added in the order of their paths,
    // not the order written here.
    std::map<std::string, std::string> parts;
    parts["_rels/.rels"] =
        rels + relation(1, "officeDocument", "ppt/presentation.xml") + "</Relationships>";
    std::string presentationRels = rels, slideIds;
    for (int i = 1; i <= 4; ++i) {
        // Relative to the "ppt" folder, as the presentation's relationships need it; the part's
        // own path gets "ppt/" in front. The notes targets start one folder deeper, hence their
        // "..".
        const std::string slide = "slides/slide" + std::to_string(i) + ".xml";
        presentationRels += relation(i, "slide", slide);
        // Slide ids run from 256 to 259.
        slideIds += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i)
                    + "\"/>";
        parts["ppt/" + slide] = "<?xml version=\"1.0\"?><p:sld" + namespaces
                                + "><p:cSld name=\"slide " + std::to_string(i)
                                + "\"><p:spTree/></p:cSld></p:sld>";
        // The empty target of slide 4 stands for a slide without a relationships part.
        if (*notesTargets[i - 1])
            parts["ppt/slides/_rels/slide" + std::to_string(i) + ".xml.rels"] =
                rels + relation(1, "notesSlide", notesTargets[i - 1]) + "</Relationships>";
    }
    parts["ppt/_rels/presentation.xml.rels"] = presentationRels + "</Relationships>";
    parts["ppt/presentation.xml"] = "<?xml version=\"1.0\"?><p:presentation" + namespaces
                                    + "><p:sldIdLst>" + slideIds + "</p:sldIdLst></p:presentation>";
    // Writes a shape with a placeholder of the given kind and one run of text. The notes page has
    // two of these, the slide image first and the text second.
    const auto placeholder = [](int nId, const char* type, const char* text) {
        return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(nId)
               + "\" name=\"Rectangle\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"" + type
               + "\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:p><a:r><a:t>" + text
               + "</a:t></a:r></a:p></p:txBody></p:sp>";
    };
    parts["ppt/notesSlides/notesSlide1.xml"] =
        "<?xml version=\"1.0\"?><p:notes" + namespaces + "><p:cSld><p:spTree>"
        + placeholder(2, "sldImg", "") + placeholder(3, "body", "shared note")
        + "</p:spTree></p:cSld></p:notes>";
    const fs::path file = m_dir / "shared-notes.pptx";
    HZIP hZip = CreateZip(file.c_str(), nullptr);
    ASSERT_NE(hZip, nullptr);
    for (const auto& [name, text] : parts)
        ASSERT_EQ(ZipAdd(hZip, name.c_str(), text.data(), static_cast<unsigned>(text.size())),
                  ZR_OK);
    CloseZip(hZip);

    platform::office::ppt::PresentationModel model;
    std::string error;
    ASSERT_TRUE(platform::office::ppt::ReadPresentationFile(file.string(), model, error)) << error;
    // Slide 3's notes link names the presentation part, yet slide 4, which is read after it, must
    // still be there.
    ASSERT_EQ(model.slides.size(), 4u);
    // Slides 1 and 2 both carry the note. Slide 3's target is no notes page and slide 4 has none,
    // so theirs must lack the text.
    const bool sharedNote[] = {true, true, false, false};
    for (size_t i = 0; i < model.slides.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& pSlide = model.slides[i];
        EXPECT_EQ(pSlide->name, "slide " + std::to_string(i + 1));
        // Two notes shapes are expected on each slide, even where no notes page could be read. The
        // assertion also guards the index on the next line.
        ASSERT_EQ(pSlide->notes.size(), 2u);
        EXPECT_EQ(pSlide->notes[1]->body.text.find(u"shared note") != std::u16string::npos,
                  sharedNote[i]);
    }
}

// A relationship's target reads as written: references expanded, the part's own entities too,
// and a part that is no XML gives no relationships.
TEST_F(PowerPointTest, RelationshipTargetsReadWithTheirReferences)
{
    const std::string relationType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string head = "<?xml version=\"1.0\"?>";
    const std::string open = "<Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                             "relationships\">";
    // rId9 is the id that the shape's click refers to, so this target is what ends up as the
    // shape's address.
    const auto link = [&](const std::string& target) {
        return "<Relationship Id=\"rId9\" Type=\"" + relationType
               + "hyperlink\" TargetMode=\"External\" Target=\"" + target + "\"/>";
    };
    // In turn: named and numeric references, an entity declared in the part itself, a relationship
    // nested in a foreign element, and a wrong end tag. In the third both relationships carry
    // rId9, and the address expected is that of the direct child. The last is not well-formed, so
    // the slide is read but its link has no address.
    const struct
    {
        std::string slideRels;
        const char* address;
    } cases[] = {
        {head + open + link("http://example.org/?a=1&amp;b=2&#38;c=3&lt;") + "</Relationships>",
         "http://example.org/?a=1&b=2&c=3<"},
        {head + "<!DOCTYPE Relationships [<!ENTITY host \"example.org\">]>" + open
             + link("http://&host;/x") + "</Relationships>",
         "http://example.org/x"},
        {head + open + "<Other>" + link("http://nested.example.org/") + "</Other>"
             + link("http://example.org/last") + "</Relationships>",
         "http://example.org/last"},
        {head + open + link("http://example.org/") + "</Relation>", ""}, // no XML: no links
    };
    const std::string packageRels = head + open + "<Relationship Id=\"rId1\" Type=\"" + relationType
                                    + "officeDocument\" Target=\"ppt/presentation.xml\"/>"
                                    + "</Relationships>";
    const std::string presentationRels = head + open + "<Relationship Id=\"rId2\" Type=\""
                                         + relationType + "slide\" Target=\"slides/slide1.xml\"/>"
                                         + "</Relationships>";
    const std::string namespaces =
        " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\""
        + relationType.substr(0, relationType.size() - 1) + "\"";
    const std::string presentation = head + "<p:presentation" + namespaces
                                     + "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/>"
                                       "</p:sldIdLst></p:presentation>";
    // The smallest slide with a link: one shape without text whose click names rId9.
    const std::string slide = head + "<p:sld" + namespaces
                              + "><p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id=\"2\" "
                                "name=\"Linked\"><a:hlinkClick r:id=\"rId9\"/></p:cNvPr>"
                                "<p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp></p:spTree>"
                                "</p:cSld></p:sld>";
    for (const auto& [slideRels, address] : cases) {
        SCOPED_TRACE(slideRels);
        // The same name is used in every round, so each case replaces the package of the one
        // before.
        const fs::path file = m_dir / "linked.pptx";
        HZIP hZip = CreateZip(file.c_str(), nullptr);
        ASSERT_NE(hZip, nullptr);
        for (const auto& [name, text] :
             {std::pair{"_rels/.rels", &packageRels},
              std::pair{"ppt/presentation.xml", &presentation},
              std::pair{"ppt/_rels/presentation.xml.rels", &presentationRels},
              std::pair{"ppt/slides/slide1.xml", &slide},
              std::pair{"ppt/slides/_rels/slide1.xml.rels", &slideRels}})
            ASSERT_EQ(ZipAdd(hZip, name, text->data(), static_cast<unsigned>(text->size())), ZR_OK);
        CloseZip(hZip);
        // A new model for each case, so that no address is carried over.
        platform::office::ppt::PresentationModel model;
        std::string error;
        ASSERT_TRUE(platform::office::ppt::ReadPresentationFile(file.string(), model, error))
            << error;
        ASSERT_EQ(model.slides.size(), 1u);
        // The shape must survive even when its relationships cannot be read.
        ASSERT_EQ(model.slides[0]->shapes.size(), 1u);
        EXPECT_EQ(model.slides[0]->shapes[0]->click.address, address);
    }
}

// The export's link box: text written line by line at its end, bullets only where the body has
// them, the paragraphs of a range.
TEST_F(PowerPointTest, TextRangesCountParagraphsAndBullets)
{
    NewPresentation();
    PptRef<_Slide> slide = AddSlide(ppLayoutText);
    PptRef<Shapes> shapes;
    slide->get_Shapes(&shapes);
    _variant_t two = Index(2);
    PptRef<Shape> body;
    shapes->Item(&two, &body);
    PptRef<TextFrame> frame;
    body->get_TextFrame(&frame);
    PptRef<TextRange> text;
    frame->get_TextRange(&text);
    // Two carriage returns in a row make an empty paragraph in the middle, so the count is 3.
    text->put_Text(_bstr_t(u"One\r\rThree"));
    long count = 0;
    text->get_Count(&count);
    EXPECT_EQ(count, 3);
    // Each paragraph keeps the carriage return that ends it; the last has none.
    const char* paragraphs[] = {"One\r", "\r", "Three"};
    for (long i = 1; i <= 3; ++i) {
        PptRef<TextRange> paragraph;
        text->Paragraphs(i, 1, &paragraph);
        EXPECT_EQ(TextOf(paragraph), paragraphs[i - 1]);
    }
    PptRef<ParagraphFormat> format;
    text->get_ParagraphFormat(&format);
    PptRef<BulletFormat> bullets;
    format->get_Bullet(&bullets);
    MsoTriState visible = msoFalse;
    bullets->get_Visible(&visible);
    EXPECT_EQ(visible, msoTrue) << "a body has bullets";
    PptRef<TextRange> middle;
    // Takes the bullet from the second paragraph alone; the range covering all three is asked
    // again afterwards.
    text->Paragraphs(2, 1, &middle);
    PptRef<ParagraphFormat> middleFormat;
    middle->get_ParagraphFormat(&middleFormat);
    PptRef<BulletFormat> middleBullet;
    middleFormat->get_Bullet(&middleBullet);
    middleBullet->put_Visible(msoFalse);
    // `bullets` was fetched before the change, so it has to look at the text anew and not remember
    // its first answer. A range with mixed paragraphs answers msoFalse here.
    bullets->get_Visible(&visible);
    EXPECT_EQ(visible, msoFalse) << "one paragraph without a bullet";
}

TEST_F(PowerPointTest, CopiedTextPastesIntoTheSelectedTextRange)
{
    NewPresentation();
    PptRef<_Slide> slide = AddSlide(ppLayoutTitleOnly);
    PptRef<Shapes> shapes;
    slide->get_Shapes(&shapes);
    PptRef<Shape> source;
    shapes->AddLabel(msoTextOrientationHorizontal, 0, 0, 200, 10, &source);
    PptRef<TextFrame> sourceFrame;
    source->get_TextFrame(&sourceFrame);
    PptRef<TextRange> sourceText;
    sourceFrame->get_TextRange(&sourceText);
    // An accented letter, braces and a paragraph break are easily altered on the way through a
    // clipboard.
    sourceText->put_Text(_bstr_t(u"Caf\u00e9 {plan}\rSecond line"));
    ASSERT_EQ(sourceText->Copy(), S_OK);

    PptRef<Shape> target;
    shapes->AddLabel(msoTextOrientationHorizontal, 0, 100, 200, 10, &target);
    // Paste takes no target; it goes into whatever is selected, so the empty label must be
    // selected after the copy.
    target->Select();
    ASSERT_EQ(m_view->Paste(), S_OK);
    PptRef<TextFrame> targetFrame;
    target->get_TextFrame(&targetFrame);
    PptRef<TextRange> targetText;
    targetFrame->get_TextRange(&targetText);
    // The pasted text is expected to be the label's whole contents, with no paragraph added at the
    // end.
    EXPECT_EQ(TextOf(targetText), "Caf\u00e9 {plan}\rSecond line");
}

TEST_F(PowerPointTest, TheDesignsAreListedWithTheirThumbnails)
{
    std::ifstream list(kPowerPointFolder + "/Templates.ini");
    ASSERT_TRUE(list) << kPowerPointFolder;
    std::vector<std::string> designs;
    // True only while the lines belong to [Templates]; any other heading turns it off again.
    bool section = false;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] == '[') {
            section = line == "[Templates]";
            continue;
        }
        // Keeps what follows the first equals sign: a line "a=b.pot" would give "b.pot".
        if (section && line.find('=') != std::string::npos)
            designs.push_back(line.substr(line.find('=') + 1));
    }
    // Keeps the loop below from passing on an empty or misread list.
    ASSERT_GE(designs.size(), 3u);
    // Checked like the listed designs, though it is added by hand and not read from the list.
    designs.push_back("blank.pot");
    PptRef<Presentations> presentations;
    m_app->get_Presentations(&presentations);
    for (const std::string& design : designs) {
        SCOPED_TRACE(design);
        const fs::path pot = fs::path(kPowerPointFolder) / design;
        // The thumbnail lies beside the design under the same name. A copy of the path is changed,
        // as replace_extension alters the object it is called on.
        EXPECT_TRUE(fs::exists(fs::path(pot).replace_extension(".bmp")));
        PptRef<_Presentation> based;
        // The third argument asks for an untitled presentation: the design is taken as a starting
        // point and not opened for editing.
        ASSERT_EQ(presentations->Open(_bstr_t(pot.u16string().c_str()), msoFalse, msoTrue, msoTrue,
                                      &based),
                  S_OK);
        BSTR name = nullptr;
        based->get_TemplateName(&name);
        // The template name is the file name without its folder and extension.
        EXPECT_EQ(Text(name), pot.stem().string());
        BSTR full = nullptr;
        based->get_FullName(&full);
        EXPECT_EQ(Text(full), "") << "a presentation based on a design is untitled";
        based->Close();
    }
    // The program's folder names the designs' folder as the program expects it.
    BSTR path = nullptr;
    m_app->get_Path(&path);
    const std::string program = Text(path);
    // The last path component is replaced: "/a/Office" leads to "/a/Templates/Presentation
    // Designs".
    EXPECT_TRUE(fs::is_directory(program.substr(0, program.rfind('/') + 1)
                                 + "Templates/Presentation Designs"))
        << program;
}

TEST_F(PowerPointTest, APresentationLeftOpenGoesToTheDesktopsProgram)
{
    NewPresentation();
    AddSlide(ppLayoutTitleOnly);
    // The references to the presentation's parts go first, so that m_app really holds the last one
    // on the application.
    m_slides.Reset();
    m_selection.Reset();
    m_view.Reset();
    m_window.Reset();
    m_presentation.Reset();
    // Releases without calling Quit, which is what sets this case apart from TearDown.
    m_app.Reset(); // the last reference
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(fs::path(m_opened[0]).extension(), ".pptx");
    // The folder lies under the HOME that SetUp redirected.
    EXPECT_EQ(fs::path(m_opened[0]).parent_path(), m_dir / "Documents");
    platform::office::ppt::PresentationModel model;
    std::string error;
    // The file handed over must already be complete, since the desktop's program would read it at
    // once.
    ASSERT_TRUE(platform::office::ppt::ReadPresentationFile(m_opened[0], model, error)) << error;
    EXPECT_EQ(model.slides.size(), 1u);
}

// The office suite opens what the layer writes and writes what the layer reads.
TEST_F(PowerPointTest, TheOfficeSuiteReadsAndWritesThePackages)
{
    // The shell looks the program up; a nonzero result means it is not there, and the test is
    // skipped, not failed.
    if (std::system("command -v soffice >/dev/null") != 0)
        GTEST_SKIP() << "the office suite is not installed (scripts/debian-packages.txt)";
    NewPresentation();
    const char16_t* titles[] = {u"Alpha", u"Beta", u"Gamma"};
    for (const char16_t* title : titles) {
        PptRef<_Slide> slide = AddSlide(ppLayoutText);
        PptRef<Shapes> shapes;
        slide->get_Shapes(&shapes);
        _variant_t one = Index(1);
        PptRef<Shape> shape;
        shapes->Item(&one, &shape);
        PptRef<TextFrame> frame;
        shape->get_TextFrame(&frame);
        PptRef<TextRange> text;
        frame->get_TextRange(&text);
        text->put_Text(_bstr_t(title));
    }
    // Input and output get separate folders, because the conversion keeps the file name
    // "deck.pptx".
    const fs::path mine = m_dir / "mine" / "deck.pptx";
    fs::create_directories(mine.parent_path());
    ASSERT_EQ(m_presentation->SaveAs(_bstr_t(mine.u16string().c_str())), S_OK);
    const fs::path theirs = m_dir / "theirs";
    // A profile inside the scratch directory keeps this run apart from the user's settings and
    // from an instance already open.
    const std::string command = "soffice -env:UserInstallation=file://"
                                + (m_dir / "profile").string()
                                + " --headless --convert-to pptx --outdir '" + theirs.string()
                                + "' '" + mine.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::office::ppt::PresentationModel model;
    std::string error;
    ASSERT_TRUE(
        platform::office::ppt::ReadPresentationFile((theirs / "deck.pptx").string(), model, error))
        << error;
    // Asserted first, since the loop below indexes three slides.
    ASSERT_EQ(model.slides.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(model.slides[i]->Title(), titles[i]);
}

// A presentation the office suite wrote: placeholders, drawn shapes typed by their geometry
// (an ellipse is an autoshape, a line a line), a table frame, and the animated shape marked.
TEST_F(PowerPointTest, AnOfficeSuitesShapesAreTypedByWhatTheyAre)
{
    platform::office::ppt::PresentationModel model;
    std::string error;
    ASSERT_TRUE(platform::office::ppt::ReadPresentationFile(
        std::string(NODARA_OFFICE_TEST_DATA) + "/powerpoint/garden-slides.pptx", model, error))
        << error;
    ASSERT_EQ(model.slides.size(), 3u);
    // Puts the shapes of all slides in one list, in order, with a mark on animated ones, so that a
    // single comparison covers them.
    std::vector<std::string> shapes;
    for (const auto& pSlide : model.slides)
        for (const auto& pShape : pSlide->shapes)
            shapes.push_back(std::to_string(pShape->type) + (pShape->animate ? " animated" : ""));
    // The numbers are MsoShapeType values: 14 is a placeholder, 1 an autoshape, 9 a line and 19 a
    // table. The ellipse is the animated one.
    EXPECT_EQ(shapes, (std::vector<std::string>{"14", "14", "14", "1 animated", "9", "14", "19"}));
    EXPECT_EQ(model.slides[1]->Title(), u"Beds");
}

} // namespace

// A slide's place follows the list as slides are added, taken away and moved, however often
// it was asked for before; a slide no longer in the list has none.
TEST(PresentationModelTest, ASlidesIndexFollowsTheListAsItChanges)
{
    platform::office::ppt::PresentationModel model;
    for (int i = 0; i < 4; ++i)
        model.slides.push_back(model.NewSlide(11));
    // These copies keep the slides alive after they leave the list, so that IndexOf can still be
    // asked about them.
    const auto first = model.slides[0], third = model.slides[2], last = model.slides[3];
    // Positions count from 1, which leaves 0 free to mean that the slide is not in the list.
    EXPECT_EQ(model.IndexOf(third.get()), 3);
    EXPECT_EQ(model.IndexOf(last.get()), 4);

    // Inserting at the front moves each later slide up by one. Both were looked up just before, so
    // a remembered position would now be wrong.
    model.slides.insert(model.slides.begin(), model.NewSlide(11));
    EXPECT_EQ(model.IndexOf(third.get()), 4);
    EXPECT_EQ(model.IndexOf(last.get()), 5);

    // Position 0 holds the slide inserted above, so the original first slide is at offset 1.
    model.slides.erase(model.slides.begin() + 1); // the first slide
    EXPECT_EQ(model.IndexOf(first.get()), 0);
    EXPECT_EQ(model.IndexOf(third.get()), 3);

    // The list is now the inserted slide, the second, the third and the last. Swapping the ends
    // puts the last slide at position 1 without changing the list's length.
    std::swap(model.slides[0], model.slides[3]);
    EXPECT_EQ(model.IndexOf(last.get()), 1);
    // Null is accepted and counts as a slide that is not in the list.
    EXPECT_EQ(model.IndexOf(nullptr), 0);
}
