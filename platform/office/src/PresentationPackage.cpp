/*
 * Converts between PresentationModel and the zipped Open XML presentation package, in both
 * directions. Writing builds each part as a string, collects the relationships a part needs while
 * its shapes are written, and hands the parts and media to WritePackageParts. Reading opens the
 * archive in memory, goes from the presentation part to its master, slides and notes pages through
 * their relationships, and turns the XML nodes into shapes. Jumps between slides are set aside
 * while reading, because their sub-addresses need the id, position and title of slides that may
 * come later. The caller's model is replaced only when the whole read succeeded.
 */
#include "PresentationPackage.h"

#include "OfficePackage.h"

#include <zipkit.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <platform/Text.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace platform::office::ppt {

namespace {

// The largest unpacked part that is read, 67,108,864 bytes. The limit also keeps the casts of part
// sizes to int and unsigned in range.
constexpr long kPptMaxPart = 64L * 1024 * 1024;
// Limits the nesting of groups when writing and reading, and so the recursion of both Shape and
// Read. The outermost shapes have depth 0.
constexpr int kPptMaxDepth = 16;
// The model counts in points, the package in EMU: 720 points make 9144000, the slide width written
// in presentation.xml.
constexpr double kEmuPerPoint = 12700;

// Starts with a space because it is put directly behind an element's name.
const char kPptNamespaces[] =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
const char kPptXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Relationship types are given as short names such as "slide" and appended to this base;
// PptReader::Relations cuts them back to the part behind the last slash.
const char kPptRelBase[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The action that marks a link as a jump to a slide. Click writes it, and the reader's Click tests
// for it as a prefix.
const char kPptSlideJump[] = "ppaction://hlinksldjump";

std::string PptEscape(const std::string& text)
{
    return EscapeXmlText(text, false);
}

// Rounds to whole EMU, since float points are seldom exact: 21.6f gives 274320, the top of the
// master's title.
std::string PptEmu(float points)
{
    return std::to_string(std::lround(points * kEmuPerPoint));
}

// Turns 0x00BBGGRR into the "RRGGBB" of the XML, so 0xCCFFFF becomes "FFFFCC". The masks hold each
// byte to two digits, which with the terminator need 7 of the 8 characters. PptColourOf does the
// reverse.
std::string PptHex(long bgr)
{
    char text[8];
    snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(bgr & 0xFF),
             static_cast<unsigned>((bgr >> 8) & 0xFF), static_cast<unsigned>((bgr >> 16) & 0xFF));
    return text;
}

/// The relationships of one part, numbered as they are added.
struct PptRelations
{
    std::string xml;
    // Ids are unique within one part, not across the package, so each part needs its own
    // PptRelations, except where two parts have the same relationships, as the two layouts do.
    int next = 1;

    // Returns the id to place in the part's XML. Ids follow the order of the calls, rId1, rId2 and
    // so on, and the master's layout list depends on that. Adding the same target twice makes two
    // entries. An external target is marked so that it is not looked up in the package.
    std::string Add(const std::string& type, const std::string& target, bool external = false)
    {
        const std::string id = "rId" + std::to_string(next++);
        xml += "<Relationship Id=\"" + id + "\" Type=\"" + kPptRelBase + type + "\" Target=\""
               + PptEscape(target) + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
        return id;
    }
    // Copies what has been added so far, so it must be called after the part's shapes are written;
    // a relationship added later would be missing from the result.
    std::string Part() const
    {
        return std::string(kPptXmlHead)
               + "<Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               + xml + "</Relationships>";
    }
};

/// What writing a slide's shapes needs: its relationships, the media of the package, the parts
/// of the slides a jump goes to.
struct PptWriter
{
    const PresentationModel& presentation;
    // Shared by the writers of all parts, because the media names are numbered through the whole
    // package.
    std::map<std::string, std::string>& media; // package name -> bytes
    // Belongs to the one part being written, so a new PptWriter is made for each slide, each notes
    // page and the master.
    PptRelations relations;

    // Gives the link element for an action, or nothing when there is none. `element` is the local
    // name, without the "a:" prefix. Each call that writes a link also adds a relationship, so
    // call it once per place where the result is used.
    std::string Click(const ClickAction& action, const char* element)
    {
        if (action.Empty())
            return std::string();
        // A sub-address alone is a jump within the presentation; with an address beside it, just
        // the address is written below.
        if (!action.subAddress.empty() && action.address.empty()) {
            // If the slide of the jump no longer exists, no link is written: a relationship to a
            // missing part would damage the package.
            const SlidePtr pTarget = presentation.FindBySubAddress(action.subAddress);
            if (!pTarget)
                return std::string();
            // The part name is made from the slide's position, which matches the names
            // WritePresentationPackage gives, slide1.xml for the first slide. Moving a slide
            // therefore changes the name but not the model's action.
            const std::string id = relations.Add(
                "slide", "slide" + std::to_string(presentation.IndexOf(pTarget.get())) + ".xml");
            return std::string("<a:") + element + " r:id=\"" + id + "\" action=\"" + kPptSlideJump
                   + "\"/>";
        }
        const std::string id = relations.Add("hyperlink", action.address, true);
        return std::string("<a:") + element + " r:id=\"" + id + "\"/>";
    }

    // Negative sizes are written as 0, because the format allows no negative extent. Positions may
    // be negative, for shapes that hang over the slide's edge.
    std::string Frame(const ShapeModel& shape)
    {
        return "<a:xfrm><a:off x=\"" + PptEmu(shape.left) + "\" y=\"" + PptEmu(shape.top)
               + "\"/><a:ext cx=\"" + PptEmu(std::max(0.f, shape.width)) + "\" cy=\""
               + PptEmu(std::max(0.f, shape.height)) + "\"/></a:xfrm>";
    }

    // Writes the whole text body: one a:p per paragraph, split into runs where links begin or end.
    // Size and alignment belong to the shape, so they are repeated in each paragraph and run.
    std::string Text(const ShapeModel& shape)
    {
        std::string out = "<p:txBody><a:bodyPr wrap=\"";
        out += shape.wordWrap ? "square" : "none";
        out += "\" rtlCol=\"0\">";
        out += shape.autoSize == 1 ? "<a:spAutoFit/>" : "<a:noAutofit/>";
        out += "</a:bodyPr><a:lstStyle/>";
        // Font sizes are written in hundredths of a point: 18 becomes 1800.
        const std::string size = std::to_string(std::lround(shape.fontSize * 100));
        const TextBody& body = shape.body;
        for (long i = 0, n = body.ParagraphCount(); i < n; ++i) {
            long start = 0, length = 0;
            body.ParagraphSpan(i, start, length);
            out += "<a:p><a:pPr";
            if (shape.alignment == 2)
                out += " algn=\"ctr\"";
            else if (shape.alignment == 3)
                out += " algn=\"r\"";
            // The bullets list may be shorter than the text has paragraphs; those without an entry
            // count as -1 and take the shape's default.
            const signed char own =
                i < static_cast<long>(body.bullets.size()) ? body.bullets[i] : -1;
            const bool bullet = own < 0 ? shape.bulletsByDefault : own > 0;
            // 342900 EMU are 27 points. The negative indent of the same size pulls the first line
            // back, so the bullet hangs to the left of the text. Without a bullet, buNone is
            // written so that the master's bullet is not inherited.
            out += bullet ? " marL=\"342900\" indent=\"-342900\"><a:buFont typeface=\"Arial\"/>"
                            "<a:buChar char=\"&#8226;\"/>"
                          : " marL=\"0\" indent=\"0\"><a:buNone/>";
            out += "</a:pPr>";
            // Runs break where a link starts or ends.
            long at = start;
            const long end = start + length;
            // With a link on [3, 7) in a paragraph of 10 characters, the passes give the runs [0,
            // 3), [3, 7) with the link, and [7, 10). An empty paragraph gives no run.
            while (at < end) {
                // Starts at the paragraph's end and is drawn in by the end of a link that covers
                // `at` or the start of one further on. Each of these lies behind `at`, so a pass
                // moves forward and the loop ends.
                long stop = end;
                const TextLink* pLink = nullptr;
                for (const TextLink& link : body.links) {
                    if (link.start <= at && link.start + link.length > at) {
                        pLink = &link;
                        stop = std::min(stop, link.start + link.length);
                    } else if (link.start > at) {
                        stop = std::min(stop, link.start);
                    }
                }
                std::u16string piece =
                    body.text.substr(static_cast<size_t>(at), static_cast<size_t>(stop - at));
                out += "<a:r><a:rPr lang=\"en-US\" sz=\"" + size + "\" dirty=\"0\">";
                // A link that crosses a paragraph mark is written once for each run, each with its
                // own relationship.
                if (pLink)
                    out += Click(pLink->action, "hlinkClick");
                out += "</a:rPr><a:t>";
                // A line break inside a paragraph is PowerPoint's vertical tab.
                std::string text = Utf8FromUtf16(piece);
                // XML 1.0 does not allow a vertical tab, so it goes out as a newline;
                // PptShapeReader::Text turns the newline back into a vertical tab.
                std::replace(text.begin(), text.end(), '\v', '\n');
                out += PptEscape(text) + "</a:t></a:r>";
                at = stop;
            }
            // Keeps the font size on the paragraph's end, which is the one place an empty
            // paragraph can carry it.
            out += "<a:endParaRPr lang=\"en-US\" sz=\"" + size + "\" dirty=\"0\"/></a:p>";
        }
        return out + "</p:txBody>";
    }

