// Reads arbitrary bytes as a presentation package and walks it as the import does: the slides'
// names and titles, every shape's text, click actions and pictures, the notes.
#include "PresentationPackage.h"

#include <QImage>

#include <cstddef>
#include <string>

namespace {

// Recurses through nested groups and adds up the sizes of what it reads, so each text, link and
// paragraph span is really fetched from the model.
size_t PresentationFuzzWalk(const platform::office::ppt::ShapeModel& shape, int depth)
{
    size_t seen = shape.name.size() + shape.body.text.size() + shape.click.address.size();
    for (const auto& link : shape.body.links)
        seen += link.action.subAddress.size() + static_cast<size_t>(link.length);
    // The count is taken once, and at most 1000 paragraphs are visited, which bounds the time
    // spent on a body with a huge number of them.
    for (long i = 0, n = shape.body.ParagraphCount(); i < n && i < 1000; ++i) {
        long start = 0, length = 0;
        shape.body.ParagraphSpan(i, start, length);
        seen += static_cast<size_t>(length);
    }
    // Callers start at depth 0, so a shape at depth 20 is still counted but its members are not;
    // this bounds the recursion on deeply nested groups.
    if (depth < 20)
        for (const auto& pMember : shape.group)
            seen += PresentationFuzzWalk(*pMember, depth + 1);
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    using namespace platform::office::ppt;
    PresentationModel presentation;
    std::string error;
    if (!ReadPresentationPackage(std::string(reinterpret_cast<const char*>(data), size),
                                 presentation, error))
        return 0;
    size_t seen = 0;
    for (const SlidePtr& pSlide : presentation.slides) {
        seen += pSlide->name.size() + pSlide->Title().size();
        seen += presentation.SubAddressOf(*pSlide).size();
        for (const ShapePtr& pShape : pSlide->shapes)
            seen += PresentationFuzzWalk(*pShape, 0);
        for (const ShapePtr& pShape : pSlide->notes)
            seen += PresentationFuzzWalk(*pShape, 0);
    }
    // Only shapes placed directly on a slide are rendered; pictures inside groups or notes are
    // just walked above.
    for (const SlidePtr& pSlide : presentation.slides)
        for (const ShapePtr& pShape : pSlide->shapes)
            if (!pShape->picture.empty()) {
                // The import exports pictures at the shape's size.
                QImage image(16, 16, QImage::Format_ARGB32);
                RenderShape(*pShape, image);
            }
    // Making the result depend on the total keeps the compiler from discarding the sums.
    return seen == static_cast<size_t>(-1) ? 1 : 0;
}
