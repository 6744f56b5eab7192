#pragma once

#include <office_export.h>

// The presentation program's object model ("PowerPoint.Application"), early-bound. A
// presentation is kept in memory as slides of shapes; SaveAs writes it as .pptx, and
// Presentations.Open reads .pptx packages (also the design templates, which are such packages).
// The application has no window: Visible and WindowState are only kept, and a presentation that
// is still open when the last reference to the application goes is handed to the desktop's
// program (an untitled one first written as .pptx in the documents folder under a free name).
// Sizes and positions are points on a slide of 720 x 540; texts separate paragraphs with "\r".

#include <objbase.h>
#include <oleauto.h>

#include <platform/ComObject.h>

DEFINE_GUID(CLSID_PowerPointApplication, 0x4B6F2D50, 0x8C32, 0x4D1F, 0xA2, 0x6E, 0x30, 0x75, 0xB9,
            0x1C, 0x24, 0xF8);
#define PPT_DEFINE_IID(name, last)                                                                 \
    DEFINE_GUID(name, 0x4B6F2D51, 0x8C32, 0x4D1F, 0xA2, 0x6E, 0x30, 0x75, 0xB9, 0x1C, 0x24, last)
PPT_DEFINE_IID(IID__PptApplication, 0x01);
PPT_DEFINE_IID(IID_PptPresentations, 0x02);
PPT_DEFINE_IID(IID__PptPresentation, 0x03);
PPT_DEFINE_IID(IID_PptSlides, 0x04);
PPT_DEFINE_IID(IID__PptSlide, 0x05);
PPT_DEFINE_IID(IID_PptSlideRange, 0x06);
PPT_DEFINE_IID(IID_PptShapes, 0x07);
PPT_DEFINE_IID(IID_PptShape, 0x08);
PPT_DEFINE_IID(IID_PptTextFrame, 0x09);
PPT_DEFINE_IID(IID_PptTextRange, 0x0A);
PPT_DEFINE_IID(IID_PptFillFormat, 0x0B);
PPT_DEFINE_IID(IID_PptColorFormat, 0x0C);
PPT_DEFINE_IID(IID_PptActionSettings, 0x0D);
PPT_DEFINE_IID(IID_PptActionSetting, 0x0E);
PPT_DEFINE_IID(IID_PptHyperlink, 0x0F);
PPT_DEFINE_IID(IID_PptDocumentWindow, 0x10);
PPT_DEFINE_IID(IID_PptView, 0x11);
PPT_DEFINE_IID(IID_PptSelection, 0x12);
PPT_DEFINE_IID(IID_PptExtraColors, 0x13);
PPT_DEFINE_IID(IID__PptMaster, 0x14);
PPT_DEFINE_IID(IID_PptShapeRange, 0x15);
PPT_DEFINE_IID(IID_PptPlaceholderFormat, 0x16);
PPT_DEFINE_IID(IID_PptLinkFormat, 0x17);
PPT_DEFINE_IID(IID_PptSoundFormat, 0x18);
PPT_DEFINE_IID(IID_PptAnimationSettings, 0x19);
PPT_DEFINE_IID(IID_PptGroupShapes, 0x1A);
PPT_DEFINE_IID(IID_PptParagraphFormat, 0x1B);
PPT_DEFINE_IID(IID_PptBulletFormat, 0x1C);
#undef PPT_DEFINE_IID