    // Names the layout placeholder a shape belongs to. Body and subtitle use idx 1, the idx under
    // which PptLayout and the master declare their body; the two titles are matched by type. Other
    // kinds use the shape's id as idx, which tells them apart on the slide.
    std::string Placeholder(const ShapeModel& shape)
    {
        switch (shape.placeholder) {
        case 1:
            return "<p:ph type=\"title\"/>";
        case 2:
            return "<p:ph type=\"body\" idx=\"1\"/>";
        case 3:
            return "<p:ph type=\"ctrTitle\"/>";
        case 4:
            return "<p:ph type=\"subTitle\" idx=\"1\"/>";
        default:
            return "<p:ph idx=\"" + std::to_string(shape.id) + "\"/>";
        }
    }

    // Writes a picture element and stores its bytes as a media part. `kind` becomes the file
    // extension and must be one that [Content_Types].xml declares: png, jpeg, gif or bmp.
    // `nvExtra` carries the sound or video reference of a media shape and is empty for plain
    // pictures.
    std::string Picture(const ShapeModel& shape, const std::string& bytes, const std::string& kind,
                        const std::string& nvExtra)
    {
        // The number is the count of media so far plus one, over pictures and sounds together. As
        // nothing is removed from the map, a new name cannot meet an old one: a sound1.wav is
        // followed by image2.png.
        const std::string name = "ppt/media/image" + std::to_string(media.size() + 1) + "." + kind;
        media[name] = bytes;
        // Drops the 10 characters of "ppt/media/". The target is relative to the folder of the
        // part being written, such as ppt/slides/, hence the step up.
        const std::string id = relations.Add("image", "../media/" + name.substr(10));
        return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(shape.id) + "\" name=\""
               + PptEscape(shape.name) + "\">" + Click(shape.click, "hlinkClick")
               + "</p:cNvPr><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr>"
               + nvExtra + "</p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + id
               + "\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" + Frame(shape)
               + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
    }

