// Writes the installation's presentation designs: each a package with its master's background
// and drawings, a thumbnail beside it, and the list the export dialog offers.
#include "PresentationModel.h"
#include "PresentationPackage.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace platform::office::ppt;

// A bandWidth of 0 means the design has no band, as in the "blank" entry; Write then adds no
// master shape.
struct Design
{
    const char* name;
    // Red sits in the lowest byte: Ocean's 0xF7EAD9 is red D9, green EA, blue F7, a pale blue.
    long background; // 0x00BBGGRR
    long band;
    float bandLeft, bandTop, bandWidth, bandHeight;
};

ShapePtr Band(const Design& design)
{
    auto pBand = std::make_shared<ShapeModel>();
    pBand->id = 10;
    pBand->name = "Band";
    pBand->type = 1;
    pBand->left = design.bandLeft;
    pBand->top = design.bandTop;
    pBand->width = design.bandWidth;
    pBand->height = design.bandHeight;
    pBand->fillVisible = true;
    pBand->fillRgb = design.band;
    return pBand;
}

bool Write(const Design& design, const std::filesystem::path& pot)
{
    PresentationModel presentation;
    presentation.templateName = design.name;
    presentation.slideMaster.rgb = presentation.titleMaster.rgb = design.background;
    if (design.bandWidth > 0)
        presentation.masterShapes.push_back(Band(design));
    std::string error;
    // The package is written before the sample slide below is made, so the thumbnail's text cannot
    // end up in the .pot.
    if (!WritePresentationPackage(pot.string(), presentation, error)) {
        std::fprintf(stderr, "%s: %s\n", pot.c_str(), error.c_str());
        return false;
    }
    // The thumbnail shows a slide of the design with a title and two bullets.
    SlidePtr pSlide = presentation.NewSlide(2);
    // Indexing shapes[0] and shapes[1] relies on NewSlide(2) giving at least two shapes, title
    // first. The \r splits the body into its two paragraphs.
    pSlide->shapes[0]->body.text = u"Title";
    pSlide->shapes[1]->body.text = u"First point\rSecond point";
    QImage thumbnail(160, 120, QImage::Format_RGB32);
    RenderSlide(presentation, *pSlide, thumbnail);
    std::filesystem::path bmp = pot;
    bmp.replace_extension(".bmp");
    return thumbnail.save(QString::fromStdString(bmp.string()), "BMP");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: PresentationTemplates <PowerPoint folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path designs = folder / "Templates" / "Presentation Designs";
    // Creates the missing parent folders too, so blank.pot and Templates.ini can be opened in the
    // folder itself; it throws on failure.
    std::filesystem::create_directories(designs);
    const Design all[] = {
        {"blank", 0xFFFFFF, 0, 0, 0, 0, 0},
        {"Ocean", 0xF7EAD9, 0x703010, 0, 0, 720, 14},
        {"Meadow", 0xE3F4E6, 0x2E7D32, 0, 0, 16, 540},
        {"Sunset", 0xE0F4FF, 0x1A6AE8, 0, 520, 720, 20},
    };
    // The blank design must stay first in the array: it is written here to the top folder and
    // again by the loop among the designs.
    bool ok = Write(all[0], folder / "blank.pot");
    // After one failure && skips the remaining writes, and the exit code becomes 1.
    for (const Design& design : all)
        ok = ok && Write(design, designs / (std::string(design.name) + ".pot"));
    std::ofstream list(folder / "Templates.ini");
    // One section per language; the program's default language has an empty name.
    for (const char* section : {"Templates", "TemplatesEnglish"}) {
        list << "[" << section << "]\n";
        // The name is compared through std::string because == on two char pointers would compare
        // addresses, not text.
        for (const Design& design : all)
            list << (design.name == std::string("blank") ? "Blank" : design.name)
                 << "=Templates/Presentation Designs/" << design.name << ".pot\n";
    }
    return ok && list ? 0 : 1;
}