namespace PowerPoint {

enum MsoTriState { msoFalse = 0, msoTrue = -1 };
enum PpSlideLayout { ppLayoutText = 2, ppLayoutTitleOnly = 11 };
enum PpWindowState { ppWindowNormal = 1, ppWindowMinimized = 2, ppWindowMaximized = 3 };
enum PpViewType { ppViewSlide = 1, ppViewNotesPage = 3, ppViewNormal = 9 };
enum MsoTextOrientation { msoTextOrientationHorizontal = 1 };
enum PpAutoSize { ppAutoSizeNone = 0, ppAutoSizeShapeToFitText = 1 };
enum PpMouseActivation { ppMouseClick = 1, ppMouseOver = 2 };
enum MsoShapeType {
    msoAutoShape = 1,
    msoChart = 3,
    msoComment = 4,
    msoFreeform = 5,
    msoGroup = 6,
    msoEmbeddedOLEObject = 7,
    msoLine = 9,
    msoLinkedOLEObject = 10,
    msoLinkedPicture = 11,
    msoOLEControlObject = 12,
    msoPicture = 13,
    msoPlaceholder = 14,
    msoTextEffect = 15,
    msoMedia = 16,
    msoTextBox = 17,
    msoTable = 19,
    msoDiagram = 21,
};
enum PpPlaceholderType {
    ppPlaceholderTitle = 1,
    ppPlaceholderBody = 2,
    ppPlaceholderCenterTitle = 3,
    ppPlaceholderSubtitle = 4,
    ppPlaceholderVerticalTitle = 5,
    ppPlaceholderVerticalBody = 6,
    ppPlaceholderObject = 7,
    ppPlaceholderChart = 8,
    ppPlaceholderBitmap = 9,
    ppPlaceholderMediaClip = 10,
    ppPlaceholderOrgChart = 11,
    ppPlaceholderTable = 12,
    ppPlaceholderSlideNumber = 13,
    ppPlaceholderHeader = 14,
    ppPlaceholderFooter = 15,
    ppPlaceholderDate = 16,
    ppPlaceholderPicture = 18,
};
enum PpMediaType { ppMediaTypeOther = 1, ppMediaTypeSound = 2, ppMediaTypeMovie = 3 };
enum PpSoundFormatType { ppSoundNone = 0, ppSoundWAV = 1, ppSoundFile = 3 };
enum PpShapeFormat { ppShapeFormatGIF = 0, ppShapeFormatJPG = 1, ppShapeFormatPNG = 2 };
enum PpExportMode { ppScaleToFit = 3 };
enum PpParagraphAlignment { ppAlignLeft = 1, ppAlignCenter = 2, ppAlignRight = 3 };

struct Presentations;
struct _Presentation;
struct Slides;
struct _Slide;
struct SlideRange;
struct Shapes;
struct Shape;
struct ShapeRange;
struct TextFrame;
struct TextRange;
struct FillFormat;
struct ColorFormat;
struct ActionSettings;
struct ActionSetting;
struct Hyperlink;
struct DocumentWindow;
struct View;
struct Selection;
struct ExtraColors;
struct _Master;
struct PlaceholderFormat;
struct LinkFormat;
struct SoundFormat;
struct AnimationSettings;
struct GroupShapes;
struct ParagraphFormat;
struct BulletFormat;

struct _Application : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Visible(MsoTriState* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(MsoTriState value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WindowState(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WindowState(long value) = 0;
    /// The window of the presentation opened or added last; fails without one.
    virtual HRESULT STDMETHODCALLTYPE get_ActiveWindow(DocumentWindow** ppResult) = 0;
    /// The program's folder: its "Templates/Presentation Designs" sibling holds the designs.
    virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) = 0;
    /// "12.0".
    virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Presentations(Presentations** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ActivePresentation(_Presentation** ppResult) = 0;
    /// Closes every presentation without saving or handing it on and leaves the running-object
    /// table.
    virtual HRESULT STDMETHODCALLTYPE Quit() = 0;
};

struct Presentations : IDispatch
{
    /// Reads a .pptx package (or a design template, which is one). Untitled msoTrue makes a new
    /// untitled presentation based on it. Fails with the file unreadable or no package.
    virtual HRESULT STDMETHODCALLTYPE Open(BSTR FileName, MsoTriState ReadOnly,
                                           MsoTriState Untitled, MsoTriState WithWindow,
                                           _Presentation** ppResult) = 0;
    /// An empty presentation on the blank design.
    virtual HRESULT STDMETHODCALLTYPE Add(MsoTriState WithWindow, _Presentation** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
};

struct _Presentation : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Slides(Slides** ppResult) = 0;
    /// The design's name, without folder and extension.
    virtual HRESULT STDMETHODCALLTYPE get_TemplateName(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExtraColors(ExtraColors** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TitleMaster(_Master** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SlideMaster(_Master** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    /// Empty for an untitled presentation.
    virtual HRESULT STDMETHODCALLTYPE get_FullName(BSTR* pValue) = 0;
    /// Writes .pptx through a temporary file beside the target, so that a failed write keeps the
    /// previous file.
    virtual HRESULT STDMETHODCALLTYPE SaveAs(BSTR FileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

struct ExtraColors : IDispatch
{
    /// 0x00BBGGRR; up to eight, a colour already there is not added again.
    virtual HRESULT STDMETHODCALLTYPE Add(long Type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
};

struct _Master : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Background(ShapeRange** ppResult) = 0;
};

struct ShapeRange : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Fill(FillFormat** ppResult) = 0;
};

struct Slides : IDispatch
{
    /// Index 1 to Count + 1; layout 2 (title and text) or 11 (title only).
    virtual HRESULT STDMETHODCALLTYPE Add(long Index, long Layout, _Slide** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// By 1-based index or by name.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, _Slide** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindBySlideID(long SlideID, _Slide** ppResult) = 0;
};

struct _Slide : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR value) = 0;
    /// Given in the order slides are added, from 256.
    virtual HRESULT STDMETHODCALLTYPE get_SlideID(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SlideIndex(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Layout(long* pValue) = 0;
    /// Makes the slide the window's current slide, nothing selected on it.
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** ppResult) = 0;
    /// The notes page: "Rectangle 2" (the slide's picture) and "Rectangle 3" (the notes).
    virtual HRESULT STDMETHODCALLTYPE get_NotesPage(SlideRange** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FollowMasterBackground(MsoTriState value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DisplayMasterShapes(MsoTriState value) = 0;
};

/// Slides of a selection, or a slide's notes page.
struct SlideRange : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, _Slide** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Shapes(Shapes** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FollowMasterBackground(MsoTriState value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DisplayMasterShapes(MsoTriState value) = 0;
};

struct Shapes : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    /// By 1-based index or by name.
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) = 0;
    /// A PNG, JPEG, GIF or BMP file, kept in the presentation; fails for a file that is no
    /// picture.
    virtual HRESULT STDMETHODCALLTYPE AddPicture(BSTR FileName, MsoTriState LinkToFile,
                                                 MsoTriState SaveWithDocument, float Left,
                                                 float Top, float Width, float Height,
                                                 Shape** ppResult) = 0;
    /// A text box without fill or line.
    virtual HRESULT STDMETHODCALLTYPE AddLabel(long Orientation, float Left, float Top, float Width,
                                               float Height, Shape** ppResult) = 0;
    /// A video or sound linked to its file.
    virtual HRESULT STDMETHODCALLTYPE AddMediaObject(BSTR FileName, float Left, float Top,
                                                     float Width, float Height,
                                                     Shape** ppResult) = 0;
    /// A comment: a yellow note on the slide.
    virtual HRESULT STDMETHODCALLTYPE AddComment(float Left, float Top, float Width, float Height,
                                                 Shape** ppResult) = 0;
};

struct Shape : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Left(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Left(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Top(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Top(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(float value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(float* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Height(float value) = 0;
    /// An MsoShapeType.
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasTextFrame(MsoTriState* pValue) = 0;
    /// Fails for a shape that holds no text.
    virtual HRESULT STDMETHODCALLTYPE get_TextFrame(TextFrame** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fill(FillFormat** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ActionSettings(ActionSettings** ppResult) = 0;
    /// Selects the shape, and its whole text where it has text.
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    /// Fails for a shape that is no placeholder.
    virtual HRESULT STDMETHODCALLTYPE get_PlaceholderFormat(PlaceholderFormat** ppResult) = 0;
    /// Fails for a shape that is not linked to a file.
    virtual HRESULT STDMETHODCALLTYPE get_LinkFormat(LinkFormat** ppResult) = 0;
    /// Fails for a shape that is no sound.
    virtual HRESULT STDMETHODCALLTYPE get_SoundFormat(SoundFormat** ppResult) = 0;
    /// A PpMediaType; fails for a shape that is no media.
    virtual HRESULT STDMETHODCALLTYPE get_MediaType(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AnimationSettings(AnimationSettings** ppResult) = 0;
    /// Fails for a shape that is no group.
    virtual HRESULT STDMETHODCALLTYPE get_GroupItems(GroupShapes** ppResult) = 0;
    /// A picture's image, or a drawing of the shape's box, fill and text, at the given size in
    /// pixels, as PNG (ppShapeFormatPNG), GIF or JPEG.
    virtual HRESULT STDMETHODCALLTYPE Export(BSTR PathName, long Filter, long ScaleWidth,
                                             long ScaleHeight, long ExportMode) = 0;
};

struct GroupShapes : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* Index, Shape** ppResult) = 0;
};

struct TextFrame : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_TextRange(TextRange** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasText(MsoTriState* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WordWrap(MsoTriState* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WordWrap(MsoTriState value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoSize(long* pValue) = 0;
    /// Shape-to-fit makes the shape as high as its text.
    virtual HRESULT STDMETHODCALLTYPE put_AutoSize(long value) = 0;
};

/// A stretch of a shape's text; its span follows the shape's text as far as it can.
struct TextRange : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR value) = 0;
    /// 1-based, as the program counts characters.
    virtual HRESULT STDMETHODCALLTYPE get_Start(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Length(long* pValue) = 0;
    /// The paragraphs the range touches.
    virtual HRESULT STDMETHODCALLTYPE get_Count(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    /// Start 1-based within this range; characters beyond its end are cut.
    virtual HRESULT STDMETHODCALLTYPE Characters(long Start, long Length, TextRange** ppResult) = 0;
    /// Paragraphs Start (1-based; 0 counts as 1) to Start + Length - 1 of this range, with
    /// their paragraph marks.
    virtual HRESULT STDMETHODCALLTYPE Paragraphs(long Start, long Length, TextRange** ppResult) = 0;
    /// Lines as the text box shows them; the layer breaks lines only at paragraph marks.
    virtual HRESULT STDMETHODCALLTYPE Lines(long Start, long Length, TextRange** ppResult) = 0;
    /// The text right behind this range; the result is the inserted text.
    virtual HRESULT STDMETHODCALLTYPE InsertAfter(BSTR NewText, TextRange** ppResult) = 0;
    /// The click action of this span of text.
    virtual HRESULT STDMETHODCALLTYPE get_ActionSettings(ActionSettings** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParagraphFormat(ParagraphFormat** ppResult) = 0;
    /// "Rich Text Format" and plain text on the clipboard.
    virtual HRESULT STDMETHODCALLTYPE Copy() = 0;
};

struct ParagraphFormat : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Bullet(BulletFormat** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Alignment(long* pValue) = 0;
};

struct BulletFormat : IDispatch
{
    /// msoTrue when every paragraph of the range has its bullet shown.
    virtual HRESULT STDMETHODCALLTYPE get_Visible(MsoTriState* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(MsoTriState value) = 0;
};

struct FillFormat : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Visible(MsoTriState* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(MsoTriState value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ForeColor(ColorFormat** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ForeColor(ColorFormat* pColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE Solid() = 0;
};

struct ColorFormat : IDispatch
{
    /// 0x00BBGGRR.
    virtual HRESULT STDMETHODCALLTYPE get_RGB(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RGB(long value) = 0;
};

struct ActionSettings : IDispatch
{
    /// 1: mouse click, 2: mouse over.
    virtual HRESULT STDMETHODCALLTYPE Item(long Index, ActionSetting** ppResult) = 0;
};

struct ActionSetting : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Hyperlink(Hyperlink** ppResult) = 0;
};

struct Hyperlink : IDispatch
{
    /// A file, web or mail address.
    virtual HRESULT STDMETHODCALLTYPE get_Address(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Address(BSTR value) = 0;
    /// A slide in this presentation: "slide id,slide index,title". Read back from a file, it
    /// names the target slide as it is there.
    virtual HRESULT STDMETHODCALLTYPE get_SubAddress(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SubAddress(BSTR value) = 0;
};

struct DocumentWindow : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_View(View** ppResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Selection(Selection** ppResult) = 0;
    /// A PpViewType.
    virtual HRESULT STDMETHODCALLTYPE get_ViewType(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ViewType(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Presentation(_Presentation** ppResult) = 0;
    /// Closes the window's presentation without saving it.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

struct View : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE GotoSlide(long Index) = 0;
    /// Reads the clipboard's "Rich Text Format" (else its text) into the selected text range.
    virtual HRESULT STDMETHODCALLTYPE Paste() = 0;
};

/// The window's selection: its current slide (or notes page), a shape and a span of its text.
struct Selection : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_SlideRange(SlideRange** ppResult) = 0;
    /// Fails when no text is selected.
    virtual HRESULT STDMETHODCALLTYPE get_TextRange(TextRange** ppResult) = 0;
    /// 0 nothing, 1 slides, 2 shapes, 3 text.
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
};

struct PlaceholderFormat : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
};

struct LinkFormat : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_SourceFullName(BSTR* pValue) = 0;
};

struct SoundFormat : IDispatch
{
    /// Empty for a sound kept in the presentation.
    virtual HRESULT STDMETHODCALLTYPE get_SourceFullName(BSTR* pValue) = 0;
    /// A PpSoundFormatType.
    virtual HRESULT STDMETHODCALLTYPE get_Type(long* pValue) = 0;
    /// Writes a sound kept in the presentation to a file.
    virtual HRESULT STDMETHODCALLTYPE Export(BSTR FileName) = 0;
};

struct AnimationSettings : IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Animate(MsoTriState* pValue) = 0;
};

} // namespace PowerPoint

PLATFORM_DECLARE_IID(PowerPoint::_Application, IID__PptApplication);
PLATFORM_DECLARE_IID(PowerPoint::Presentations, IID_PptPresentations);
PLATFORM_DECLARE_IID(PowerPoint::_Presentation, IID__PptPresentation);
PLATFORM_DECLARE_IID(PowerPoint::Slides, IID_PptSlides);
PLATFORM_DECLARE_IID(PowerPoint::_Slide, IID__PptSlide);
PLATFORM_DECLARE_IID(PowerPoint::SlideRange, IID_PptSlideRange);
PLATFORM_DECLARE_IID(PowerPoint::Shapes, IID_PptShapes);
PLATFORM_DECLARE_IID(PowerPoint::Shape, IID_PptShape);
PLATFORM_DECLARE_IID(PowerPoint::TextFrame, IID_PptTextFrame);
PLATFORM_DECLARE_IID(PowerPoint::TextRange, IID_PptTextRange);
PLATFORM_DECLARE_IID(PowerPoint::FillFormat, IID_PptFillFormat);
PLATFORM_DECLARE_IID(PowerPoint::ColorFormat, IID_PptColorFormat);
PLATFORM_DECLARE_IID(PowerPoint::ActionSettings, IID_PptActionSettings);
PLATFORM_DECLARE_IID(PowerPoint::ActionSetting, IID_PptActionSetting);
PLATFORM_DECLARE_IID(PowerPoint::Hyperlink, IID_PptHyperlink);
PLATFORM_DECLARE_IID(PowerPoint::DocumentWindow, IID_PptDocumentWindow);
PLATFORM_DECLARE_IID(PowerPoint::View, IID_PptView);
PLATFORM_DECLARE_IID(PowerPoint::Selection, IID_PptSelection);
PLATFORM_DECLARE_IID(PowerPoint::ExtraColors, IID_PptExtraColors);
PLATFORM_DECLARE_IID(PowerPoint::_Master, IID__PptMaster);
PLATFORM_DECLARE_IID(PowerPoint::ShapeRange, IID_PptShapeRange);
PLATFORM_DECLARE_IID(PowerPoint::PlaceholderFormat, IID_PptPlaceholderFormat);
PLATFORM_DECLARE_IID(PowerPoint::LinkFormat, IID_PptLinkFormat);
PLATFORM_DECLARE_IID(PowerPoint::SoundFormat, IID_PptSoundFormat);
PLATFORM_DECLARE_IID(PowerPoint::AnimationSettings, IID_PptAnimationSettings);
PLATFORM_DECLARE_IID(PowerPoint::GroupShapes, IID_PptGroupShapes);
PLATFORM_DECLARE_IID(PowerPoint::ParagraphFormat, IID_PptParagraphFormat);
PLATFORM_DECLARE_IID(PowerPoint::BulletFormat, IID_PptBulletFormat);

#pragma GCC visibility push(default)

namespace platform {

/// Makes "PowerPoint.Application" known to CLSIDFromProgID and CoCreateInstance; runs once.
OFFICE_EXPORT int RegisterPowerPointClasses();
inline const int g_powerPointClassesRegistered = RegisterPowerPointClasses();

/// The class factory: a new application, the running object of its class until it quits or
/// its last reference goes.
OFFICE_EXPORT HRESULT CreatePowerPointApplication(REFIID riid, void** ppv);

} // namespace platform

#pragma GCC visibility pop