    // Writes one shape and adds its relationships and media on the way. The order of the tests
    // matters: groups first, then media, then whatever has picture bytes, and last the plain
    // shapes with text. A group at the depth limit falls through and is written without its
    // members.
    std::string Shape(const ShapeModel& shape, int depth = 0)
    {
        if (shape.type == 6 && depth < kPptMaxDepth) {
            std::string out = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(shape.id)
                              + "\" name=\"" + PptEscape(shape.name)
                              + "\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>";
            const std::string frame = Frame(shape);
            out += frame.substr(0, frame.size() - 10) + "<a:chOff x=\"" + PptEmu(shape.left)
                   + "\" y=\"" + PptEmu(shape.top) + "\"/><a:chExt cx=\"" + PptEmu(shape.width)
                   + "\" cy=\"" + PptEmu(shape.height) + "\"/></a:xfrm></p:grpSpPr>";
            // Members go through the same writer, so their links and pictures land in the
            // relationships of the part that holds the group.
            for (const ShapePtr& pChild : shape.group)
                out += Shape(*pChild, depth + 1);
            return out + "</p:grpSp>";
        }
        if (shape.type == 16) {
            // The poster frame is a grey picture; the media stays in its own file.
            static const std::string poster = [] {
                // A 1 x 1 grey PNG.
                const unsigned char png[] = {
                    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                    0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00,
                    0x0A, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0x68, 0x00, 0x00, 0x00,
                    0x82, 0x00, 0x81, 0xDD, 0x43, 0x6A, 0xF4, 0x00, 0x00, 0x00, 0x00, 0x49,
                    0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
                return std::string(reinterpret_cast<const char*>(png), sizeof png);
            }();
            std::string extra;
            // A sound is embedded only when its bytes are held and no file is linked; a linked
            // path takes precedence and is written as a link below.
            if (shape.mediaType == 2 && !shape.sound.empty() && shape.linkPath.empty()) {
                const std::string name =
                    "ppt/media/sound" + std::to_string(media.size() + 1) + ".wav";
                // Stored before Picture is called, so the poster gets the next number: after
                // sound1.wav the poster is image2.png.
                media[name] = shape.sound;
                extra = "<a:wavAudioFile r:embed=\""
                        + relations.Add("audio", "../media/" + name.substr(10))
                        + "\" name=\"sound.wav\"/>";
            } else {
                // Whatever is not a sound is written as a video. Both refer to an external file,
                // so the media itself is not copied into the package.
                const bool sound = shape.mediaType == 2;
                extra = std::string(sound ? "<a:audioFile" : "<a:videoFile") + " r:link=\""
                        + relations.Add(sound ? "audio" : "video", shape.linkPath, true) + "\"/>";
            }
            // Bytes and extension are chosen by the same test, so that the poster goes out as
            // "png" and the shape's own picture with its own type.
            return Picture(shape, shape.picture.empty() ? poster : shape.picture,
                           shape.picture.empty() ? "png" : shape.pictureType, extra);
        }
        // The bytes decide here, not the type: a shape of another type that holds a picture is
        // written as a picture too, like RenderShape draws it.
        if (!shape.picture.empty())
            return Picture(shape, shape.picture, shape.pictureType, std::string());
        std::string out = "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(shape.id) + "\" name=\""
                          + PptEscape(shape.name) + "\"";
        // This description is how the reader recognises type 4 again. Such a shape is also written
        // with txBox, so the reader tests the description first.
        if (shape.type == 4)
            out += " descr=\"Comment\"";
        out += ">" + Click(shape.click, "hlinkClick") + "</p:cNvPr><p:cNvSpPr";
        out += shape.type == 17 || shape.type == 4 ? " txBox=\"1\"/>" : "/>";
        out += "<p:nvPr>";
        if (shape.type == 14)
            out += Placeholder(shape);
        out += "</p:nvPr></p:nvSpPr><p:spPr>" + Frame(shape)
               + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
        // A placeholder without a fill gets no fill element and so inherits from its layout; other
        // shapes say noFill outright.
        if (shape.fillVisible)
            out += "<a:solidFill><a:srgbClr val=\"" + PptHex(shape.fillRgb) + "\"/></a:solidFill>";
        else if (shape.type != 14)
            out += "<a:noFill/>";
        // 9525 EMU are 0.75 points.
        if (shape.lineVisible)
            out += "<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>";
        out += "</p:spPr>";
        if (shape.hasText)
            out += Text(shape);
        return out + "</p:sp>";
    }
};

// The tree is itself a group and takes id 1, which is why NewSlide numbers its placeholders from
// 2.
std::string PptTree(const std::string& shapes)
{
    return "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
           "</p:nvGrpSpPr><p:grpSpPr/>"
           + shapes + "</p:spTree>";
}

// Empty for an invisible background. The result belongs in front of the shape tree, the order the
// format sets for p:cSld.
std::string PptBackground(const Background& background)
{
    if (!background.visible)
        return std::string();
    return "<p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"" + PptHex(background.rgb)
           + "\"/></a:solidFill><a:effectLst/></p:bgPr></p:bg>";
}

// Builds a fixed theme. Fill, line, effect and background lists hold three entries each, the
// fewest the format accepts, so one entry is simply repeated.
std::string PptTheme()
{
    std::string colours;
    const std::pair<const char*, const char*> scheme[] = {
        {"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "1F497D"},
        {"lt2", "EEECE1"},     {"accent1", "4F81BD"}, {"accent2", "C0504D"},
        {"accent3", "9BBB59"}, {"accent4", "8064A2"}, {"accent5", "4BACC6"},
        {"accent6", "F79646"}, {"hlink", "0000FF"},   {"folHlink", "800080"}};
    for (const auto& [name, value] : scheme)
        colours +=
            std::string("<a:") + name + "><a:srgbClr val=\"" + value + "\"/></a:" + name + ">";
    // phClr stands for the colour of the shape that uses the style, so one entry serves any
    // colour.
    const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    const std::string line =
        "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>";
    const std::string effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
    return std::string(kPptXmlHead)
           + "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
             "name=\"Office Theme\"><a:themeElements><a:clrScheme name=\"Office\">"
           + colours
           + "</a:clrScheme><a:fontScheme name=\"Office\"><a:majorFont><a:latin "
             "typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
             "<a:minorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs "
             "typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\">"
             "<a:fillStyleLst>"
           + fill + fill + fill + "</a:fillStyleLst><a:lnStyleLst>" + line + line + line
           + "</a:lnStyleLst><a:effectStyleLst>" + effect + effect + effect
           + "</a:effectStyleLst><a:bgFillStyleLst>" + fill + fill + fill
           + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

// Binds the names that shapes and styles use, such as tx1, to the theme's colours, here dk1. Both
// masters carry it; layouts, slides and notes pages refer back with masterClrMapping.
const char kPptColourMap[] =
    "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
    "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
    "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>";

// With the body this is layout 1, "Title and Content", without it layout 2, "Title Only". The
// empty spPr elements leave position and size to be inherited from the master's placeholders of
// the same type.
std::string PptLayout(bool withBody)
{
    std::string shapes =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr><a:spLocks "
        "noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr/>"
        "<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang=\"en-US\"/></a:p></p:txBody>"
        "</p:sp>";
    if (withBody)
        shapes += "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Content Placeholder 2\"/><p:cNvSpPr>"
                  "<a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/>"
                  "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p>"
                  "<a:endParaRPr lang=\"en-US\"/></a:p></p:txBody></p:sp>";
    return std::string(kPptXmlHead) + "<p:sldLayout" + kPptNamespaces + " type=\""
           + (withBody ? "obj" : "titleOnly") + "\" preserve=\"1\"><p:cSld name=\""
           + (withBody ? "Title and Content" : "Title Only") + "\">" + PptTree(shapes)
           + "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
}

} // namespace

// Builds all parts in memory before anything is written, then returns the result of
// WritePackageParts, which also gets `error`. The model is not changed apart from the position
// hints that IndexOf keeps in the slides.
bool WritePresentationPackage(const std::string& path, const PresentationModel& presentation,
                              std::string& error)
{
    // Keyed by package name, so a name can occur only once. The values stay where they are while
    // the map grows, which the pointers gathered at the end need.
    std::map<std::string, std::string> parts;
    std::map<std::string, std::string> media;

    PptRelations presentationRelations;
    // The master gets rId1, the notes master rId2 and the theme rId3, so the slides start at rId4.
    // The returned ids are used in presentation.xml below.
    const std::string masterId =
        presentationRelations.Add("slideMaster", "slideMasters/slideMaster1.xml");
    const std::string notesMasterId =
        presentationRelations.Add("notesMaster", "notesMasters/notesMaster1.xml");
    presentationRelations.Add("theme", "theme/theme1.xml");
    std::string slideList;
    std::string overrides;
    for (size_t i = 0; i < presentation.slides.size(); ++i) {
        const SlideModel& slide = *presentation.slides[i];
        // The position, from 1, names the slide, its notes page and their relationships parts.
        // PptWriter::Click works out the same number through IndexOf, so the two must stay in
        // step.
        const std::string number = std::to_string(i + 1);
        const std::string id = presentationRelations.Add("slide", "slides/slide" + number + ".xml");
        // The slide keeps its own id here whatever its position, so sub-addresses that start with
        // the id still find it after reading.
        slideList += "<p:sldId id=\"" + std::to_string(slide.id) + "\" r:id=\"" + id + "\"/>";

        PptWriter writer{presentation, media, {}};
        // Layout 11 uses the title only layout; any other value uses the one with title and body.
        writer.relations.Add("slideLayout", std::string("../slideLayouts/slideLayout")
                                                + (slide.layout == 11 ? "2" : "1") + ".xml");
        writer.relations.Add("notesSlide", "../notesSlides/notesSlide" + number + ".xml");
        // The shapes must be written before relations.Part() is taken below, because writing them
        // adds the relationships for links and pictures.
        std::string shapes;
        for (const ShapePtr& pShape : slide.shapes)
            shapes += writer.Shape(*pShape);
        std::string part = std::string(kPptXmlHead) + "<p:sld" + kPptNamespaces;
        // Written just for the exception: without the attribute the master's shapes are shown, and
        // the reader treats anything but "0" that way.
        if (!slide.displayMasterShapes)
            part += " showMasterSp=\"0\"";
        part += "><p:cSld name=\"" + PptEscape(slide.name) + "\">" + PptTree(shapes)
                + "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
        parts["ppt/slides/slide" + number + ".xml"] = part;
        parts["ppt/slides/_rels/slide" + number + ".xml.rels"] = writer.relations.Part();
        overrides += "<Override PartName=\"/ppt/slides/slide" + number
                     + ".xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";

        // Notes page and slide refer to each other, the slide through "notesSlide" above and the
        // page through "slide" here. The page's relationships are numbered on their own.
        PptWriter notesWriter{presentation, media, {}};
        notesWriter.relations.Add("notesMaster", "../notesMasters/notesMaster1.xml");
        notesWriter.relations.Add("slide", "../slides/slide" + number + ".xml");
        std::string notes;
        for (const ShapePtr& pShape : slide.notes) {
            // On a notes page the shape without text is the slide's picture. It is written by hand
            // as a sldImg placeholder, which Placeholder has no case for; the reader finds it by
            // that type.
            if (pShape->hasText) {
                notes += notesWriter.Shape(*pShape);
            } else {
                notes += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(pShape->id)
                         + "\" name=\"" + PptEscape(pShape->name)
                         + "\"/><p:cNvSpPr><a:spLocks noGrp=\"1\" noRot=\"1\" "
                           "noChangeAspect=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"sldImg\"/>"
                           "</p:nvPr></p:nvSpPr><p:spPr>"
                         + notesWriter.Frame(*pShape) + "</p:spPr></p:sp>";
            }
        }
        parts["ppt/notesSlides/notesSlide" + number + ".xml"] =
            std::string(kPptXmlHead) + "<p:notes" + kPptNamespaces + "><p:cSld>" + PptTree(notes)
            + "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:notes>";
        parts["ppt/notesSlides/_rels/notesSlide" + number + ".xml.rels"] =
            notesWriter.relations.Part();
        overrides += "<Override PartName=\"/ppt/notesSlides/notesSlide" + number
                     + ".xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.presentationml.notesSlide+xml\"/>";
    }

    // The sizes are 720 by 540 points for the slide, times 12700, and the same turned upright for
    // the notes. The slide list is left out when there are no slides.
    parts["ppt/presentation.xml"] =
        std::string(kPptXmlHead) + "<p:presentation" + kPptNamespaces
        + " saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\""
        + masterId + "\"/></p:sldMasterIdLst><p:notesMasterIdLst><p:notesMasterId r:id=\""
        + notesMasterId + "\"/></p:notesMasterIdLst>"
        + (slideList.empty() ? std::string() : "<p:sldIdLst>" + slideList + "</p:sldIdLst>")
        + "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/><p:notesSz cx=\"6858000\" "
          "cy=\"9144000\"/></p:presentation>";
    // Taken after the loop, when the relationships of all slides have been added.
    parts["ppt/_rels/presentation.xml.rels"] = presentationRelations.Part();

    PptWriter masterWriter{presentation, media, {}};
    // The two layouts must be added first: the master's sldLayoutIdLst names them as rId1 and rId2
    // in plain text. A relationship placed in front of them would make the list point at the wrong
    // part.
    masterWriter.relations.Add("slideLayout", "../slideLayouts/slideLayout1.xml");
    masterWriter.relations.Add("slideLayout", "../slideLayouts/slideLayout2.xml");
    masterWriter.relations.Add("theme", "../theme/theme1.xml");
    std::string masterShapes =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title Placeholder 1\"/><p:cNvSpPr><a:spLocks "
        "noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr>"
        "<a:xfrm><a:off x=\"457200\" y=\"274320\"/><a:ext cx=\"8229600\" cy=\"1143000\"/>"
        "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr><p:txBody>"
        "<a:bodyPr anchor=\"ctr\"/><a:lstStyle/><a:p><a:endParaRPr lang=\"en-US\"/></a:p>"
        "</p:txBody></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Text Placeholder 2\"/>"
        "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/>"
        "</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"457200\" y=\"1600200\"/><a:ext "
        "cx=\"8229600\" cy=\"4525963\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
        "</a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr "
        "lang=\"en-US\"/></a:p></p:txBody></p:sp>";
    // The design's drawings follow the two fixed placeholders. The reader drops placeholders from
    // the master, so these two do not pile up in masterShapes when a file is read and written
    // again.
    for (const ShapePtr& pShape : presentation.masterShapes)
        masterShapes += masterWriter.Shape(*pShape);
    // Master and layout ids share one number range, so the layouts take the two numbers after the
    // master's 2147483648 in presentation.xml.
    parts["ppt/slideMasters/slideMaster1.xml"] =
        std::string(kPptXmlHead) + "<p:sldMaster" + kPptNamespaces + "><p:cSld>"
        + PptBackground(presentation.slideMaster) + PptTree(masterShapes) + "</p:cSld>"
        + kPptColourMap
        + "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/><p:sldLayoutId "
          "id=\"2147483650\" r:id=\"rId2\"/></p:sldLayoutIdLst><p:txStyles><p:titleStyle>"
          "<a:lvl1pPr algn=\"ctr\"><a:defRPr sz=\"4400\"><a:solidFill><a:schemeClr val=\"tx1\"/>"
          "</a:solidFill><a:latin typeface=\"+mj-lt\"/></a:defRPr></a:lvl1pPr></p:titleStyle>"
          "<p:bodyStyle><a:lvl1pPr marL=\"342900\" indent=\"-342900\"><a:buFont "
          "typeface=\"Arial\"/><a:buChar char=\"&#8226;\"/><a:defRPr sz=\"2800\"><a:solidFill>"
          "<a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/></a:defRPr>"
          "</a:lvl1pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr><a:defRPr sz=\"1800\"><a:solidFill>"
          "<a:schemeClr val=\"tx1\"/></a:solidFill></a:defRPr></a:lvl1pPr></p:otherStyle>"
          "</p:txStyles></p:sldMaster>";
    parts["ppt/slideMasters/_rels/slideMaster1.xml.rels"] = masterWriter.relations.Part();
    // Both layouts point to the same master and to nothing else, so one relationships text serves
    // for both.
    PptRelations layoutRelations;
    layoutRelations.Add("slideMaster", "../slideMasters/slideMaster1.xml");
    parts["ppt/slideLayouts/slideLayout1.xml"] = PptLayout(true);
    parts["ppt/slideLayouts/slideLayout2.xml"] = PptLayout(false);
    parts["ppt/slideLayouts/_rels/slideLayout1.xml.rels"] = layoutRelations.Part();
    parts["ppt/slideLayouts/_rels/slideLayout2.xml.rels"] = layoutRelations.Part();
    parts["ppt/theme/theme1.xml"] = PptTheme();
    // The notes master has a theme part of its own, with the same content as the slide master's.
    parts["ppt/theme/theme2.xml"] = PptTheme();
    parts["ppt/notesMasters/notesMaster1.xml"] = std::string(kPptXmlHead) + "<p:notesMaster"
                                                 + kPptNamespaces + "><p:cSld>" + PptTree("")
                                                 + "</p:cSld>" + kPptColourMap + "</p:notesMaster>";
    PptRelations notesMasterRelations;
    notesMasterRelations.Add("theme", "../theme/theme2.xml");
    parts["ppt/notesMasters/_rels/notesMaster1.xml.rels"] = notesMasterRelations.Part();

    // The design's name and the slides' titles, as the program's own files carry them.
    std::string colours;
    for (const long colour : presentation.extraColors)
        colours += "<vt:lpstr>" + PptHex(colour) + "</vt:lpstr>";
    // Template carries the design's name, which PptTemplateName reads back. A notes page is
    // written for each slide, so both counts are the same.
    parts["docProps/app.xml"] =
        std::string(kPptXmlHead)
        + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "extended-properties\"><Template>"
        + PptEscape(presentation.templateName) + "</Template><Slides>"
        + std::to_string(presentation.slides.size()) + "</Slides><Notes>"
        + std::to_string(presentation.slides.size()) + "</Notes></Properties>";

    PptRelations packageRelations;
    packageRelations.Add("officeDocument", "ppt/presentation.xml");
    packageRelations.Add("extended-properties", "docProps/app.xml");
    parts["_rels/.rels"] = packageRelations.Part();

    const std::string mainType =
        "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
    // Relationships, XML and media parts get their type by extension, the parts with a more
    // specific type by name. A new part or a new media kind needs an entry here, or other programs
    // will not recognise it.
    parts["[Content_Types].xml"] =
        std::string(kPptXmlHead)
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
          "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
          "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
          "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/>"
          "<Default Extension=\"wav\" ContentType=\"audio/wav\"/>"
          "<Override PartName=\"/ppt/presentation.xml\" ContentType=\""
        + mainType
        + "\"/><Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
          "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
          "<Override PartName=\"/ppt/slideLayouts/slideLayout2.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
          "<Override PartName=\"/ppt/notesMasters/notesMaster1.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.presentationml.notesMaster+xml\"/>"
          "<Override PartName=\"/ppt/theme/theme1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
          "<Override PartName=\"/ppt/theme/theme2.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
          "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        + overrides + "</Types>";

    // The content types go first in the archive, the rest in map order. The list holds pointers
    // into parts and media, so both must stay alive and unchanged until WritePackageParts returns.
    std::vector<PackagePartRef> order{{"[Content_Types].xml", &parts["[Content_Types].xml"]}};
    for (const auto& [name, text] : parts)
        if (name != "[Content_Types].xml")
            order.emplace_back(name, &text);
    for (const auto& [name, bytes] : media)
        order.emplace_back(name, &bytes);
    return WritePackageParts(path, order, error);
}

// ---------------------------------------------------------------------------------------------

namespace {

/// The Relationship elements below a relationships part's root, read as the part is parsed,
/// with no tree to build and free: a package has such a part for every slide and notes page.
class PptRelationsParser
{
public:
    /// Id, Type, Target and TargetMode, as the element gives them ("" when it has none).
    using Element = std::array<std::string, 4>;

    // Sets up a parser that calls Start and End and builds no tree. XML_SAX2_MAGIC is needed for
    // libxml2 to use the namespace-aware callbacks. The library copies the handler, so a local one
    // will do. The empty error callback keeps malformed parts from printing messages.
    PptRelationsParser()
    {
        xmlSAXHandler handler{};
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = Start;
        handler.endElementNs = End;
        handler.serror = [](void*, xmlErrorPtr) {};
        m_pParser = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
    }
    // The parser context holds the address of this object for its callbacks, so a copy would share
    // the context and report into the wrong object.
    PptRelationsParser(const PptRelationsParser&) = delete;
    PptRelationsParser& operator=(const PptRelationsParser&) = delete;
    ~PptRelationsParser()
    {
        if (m_pParser)
            xmlFreeParserCtxt(m_pParser);
    }

    /// False when the bytes are no well-formed XML (as for a tree, which would not come), or
    /// when a value holds a reference that only a tree would expand: the caller reads a tree.
    bool Read(const std::string& bytes, std::vector<Element>& elements)
    {
        // On failure the list may already hold elements read before the fault, so the caller must
        // clear it before reading in another way.
        elements.clear();
        // xmlParseChunk takes its length as an int, hence the upper limit. The reset readies the
        // one parser for the next part, whatever state the last one left it in.
        if (!m_pParser || bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)
            || xmlCtxtResetPush(m_pParser, nullptr, 0, nullptr, nullptr) != 0)
            return false;
        xmlCtxtUseOptions(m_pParser, kOptions);
        // Points at the caller's list during the parse alone and is cleared right after, so no
        // callback can write to a list that is gone.
        m_pElements = &elements;
        m_nDepth = 0;
        m_bPlain = true;
        // The part is handed over as one chunk, and the final 1 tells the parser that nothing
        // follows, so an unclosed element counts as an error.
        xmlParseChunk(m_pParser, bytes.data(), static_cast<int>(bytes.size()), 1);
        m_pElements = nullptr;
        // A part that declares entities leaves behind the document the parser kept them in,
        // which freeing the parser does not free.
        if (m_pParser->myDoc) {
            xmlFreeDoc(m_pParser->myDoc);
            m_pParser->myDoc = nullptr;
        }
        // Both are needed: the XML may be well formed and still hold something only a tree reads
        // correctly, which the callbacks note in m_bPlain.
        return m_pParser->wellFormed && m_bPlain;
    }

    // The same flags that PptReader::Parse uses, so both ways of reading accept the same parts.
    // NONET keeps the parser off the network, HUGE lifts libxml2's own limits on sizes;
    // kPptMaxPart still holds.
    static constexpr int kOptions =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

private:
    static void Start(void* pContext, const xmlChar* pName, const xmlChar*, const xmlChar*, int,
                      const xmlChar**, int nAttributes, int, const xmlChar** pAttributes)
    {
        auto& self = *static_cast<PptRelationsParser*>(pContext);
        // The depth before counting is 0 for the root and 1 for its children, so only direct
        // children pass. The increment must come first in the test, so that it happens for each
        // element and End can balance it.
        if (self.m_nDepth++ != 1 || !self.m_pElements
            || xmlStrcmp(pName, reinterpret_cast<const xmlChar*>("Relationship")) != 0)
            return;
        static const char* const kNames[] = {"Id", "Type", "Target", "TargetMode"};
        Element element;
        // Marks the names already taken, so the first attribute of a name wins even if its value
        // is empty.
        bool found[4] = {};
        for (int i = 0; i < nAttributes; ++i) {
            // libxml2 passes attributes as groups of five pointers: attribute 2 starts at index
            // 10.
            const xmlChar* const* pAttribute = pAttributes + 5 * i; // name, prefix, URI, value, end
            if (pAttribute[1] && !pAttribute[2])
                self.m_bPlain = false; // a prefix of no namespace: as the tree would have it
            // Attributes in a namespace are passed over, as PptAttr does without `related`, so
            // that both ways of reading give the same result.
            if (pAttribute[2])
                continue;
            for (int n = 0; n < 4; ++n) {
                if (found[n]
                    || xmlStrcmp(pAttribute[0], reinterpret_cast<const xmlChar*>(kNames[n])) != 0)
                    continue;
                found[n] = true;
                // The value is a range inside the parser's buffer with no terminator, so it has to
                // be copied by its two ends.
                element[n].assign(reinterpret_cast<const char*>(pAttribute[3]),
                                  reinterpret_cast<const char*>(pAttribute[4]));
                self.Unescape(element[n]);
            }
        }
        self.m_pElements->push_back(std::move(element));
    }

    // Undoes the count of Start for each closing element, which returns the depth to 0 at the end
    // of the part.
    static void End(void* pContext, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        --static_cast<PptRelationsParser*>(pContext)->m_nDepth;
    }

    /// The parser hands an ampersand on as "&#38;" for the tree to expand; any other
    /// reference left in a value is an entity of the part's own, which only a tree expands.
    void Unescape(std::string& value)
    {
        // For "a&#38;b" the find stops at 1, the four characters behind the ampersand go, and
        // "a&b" is left. The step past the ampersand keeps the result from being expanded a second
        // time.
        for (size_t at = 0; (at = value.find('&', at)) != std::string::npos; ++at) {
            if (value.compare(at, 5, "&#38;") != 0) {
                m_bPlain = false;
                return;
            }
            value.erase(at + 1, 4);
        }
    }

    xmlParserCtxtPtr m_pParser = nullptr;
    // Null except while Read is parsing.
    std::vector<Element>* m_pElements = nullptr;
    int m_nDepth = 0;
    // Turns false when a value or prefix turns up that only a tree gives correctly; Read then
    // reports failure.
    bool m_bPlain = true;
};

/// A package being read: its parts by name, parsed on demand.
class PptReader
{
public:
    // Borrows the archive handle: the creator closes it, and no part can be read afterwards. The
    // destructor touches just the parsed documents and the parser, so it may run after the archive
    // is closed.
    explicit PptReader(HZIP hZip)
        : m_hZip(hZip)
        , m_pParser(xmlNewParserCtxt())
    {}
    PptReader(const PptReader&) = delete;
    PptReader& operator=(const PptReader&) = delete;
    ~PptReader()
    {
        // The map may hold null for parts that could not be parsed, hence the test.
        for (auto& [name, pDocument] : m_documents)
            if (pDocument)
                xmlFreeDoc(pDocument);
        if (m_pParser)
            xmlFreeParserCtxt(m_pParser);
    }

    // Unpacks one part. The size the archive states is checked before memory is taken for it. An
    // empty part succeeds with empty bytes; if unpacking fails, `bytes` may already have its new
    // size, so callers that keep the string clear it.
    bool Part(const std::string& name, std::string& bytes)
    {
        int index = -1;
        ZIPENTRY entry{};
        if (name.empty() || FindZipItem(m_hZip, name.c_str(), true, &index, &entry) != ZR_OK
            || index < 0 || entry.unc_size < 0 || entry.unc_size > kPptMaxPart)
            return false;
        bytes.assign(static_cast<size_t>(entry.unc_size), '\0');
        return bytes.empty()
               || UnzipItem(m_hZip, index, bytes.data(), static_cast<unsigned>(bytes.size()))
                      == ZR_OK;
    }

    /// An XML part, the caller's to free; null when it is missing or no XML.
    xmlDocPtr Parse(const std::string& name)
    {
        std::string bytes;
        // An empty part can hold no XML and counts as missing.
        if (!m_pParser || !Part(name, bytes) || bytes.empty())
            return nullptr;
        return xmlCtxtReadMemory(
            m_pParser, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    }

    /// The root element of an XML part, kept until Forget; null when it is missing or no XML.
    xmlNodePtr Root(const std::string& name)
    {
        // A failed parse is kept as null too, so a missing or damaged part is not unpacked again
        // on each request. The nodes belong to the reader and live until Forget or its destructor.
        auto found = m_documents.find(name);
        if (found == m_documents.end())
            found = m_documents.emplace(name, Parse(name)).first;
        return found->second ? xmlDocGetRootElement(found->second) : nullptr;
    }

    /// Frees a part read for one slide once the slide is read: a long presentation's parts
    /// would otherwise all be held until the end. No node of it may be used after.
    void Forget(const std::string& name)
    {
        // Does nothing for a part that was not read. Asking Root for the part again parses it
        // anew.
        const auto found = m_documents.find(name);
        if (found == m_documents.end())
            return;
        if (found->second)
            xmlFreeDoc(found->second);
        m_documents.erase(found);
    }

    struct Relation
    {
        // "slide" or "notesSlide", for example: the text behind the last slash.
        std::string type; ///< the last part of the type's address
        // A package name without a leading slash, as Part expects it; for an external relationship
        // the address just as the file gives it.
        std::string target;
        bool external = false;
    };

    /// A part's relationships by id, targets resolved against the part's folder.
    std::map<std::string, Relation> Relations(const std::string& part);

private:
    HZIP m_hZip;
    /// One parser for every part: setting one up costs more than reading a slide's part.
    xmlParserCtxtPtr m_pParser;
    // Kept for the reader's whole life and reused, like m_pParser, for each relationships part.
    PptRelationsParser m_relationsParser;
    // Owns the parsed documents; null marks a part that was tried and failed.
    std::map<std::string, xmlDocPtr> m_documents;
};

// Compares the local name and leaves the namespace aside, so p:sp matches whatever prefix a file
// uses. Null and text nodes give false.
bool PptIs(xmlNodePtr pNode, const char* name)
{
    return pNode && pNode->type == XML_ELEMENT_NODE
           && xmlStrcmp(pNode->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Looks at direct children only. A null node gives null, so calls can be nested without testing
// each step; a missing element anywhere in the chain ends as null.
xmlNodePtr PptChild(xmlNodePtr pNode, const char* name)
{
    for (xmlNodePtr pChild = pNode ? pNode->children : nullptr; pChild; pChild = pChild->next)
        if (PptIs(pChild, name))
            return pChild;
    return nullptr;
}

/// The first element of that name at any depth below the node.
xmlNodePtr PptFind(xmlNodePtr pNode, const char* name, int depth = 0)
{
    // Bounds the recursion for deeply nested files; elements below that depth are not found.
    if (depth > 64)
        return nullptr;
    // Goes down into a child before moving on to its sibling, so the result is the first match in
    // document order.
    for (xmlNodePtr pChild = pNode ? pNode->children : nullptr; pChild; pChild = pChild->next) {
        if (PptIs(pChild, name))
            return pChild;
        if (xmlNodePtr pFound = PptFind(pChild, name, depth + 1))
            return pFound;
    }
    return nullptr;
}

/// An attribute by local name; `related` takes only one in a namespace (r:id), else only one
/// without (id).
std::string PptAttr(xmlNodePtr pNode, const char* name, bool related = false)
{
    // The namespace test is what separates the two ids of a slide entry: in <p:sldId id="256"
    // r:id="rId4"/> a plain call gives 256 and one with `related` gives rId4. A missing attribute
    // or a null node gives an empty string.
    for (xmlAttrPtr pAttr = pNode ? pNode->properties : nullptr; pAttr; pAttr = pAttr->next) {
        if (xmlStrcmp(pAttr->name, reinterpret_cast<const xmlChar*>(name)) != 0
            || (pAttr->ns != nullptr) != related)
            continue;
        // Nearly every value is one text node: read in place, with no copy to free.
        if (pAttr->children && !pAttr->children->next && pAttr->children->type == XML_TEXT_NODE)
            return pAttr->children->content
                       ? reinterpret_cast<const char*>(pAttr->children->content)
                       : std::string();
        // A value split into several nodes, as by an entity reference, is joined by the library
        // into a string of its own, which must be freed.
        xmlChar* pValue = xmlNodeListGetString(pAttr->doc, pAttr->children, 1);
        std::string value = pValue ? reinterpret_cast<const char*>(pValue) : "";
        xmlFree(pValue);
        return value;
    }
    return std::string();
}

// Reads leading digits and ignores what follows, so "12pt" gives 12; text without a number gives
// the fallback. The clamp to two thousand million either way keeps the result within 32 bits, so
// later casts to int are in range.
long PptNumber(const std::string& text, long fallback = 0)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        return fallback;
    return static_cast<long>(std::clamp<long long>(value, -2000000000LL, 2000000000LL));
}

// "9144000" gives 720; a missing attribute arrives as an empty string and gives 0.
float PptPoints(const std::string& emu)
{
    return static_cast<float>(PptNumber(emu) / kEmuPerPoint);
}

// Understands plain RGB values alone; a theme colour or a value that is not six characters long
// gives the fallback. "FFFFCC" becomes 0xCCFFFF: red moves to the low byte, green stays and blue
// goes up.
long PptColourOf(xmlNodePtr pFill, long fallback)
{
    xmlNodePtr pColour = PptChild(pFill, "srgbClr");
    const std::string value = PptAttr(pColour, "val");
    if (value.size() != 6)
        return fallback;
    const long rgb = std::strtol(value.c_str(), nullptr, 16);
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Keeps the slash, so a file name can be appended directly: "ppt/slides/slide1.xml" gives
// "ppt/slides/". A name without a folder gives an empty string.
std::string PptFolderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

/// A target relative to a folder, with "../" steps taken.
std::string PptResolve(const std::string& folder, const std::string& target)
{
    // A leading slash means the package's root, so the folder is not used; part names have no
    // leading slash, so it is cut off.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::vector<std::string> steps;
    // Folder and target are joined and walked step by step: "ppt/slides/" with
    // "../media/image1.png" becomes ppt, slides, then slides is taken back, then media and the
    // file, which gives "ppt/media/image1.png".
    std::string path = folder + target;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string step =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (step == "..") {
            // A ".." above the root is ignored, so the result stays a name within the package.
            if (!steps.empty())
                steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    std::string out;
    for (const std::string& step : steps)
        out += (out.empty() ? "" : "/") + step;
    return out;
}

// The relationships of "ppt/slides/slide1.xml" are in "ppt/slides/_rels/slide1.xml.rels". A part
// without such a file gives an empty map, which callers treat like an unknown id.
std::map<std::string, PptReader::Relation> PptReader::Relations(const std::string& part)
{
    std::map<std::string, Relation> relations;
    const std::string folder = PptFolderOf(part);
    const std::string name = part.substr(folder.size());
    const std::string relationsPart = folder + "_rels/" + name + ".rels";
    std::vector<PptRelationsParser::Element> elements;
    std::string bytes;
    // The quick parser comes first, and a tree is built if it cannot give an exact result. When
    // the part is missing both fail and the list stays empty.
    if (!Part(relationsPart, bytes) || !m_relationsParser.Read(bytes, elements)) {
        // Removes what the quick parser had gathered before it gave up, which would otherwise
        // appear twice.
        elements.clear();
        // Read apart from the parts Root keeps: what it holds is copied out.
        const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> pDocument(Parse(relationsPart),
                                                                     xmlFreeDoc);
        xmlNodePtr pRoot = pDocument ? xmlDocGetRootElement(pDocument.get()) : nullptr;
        for (xmlNodePtr pChild = pRoot ? pRoot->children : nullptr; pChild; pChild = pChild->next)
            if (PptIs(pChild, "Relationship"))
                elements.push_back({PptAttr(pChild, "Id"), PptAttr(pChild, "Type"),
                                    PptAttr(pChild, "Target"), PptAttr(pChild, "TargetMode")});
    }
    for (const auto& [id, type, target, mode] : elements) {
        Relation relation;
        // Without a slash rfind gives npos, and adding 1 makes that 0, so the whole text is kept.
        relation.type = type.substr(type.rfind('/') + 1);
        relation.external = mode == "External";
        // External targets are addresses or file paths and must not be resolved like package
        // names.
        relation.target = relation.external ? target : PptResolve(folder, target);
        // If an id occurs twice, the later entry replaces the earlier.
        relations[id] = relation;
    }
    return relations;
}

/// Reads the shapes of one slide (or master, or notes page).
struct PptShapeReader
{
    // The reader supplies embedded pictures and sounds by part name while shapes are read, so the
    // archive must still be open.
    PptReader& reader;
    // The relationships of the part being read. Ids such as rId2 mean something else in each part,
    // so a new PptShapeReader is needed for each.
    std::map<std::string, PptReader::Relation> relations;
    // Has to be filled before Tree is called, as Common looks each shape up while reading it.
    std::set<std::string> animated; // shape ids named by the slide's timing
    /// Slide jumps to resolve once every slide is read: the action and the target part.
    std::vector<std::pair<ClickAction*, std::string>>& jumps;
    // Jumps on text: the shape, the start of the span, and the target part and the span's length
    // joined by a newline. They wait until the positions and titles of the slides are known.
    std::vector<std::pair<std::shared_ptr<ShapeModel>, std::pair<long, std::string>>> textJumps;

    // Fills either `action` with an address or `jumpTarget` with the part of a slide, never both.
    // Both stay as they were when there is no link or its relationship is missing.
    void Click(xmlNodePtr pLink, ClickAction& action, std::string& jumpTarget)
    {
        if (!pLink)
            return;
        const auto found = relations.find(PptAttr(pLink, "id", true));
        const std::string verb = PptAttr(pLink, "action");
        // rfind from position 0 tests for the prefix alone, so text that follows the action's name
        // does not matter.
        if (verb.rfind(kPptSlideJump, 0) == 0) {
            if (found != relations.end())
                jumpTarget = found->second.target;
            return;
        }
        if (!verb.empty() || found == relations.end())
            return; // other actions (next slide, macros) have no address
        action.address = found->second.target;
    }

    // A missing type counts as body, the format's default for content. Titles and bodies set
    // vertically have numbers of their own, 5 and 6; an unknown type gives 100.
    int PlaceholderType(xmlNodePtr pPlaceholder)
    {
        const std::string type = PptAttr(pPlaceholder, "type");
        const bool vertical = PptAttr(pPlaceholder, "orient") == "vert";
        if (type == "title")
            return vertical ? 5 : 1;
        if (type == "ctrTitle")
            return 3;
        if (type.empty() || type == "body" || type == "obj")
            return vertical ? 6 : 2;
        // 101 marks the slide's picture on a notes page; ReadPresentationPackage looks for that
        // number to pair it with the notes text.
        const std::pair<const char*, int> kinds[] = {
            {"subTitle", 4}, {"chart", 8},    {"clipArt", 9}, {"media", 10}, {"dgm", 11},
            {"tbl", 12},     {"sldNum", 13},  {"hdr", 14},    {"ftr", 15},   {"dt", 16},
            {"pic", 18},     {"sldImg", 101}, {"body", 2}};
        for (const auto& [name, kind] : kinds)
            if (type == name)
                return kind;
        return 100;
    }

    // A shape without a frame of its own keeps position and size 0. Missing attributes also read
    // as 0.
    void Frame(xmlNodePtr pProperties, ShapeModel& shape)
    {
        xmlNodePtr pFrame = PptChild(pProperties, "xfrm");
        if (!pFrame)
            return;
        xmlNodePtr pOffset = PptChild(pFrame, "off");
        xmlNodePtr pExtent = PptChild(pFrame, "ext");
        shape.left = PptPoints(PptAttr(pOffset, "x"));
        shape.top = PptPoints(PptAttr(pOffset, "y"));
        shape.width = PptPoints(PptAttr(pExtent, "cx"));
        shape.height = PptPoints(PptAttr(pExtent, "cy"));
    }

    void Text(xmlNodePtr pBody, const ShapePtr& pShape)
    {
        ShapeModel& shape = *pShape;
        shape.hasText = true;
        xmlNodePtr pProperties = PptChild(pBody, "bodyPr");
        // Wrapping is on unless it is switched off by name, so a missing attribute or missing
        // bodyPr means wrapping.
        shape.wordWrap = PptAttr(pProperties, "wrap") != "none";
        shape.autoSize = PptChild(pProperties, "spAutoFit") ? 1 : 0;
        bool first = true;
        bool sized = false;
        for (xmlNodePtr pPara = pBody->children; pPara; pPara = pPara->next) {
            if (!PptIs(pPara, "p"))
                continue;
            // The mark goes between paragraphs, not after the last, so two paragraphs hold one
            // mark and ParagraphCount gives 2 again.
            if (!first)
                shape.body.text += u'\r';
            first = false;
            xmlNodePtr pParaProps = PptChild(pPara, "pPr");
            const std::string align = PptAttr(pParaProps, "algn");
            // The list is empty only during the first paragraph, as each one adds an entry below.
            // The shape's single alignment thus comes from its first paragraph.
            if (shape.body.bullets.empty())
                shape.alignment = align == "ctr" ? 2 : align == "r" ? 3 : 1;
            // -1 stays when the paragraph says nothing about bullets and leaves the choice to
            // bulletsByDefault.
            signed char bullet = -1;
            if (PptChild(pParaProps, "buNone"))
                bullet = 0;
            else if (PptChild(pParaProps, "buChar") || PptChild(pParaProps, "buAutoNum"))
                bullet = 1;
            // One entry per paragraph, empty ones included, so that an index in this list is also
            // the index ParagraphSpan takes.
            shape.body.bullets.push_back(bullet);
            for (xmlNodePtr pRun = pPara->children; pRun; pRun = pRun->next) {
                if (PptIs(pRun, "br")) {
                    shape.body.text += u'\v';
                    continue;
                }
                if (!PptIs(pRun, "r") && !PptIs(pRun, "fld"))
                    continue;
                xmlNodePtr pRunProps = PptChild(pRun, "rPr");
                // The model has one size per shape, and the first run that states a size sets it;
                // "1800" gives 18. The clamp keeps odd files within 1 to 400 points.
                if (!sized && !PptAttr(pRunProps, "sz").empty()) {
                    shape.fontSize =
                        static_cast<float>(PptNumber(PptAttr(pRunProps, "sz")) / 100.0);
                    shape.fontSize = std::clamp(shape.fontSize, 1.f, 400.f);
                    sized = true;
                }
                xmlNodePtr pText = PptChild(pRun, "t");
                xmlChar* pValue = pText ? xmlNodeGetContent(pText) : nullptr;
                std::u16string text =
                    Utf16FromUtf8(pValue ? reinterpret_cast<const char*>(pValue) : "");
                xmlFree(pValue);
                // "\r" separates paragraphs in the model, so a line break inside a run must not
                // remain one: it would add a paragraph that has no entry in bullets. Both kinds of
                // break become a vertical tab, as for a:br.
                std::replace(text.begin(), text.end(), u'\n', u'\v');
                std::replace(text.begin(), text.end(), u'\r', u'\v');
                // Taken before the run is appended and counted in UTF-16 units, as TextLink needs
                // it.
                const long start = static_cast<long>(shape.body.text.size());
                shape.body.text += text;
                ClickAction action;
                std::string jumpTarget;
                Click(PptChild(pRunProps, "hlinkClick"), action, jumpTarget);
                // An address can be attached at once. A jump is put aside with its target and
                // length, for example "ppt/slides/slide2.xml\n5" for five characters; runs without
                // text are left out since they have nothing to click.
                if (!action.Empty())
                    shape.body.SetLink(start, static_cast<long>(text.size()), action);
                else if (!jumpTarget.empty() && !text.empty())
                    textJumps.push_back(
                        {pShape, {start, jumpTarget + "\n" + std::to_string(text.size())}});
            }
        }
    }

    /// A drawn shape is a line or freeform by its geometry, as the object model tells them
    /// apart from autoshapes.
    static int ShapeTypeOfGeometry(xmlNodePtr pProperties)
    {
        // A custom outline gives 5, a line or a preset with "Connector" in its name, such as
        // straightConnector1, gives 9, and the rest, including a shape without geometry, gives 1.
        if (PptChild(pProperties, "custGeom"))
            return 5;
        const std::string preset = PptAttr(PptChild(pProperties, "prstGeom"), "prst");
        if (preset == "line" || preset.find("Connector") != std::string::npos)
            return 9;
        return 1;
    }

    // Reads what the different shape elements share: id, name, click action and animation.
    // `pNonVisual` is the element that holds cNvPr, whose name differs from one kind of shape to
    // the next.
    void Common(xmlNodePtr pNonVisual, const ShapePtr& pShape)
    {
        xmlNodePtr pCommon = PptChild(pNonVisual, "cNvPr");
        pShape->id = static_cast<int>(PptNumber(PptAttr(pCommon, "id")));
        pShape->name = PptAttr(pCommon, "name");
        std::string jumpTarget;
        Click(PptChild(pCommon, "hlinkClick"), pShape->click, jumpTarget);
        if (!jumpTarget.empty())
            jumps.emplace_back(&pShape->click, jumpTarget);
        // The timing names shapes by id as text, so the number is turned back into text to
        // compare.
        pShape->animate = animated.count(std::to_string(pShape->id)) > 0;
    }

    // Returns null for nodes that are no shape, such as text between elements or a group's own
    // properties, so the loops in Tree and in groups can pass it each child without sorting them
    // first.
    ShapePtr Read(xmlNodePtr pNode, int depth)
    {
        auto pShape = std::make_shared<ShapeModel>();
        if (PptIs(pNode, "sp")) {
            xmlNodePtr pNonVisual = PptChild(pNode, "nvSpPr");
            Common(pNonVisual, pShape);
            xmlNodePtr pPlaceholder = PptChild(PptChild(pNonVisual, "nvPr"), "ph");
            // The order of the tests matters: a placeholder is one whatever else it says, and a
            // comment is written as a text box as well, so its description must be tested before
            // txBox.
            if (pPlaceholder) {
                pShape->type = 14;
                pShape->placeholder = PlaceholderType(pPlaceholder);
                pShape->bulletsByDefault = pShape->placeholder == 2;
            } else if (PptAttr(PptChild(pNonVisual, "cNvPr"), "descr") == "Comment") {
                pShape->type = 4;
            } else if (PptAttr(PptChild(pNonVisual, "cNvSpPr"), "txBox") == "1") {
                pShape->type = 17;
            } else {
                pShape->type = ShapeTypeOfGeometry(PptChild(pNode, "spPr"));
            }
            xmlNodePtr pProperties = PptChild(pNode, "spPr");
            Frame(pProperties, *pShape);
            // Only a solid fill makes the shape filled; a theme colour, which PptColourOf does not
            // resolve, shows as white.
            if (xmlNodePtr pFill = PptChild(pProperties, "solidFill")) {
                pShape->fillVisible = true;
                pShape->fillRgb = PptColourOf(pFill, 0xFFFFFF);
            }
            xmlNodePtr pLine = PptChild(pProperties, "ln");
            // An ln element without noFill counts as a visible line even if it names no colour.
            pShape->lineVisible = pLine && !PptChild(pLine, "noFill");
            if (xmlNodePtr pBody = PptChild(pNode, "txBody"))
                Text(pBody, pShape);
            return pShape;
        }
        if (PptIs(pNode, "pic")) {
            xmlNodePtr pNonVisual = PptChild(pNode, "nvPicPr");
            Common(pNonVisual, pShape);
            Frame(PptChild(pNode, "spPr"), *pShape);
            xmlNodePtr pInfo = PptChild(pNonVisual, "nvPr");
            xmlNodePtr pBlip = PptChild(PptChild(pNode, "blipFill"), "blip");
            // Looks up a relationship through an r: attribute. A missing element, attribute or
            // entry gives an empty Relation, so its target can be read without a test.
            const auto relation = [this](xmlNodePtr pElement, const char* name) {
                const auto found = relations.find(PptAttr(pElement, name, true));
                return found == relations.end() ? PptReader::Relation() : found->second;
            };
            // Media shapes are pictures with a reference in nvPr. The type is set here, before the
            // image is looked at, so that the poster frame does not turn the shape into a picture.
            if (xmlNodePtr pVideo = PptChild(pInfo, "videoFile")) {
                pShape->type = 16;
                pShape->mediaType = 3;
                pShape->linkPath = relation(pVideo, "link").target;
            } else if (xmlNodePtr pAudio = PptChild(pInfo, "audioFile")) {
                pShape->type = 16;
                pShape->mediaType = 2;
                pShape->linkPath = relation(pAudio, "link").target;
            } else if (xmlNodePtr pWave = PptChild(pInfo, "wavAudioFile")) {
                pShape->type = 16;
                pShape->mediaType = 2;
                // An embedded sound is copied into the shape. One that lies outside the package is
                // kept as a path, like the linked kinds.
                const PptReader::Relation sound = relation(pWave, "embed");
                if (sound.external)
                    pShape->linkPath = sound.target;
                else if (!reader.Part(sound.target, pShape->sound))
                    pShape->sound.clear();
            }
            const PptReader::Relation image = relation(pBlip, "embed");
            if (!image.target.empty() && !image.external) {
                // A type of 0 means that no media reference was found above, so this is a plain
                // picture. For media the image is kept as the poster frame.
                if (pShape->type == 0)
                    pShape->type = 13;
                // Part may fail after it has resized the string, so a failed read is cleared and
                // not kept as zero bytes.
                if (!reader.Part(image.target, pShape->picture))
                    pShape->picture.clear();
                // The type comes from the file extension. "jpg" becomes "jpeg" because the writer
                // uses the type as extension and declares the content type for "jpeg".
                const std::string extension = image.target.substr(image.target.rfind('.') + 1);
                pShape->pictureType = extension == "jpg" ? "jpeg" : extension;
            } else if (pShape->type == 0) {
                // No image in the package: the picture is linked, and only the path to its file is
                // kept.
                pShape->type = 11;
                pShape->linkPath = relation(pBlip, "link").target;
            }
            return pShape;
        }
        if (PptIs(pNode, "grpSp")) {
            Common(PptChild(pNode, "nvGrpSpPr"), pShape);
            pShape->type = 6;
            xmlNodePtr pProperties = PptChild(pNode, "grpSpPr");
            Frame(pProperties, *pShape);
            xmlNodePtr pFrame = PptChild(pProperties, "xfrm");
            // Members are positioned in a coordinate space of the group's own, which chOff and
            // chExt describe.
            const float childLeft = PptPoints(PptAttr(PptChild(pFrame, "chOff"), "x"));
            const float childTop = PptPoints(PptAttr(PptChild(pFrame, "chOff"), "y"));
            const float childWidth = PptPoints(PptAttr(PptChild(pFrame, "chExt"), "cx"));
            const float childHeight = PptPoints(PptAttr(PptChild(pFrame, "chExt"), "cy"));
            // The ratio of the group's size to that space. With width 200 over 100 the factor is
            // 2: in a group at left 50 whose space starts at 10, a member at 30 comes to 50 + (30
            // - 10) * 2 = 90. A missing or zero extent gives a factor of 1 and no division by
            // zero.
            const float sx = childWidth > 0 ? pShape->width / childWidth : 1;
            const float sy = childHeight > 0 ? pShape->height / childHeight : 1;
            // At the limit the group is kept with its frame but without members.
            if (depth < kPptMaxDepth)
                for (xmlNodePtr pChild = pNode->children; pChild; pChild = pChild->next)
                    if (ShapePtr pMember = Read(pChild, depth + 1)) {
                        // Members are placed in the group's own frame.
                        pMember->left = pShape->left + (pMember->left - childLeft) * sx;
                        pMember->top = pShape->top + (pMember->top - childTop) * sy;
                        pMember->width *= sx;
                        pMember->height *= sy;
                        pShape->group.push_back(pMember);
                    }
            return pShape;
        }
        // Connectors are lines by definition, so their geometry is not looked at.
        if (PptIs(pNode, "cxnSp")) {
            Common(PptChild(pNode, "nvCxnSpPr"), pShape);
            pShape->type = 9;
            Frame(PptChild(pNode, "spPr"), *pShape);
            return pShape;
        }
        if (PptIs(pNode, "graphicFrame")) {
            Common(PptChild(pNode, "nvGraphicFramePr"), pShape);
            // Here xfrm is a direct child of the element, not inside an spPr as for the other
            // shapes.
            xmlNodePtr pFrame = PptChild(pNode, "xfrm");
            if (pFrame) {
                pShape->left = PptPoints(PptAttr(PptChild(pFrame, "off"), "x"));
                pShape->top = PptPoints(PptAttr(PptChild(pFrame, "off"), "y"));
                pShape->width = PptPoints(PptAttr(PptChild(pFrame, "ext"), "cx"));
                pShape->height = PptPoints(PptAttr(PptChild(pFrame, "ext"), "cy"));
            }
            // Tables, charts and diagrams share this element and differ in the uri of their
            // content; anything else becomes 7. The element lies a few levels down, hence the deep
            // search.
            const std::string uri = PptAttr(PptFind(pNode, "graphicData"), "uri");
            pShape->type = uri.find("table") != std::string::npos     ? 19
                           : uri.find("chart") != std::string::npos   ? 3
                           : uri.find("diagram") != std::string::npos ? 21
                                                                      : 7;
            return pShape;
        }
        // Holds one drawing in several versions. The Fallback is the plain version for programs
        // that lack the newer feature, and its first readable shape stands for the whole. The
        // depth limit applies here too, as these can be nested.
        if (PptIs(pNode, "AlternateContent") && depth < kPptMaxDepth) {
            xmlNodePtr pFallback = PptChild(pNode, "Fallback");
            for (xmlNodePtr pChild = pFallback ? pFallback->children : nullptr; pChild;
                 pChild = pChild->next)
                if (ShapePtr pFound = Read(pChild, depth + 1))
                    return pFound;
        }
        return nullptr;
    }

    // Reads the outermost shapes in file order, which is also the drawing order. A missing tree
    // adds nothing.
    void Tree(xmlNodePtr pTree, std::vector<ShapePtr>& shapes)
    {
        for (xmlNodePtr pChild = pTree ? pTree->children : nullptr; pChild; pChild = pChild->next)
            if (ShapePtr pShape = Read(pChild, 0))
                shapes.push_back(pShape);
    }
};

// Cuts folder and extension off: "Designs/Blue.pot" gives "Blue". Both kinds of slash are handled
// as the path may come from Windows. A name that begins with its only dot is kept whole, so it
// does not become empty.
std::string PptTemplateName(PptReader& reader)
{
    xmlNodePtr pTemplate = PptChild(reader.Root("docProps/app.xml"), "Template");
    xmlChar* pValue = pTemplate ? xmlNodeGetContent(pTemplate) : nullptr;
    std::string name = pValue ? reinterpret_cast<const char*>(pValue) : "";
    xmlFree(pValue);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
}

} // namespace

// Builds the model apart and moves it into `presentation` at the very end, so a failed read leaves
// the caller's model as it was. `data` must stay unchanged throughout the call, because the
// archive reads from it directly.
bool ReadPresentationPackage(const std::string& data, PresentationModel& presentation,
                             std::string& error)
{
    // Zip files begin with "PK"; this turns away other files, and an empty one, before the archive
    // code sees them.
    if (data.size() < 4 || data.compare(0, 2, "PK") != 0) {
        error = "The file is no presentation package.";
        return false;
    }
    // Read where it lies: the bytes outlive the archive, and a package runs to megabytes.
    HZIP hZip = OpenZipBorrowed(data.data(), static_cast<unsigned>(data.size()), nullptr);
    if (!hZip) {
        error = "The file is no presentation package.";
        return false;
    }
    PptReader reader(hZip);
    std::string main = "ppt/presentation.xml";
    for (const auto& [id, relation] : reader.Relations("_rels/.rels"))
        if (relation.type == "officeDocument" && !relation.external)
            main = relation.target;
    xmlNodePtr pRoot = reader.Root(main);
    // A missing part gives a null root, which fails this test as well. The archive must be closed
    // by hand on this way out too.
    if (!PptIs(pRoot, "presentation")) {
        CloseZip(hZip);
        error = "The package holds no presentation.";
        return false;
    }
    PresentationModel result;
    const auto relations = reader.Relations(main);
    std::vector<std::pair<ClickAction*, std::string>> jumps;
    // Connects the part names that jumps use with the slides read from them, and also shows which
    // parts have been read already.
    std::map<std::string, SlideModel*> slidesByPart;
    std::set<long> usedIds; // the slides' ids so far: a long presentation is no longer searched
    std::vector<std::pair<std::shared_ptr<ShapeModel>, std::pair<long, std::string>>> textJumps;

    // The master: its background and its own drawings.
    xmlNodePtr pMasterId = PptFind(PptChild(pRoot, "sldMasterIdLst"), "sldMasterId");
    const auto master = relations.find(PptAttr(pMasterId, "id", true));
    if (master != relations.end()) {
        xmlNodePtr pMaster = reader.Root(master->second.target);
        xmlNodePtr pData = PptChild(pMaster, "cSld");
        // The title master gets the same colour. Without a solid fill on the master both keep the
        // white they start with.
        if (xmlNodePtr pFill = PptChild(PptChild(PptChild(pData, "bg"), "bgPr"), "solidFill"))
            result.slideMaster.rgb = result.titleMaster.rgb = PptColourOf(pFill, 0xFFFFFF);
        PptShapeReader shapes{reader, reader.Relations(master->second.target), {}, jumps, {}};
        std::vector<ShapePtr> all;
        shapes.Tree(PptChild(pData, "spTree"), all);
        // Placeholders on a master are patterns for the slides and are not shown themselves, so
        // just the real drawings are kept.
        for (const ShapePtr& pShape : all)
            if (pShape->type != 14)
                result.masterShapes.push_back(pShape);
    }

    // Starts at the first sldId and goes through its siblings, so the slides come in the order of
    // the list and not by part name.
    for (xmlNodePtr pId = PptChild(PptChild(pRoot, "sldIdLst"), "sldId"); pId; pId = pId->next) {
        if (!PptIs(pId, "sldId"))
            continue;
        const auto found = relations.find(PptAttr(pId, "id", true));
        if (found == relations.end())
            continue;
        const std::string part = found->second.target;
        // A part is one slide: a damaged list naming it again adds none, so the slides are never
        // more than the package's parts, however many there are.
        if (slidesByPart.count(part))
            continue;
        xmlNodePtr pSlideRoot = reader.Root(part);
        // An entry whose part is missing or is no slide is skipped, and the others are still read.
        if (!PptIs(pSlideRoot, "sld"))
            continue;
        auto pSlide = std::make_shared<SlideModel>();
        // Ids below 256 and repeated ones are replaced by the next free id. That is above each id
        // given so far: for two entries with 256 the first keeps it, nextSlideId becomes 257, and
        // the second gets 257.
        pSlide->id = PptNumber(PptAttr(pId, "id"), result.nextSlideId);
        if (pSlide->id < 256 || usedIds.count(pSlide->id))
            pSlide->id = result.nextSlideId;
        usedIds.insert(pSlide->id);
        // Keeps nextSlideId above the highest id, here and for slides made later with NewSlide.
        result.nextSlideId = std::max(result.nextSlideId, pSlide->id + 1);
        xmlNodePtr pData = PptChild(pSlideRoot, "cSld");
        pSlide->name = PptAttr(pData, "name");
        if (pSlide->name.empty())
            pSlide->name = "Slide" + std::to_string(pSlide->id);
        pSlide->displayMasterShapes = PptAttr(pSlideRoot, "showMasterSp") != "0";
        const auto slideRelations = reader.Relations(part);
        PptShapeReader shapes{reader, slideRelations, {}, jumps, {}};
        // Must come before the shape tree is read, since Common looks into `animated`. Shapes can
        // be named at any level of the timing, so the whole of it is walked, down to 64 levels.
        if (xmlNodePtr pTiming = PptChild(pSlideRoot, "timing")) {
            std::function<void(xmlNodePtr, int)> walk = [&](xmlNodePtr pNode, int depth) {
                for (xmlNodePtr pChild = pNode->children; pChild && depth < 64;
                     pChild = pChild->next) {
                    if (PptIs(pChild, "spTgt"))
                        shapes.animated.insert(PptAttr(pChild, "spid"));
                    walk(pChild, depth + 1);
                }
            };
            walk(pTiming, 0);
        }
        shapes.Tree(PptChild(pData, "spTree"), pSlide->shapes);
        bool body = false;
        // The layout follows from the shapes, not from the layout part: 2 if the slide has a body
        // placeholder, else 11. These are the two layouts the writer can produce.
        for (const ShapePtr& pShape : pSlide->shapes)
            body = body || (pShape->type == 14 && pShape->placeholder == 2);
        pSlide->layout = body ? 2 : 11;
        // Handed on now because the shape reader ends with this slide, while jumps is shared and
        // needs no such step.
        for (auto& item : shapes.textJumps)
            textJumps.push_back(item);
        // The notes page: the slide's picture and the notes text.
        for (const auto& [id, relation] : slideRelations) {
            if (relation.type != "notesSlide")
                continue;
            xmlNodePtr pNotes = reader.Root(relation.target);
            PptShapeReader notes{reader, reader.Relations(relation.target), {}, jumps, {}};
            std::vector<ShapePtr> all;
            notes.Tree(PptChild(PptChild(pNotes, "cSld"), "spTree"), all);
            ShapePtr pImage, pText;
            for (const ShapePtr& pShape : all) {
                // The first of each kind is taken, should a page have more.
                if (pShape->placeholder == 101 && !pImage)
                    pImage = pShape;
                else if (pShape->placeholder == 2 && !pText)
                    pText = pShape;
            }
            // The model expects exactly two shapes, the picture first and then the text, so a page
            // that lacks one of them is not used.
            if (pImage && pText) {
                pSlide->notes = {pImage, pText};
                // Reading a body placeholder switched bullets on, but notes have none by default,
                // as in NewSlide.
                pText->bulletsByDefault = false;
            }
            // Only a notes page: a damaged list may name the presentation or its master here.
            if (PptIs(pNotes, "notes"))
                reader.Forget(relation.target);
        }
        // Without a usable notes page the slide gets an empty one. It is made in a scratch model
        // so that the real nextSlideId does not move on.
        if (pSlide->notes.size() != 2) {
            PresentationModel scratch;
            pSlide->notes = scratch.NewSlide(11)->notes;
        }
        slidesByPart[part] = pSlide.get();
        result.slides.push_back(pSlide);
        // The last use of this slide's nodes is behind us; pSlideRoot, pData and the nodes below
        // them are invalid from here on.
        reader.Forget(part);
    }
    // Read while the archive is still open, since docProps/app.xml is unpacked on this first
    // request.
    result.templateName = PptTemplateName(reader);
    CloseZip(hZip);

    // Can run only now: a sub-address holds position and title, and a jump may go to a slide
    // further on. A target that was not read as a slide gives an empty string.
    const auto subAddress = [&](const std::string& part) {
        const auto found = slidesByPart.find(part);
        return found == slidesByPart.end() ? std::string() : result.SubAddressOf(*found->second);
    };
    for (auto& [pAction, part] : jumps)
        pAction->subAddress = subAddress(part);
    for (auto& [pShape, jump] : textJumps) {
        // The length stands behind the last newline, so the search runs from the end:
        // "ppt/slides/slide2.xml\n5" gives the part and 5.
        const size_t newline = jump.second.rfind('\n');
        ClickAction action;
        action.subAddress = subAddress(jump.second.substr(0, newline));
        // A jump without a slide is left out, because SetLink with an empty action would clear
        // links already on that span.
        if (!action.subAddress.empty())
            pShape->body.SetLink(jump.first, PptNumber(jump.second.substr(newline + 1)), action);
    }
    presentation = std::move(result);
    return true;
}

// Loads the file and hands it to ReadPresentationPackage. An empty or unmeasurable file leaves
// `data` empty, which is reported there as no presentation package.
bool ReadPresentationFile(const std::string& path, PresentationModel& presentation,
                          std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "The file cannot be opened.";
        return false;
    }
    // Read whole at its known size: a character at a time is dear for a package of megabytes.
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which the test for a positive size below catches before the value
    // is used as a length.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string data;
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        in.read(data.data(), size);
        // Cuts the string to what was really read, in case the file became shorter in between;
        // otherwise zero bytes would trail the data.
        data.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    }
    return ReadPresentationPackage(data, presentation, error);
}

} // namespace platform::office::ppt
