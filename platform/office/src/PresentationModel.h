#pragma once

#pragma GCC visibility push(default)

#include <memory>
#include <string>
#include <vector>

class QImage;

namespace platform::office::ppt {

/// Points on a slide.
constexpr float kSlideWidth = 720;
constexpr float kSlideHeight = 540;

/// A click action: a file, web or mail address, or a slide ("id,index,title").
struct ClickAction
{
    std::string address;
    std::string subAddress;
    bool Empty() const { return address.empty() && subAddress.empty(); }
};

/// A span of text that acts on a click.
struct TextLink
{
    long start = 0; ///< 0-based, in UTF-16 code units
    long length = 0;
    ClickAction action;
};

/// A shape's text: paragraphs separated by "\r", the spans with click actions, the bullets.
struct TextBody
{
    std::u16string text;
    std::vector<TextLink> links;
    /// Per paragraph: 1 bullet shown, 0 none, absent or -1 the shape's default.
    std::vector<signed char> bullets;

    /// Replaces [start, start + length) by `with`, moving and cutting the links.
    void Replace(long start, long length, const std::u16string& with);
    /// Gives [start, start + length) the action, replacing what links it overlapped there.
    void SetLink(long start, long length, const ClickAction& action);
    /// The action of the first link that overlaps the span; null without one.
    const TextLink* LinkAt(long start, long length) const;
    long ParagraphCount() const;
    /// The span of paragraph `index` (0-based) without its mark.
    void ParagraphSpan(long index, long& start, long& length) const;
};

struct ShapeModel
{
    int id = 0; ///< unique on its slide
    std::string name;
    int type = 0;        ///< an MsoShapeType
    int placeholder = 0; ///< a PpPlaceholderType for placeholders
    float left = 0, top = 0, width = 0, height = 0;

    bool hasText = false;
    TextBody body;
    bool bulletsByDefault = false;
    float fontSize = 18;
    int alignment = 1; ///< 1 left, 2 centre, 3 right
    bool wordWrap = true;
    int autoSize = 0;

    bool fillVisible = false;
    long fillRgb = 0xFFFFFF; ///< 0x00BBGGRR
    bool lineVisible = false;

    ClickAction click;
    std::string picture;     ///< a picture's bytes, kept in the presentation
    std::string pictureType; ///< "png", "jpeg", "gif", "bmp"
    std::string linkPath;    ///< the file of a linked picture, video or sound
    int mediaType = 0;       ///< a PpMediaType for media
    std::string sound;       ///< the bytes of a WAV sound kept in the presentation
    bool animate = false;
    std::vector<std::shared_ptr<ShapeModel>> group;

    /// Makes the shape as high as its text when it sizes to fit.
    void FitText();
};
using ShapePtr = std::shared_ptr<ShapeModel>;

struct SlideModel
{
    long id = 0;
    std::string name;
    int layout = 2;
    std::vector<ShapePtr> shapes;
    std::vector<ShapePtr> notes; ///< "Rectangle 2" (the slide) and "Rectangle 3" (the notes)
    bool followMasterBackground = true;
    bool displayMasterShapes = true;
    /// Where PresentationModel::IndexOf last saw the slide, from 0; checked before it is used.
    size_t indexHint = 0;

    /// The text of the first title placeholder.
    std::u16string Title() const;
    int NextShapeId() const;
};
using SlidePtr = std::shared_ptr<SlideModel>;

struct Background
{
    bool visible = true;
    long rgb = 0xFFFFFF; ///< 0x00BBGGRR
};

struct PresentationModel
{
    std::vector<SlidePtr> slides;
    long nextSlideId = 256;
    std::string templateName;
    std::vector<long> extraColors;
    Background slideMaster;
    Background titleMaster;
    /// The design's own drawings, shown behind every slide.
    std::vector<ShapePtr> masterShapes;

    /// A new slide of layout 2 (title and text) or 11 (title only) with its placeholders and
    /// notes page; the next id.
    SlidePtr NewSlide(int layout);
    /// 1-based; 0 when the slide is not in this presentation.
    long IndexOf(const SlideModel* pSlide) const;
    SlidePtr FindById(long id) const;
    /// The slide a sub-address names: by id when one has it, else by index.
    SlidePtr FindBySubAddress(const std::string& subAddress) const;
    /// "id,index,title" of a slide.
    std::string SubAddressOf(const SlideModel& slide) const;
};

/// A label, comment, picture or media shape of the layer's defaults.
ShapePtr NewShape(const SlideModel& slide, int type, float left, float top, float width,
                  float height);

/// Draws a shape into the image as it shows on a slide, scaled to the image's size.
void RenderShape(const ShapeModel& shape, QImage& image);
/// Draws a slide, with the design's background and drawings, scaled to the image's size.
void RenderSlide(const PresentationModel& presentation, const SlideModel& slide, QImage& image);

} // namespace platform::office::ppt

#pragma GCC visibility pop
