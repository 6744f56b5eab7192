// Map objects written as HTML: links, pictures, Flash movies and text styles.

#include "web/HtmlObjectExport.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "document/MindMapCreator.h"
#include "web/HtmlExport.h"
#include "web/ImageExport.h"

#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compares what CHtmlObjectExport writes for links, pictures, Flash movies, videos and text styles
// with literal expected text. A test builds a map object in m_table or a file under m_dir, passes
// it on together with m_export, and checks the returned markup, size or name. m_export is the
// state the calls share: it holds the preview switch and the list of files to copy, so earlier
// calls in a test show in later checks. SetUp starts the application object and GDI+ before the
// test body, and TearDown ends them in reverse order.
class HtmlObjectExportTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->WriteProfileString("Options", "TempDirectory", (m_dir / "temp").string().c_str());
        // GDI+ has to run before the first Gdiplus object is built, and the token is kept because
        // the shutdown needs it.
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    void TearDown() override
    {
        // GDI+ objects must be gone by now. The Bitmap of the picture test is a local of the test
        // body and is destroyed earlier; one held as a fixture member would outlive this call.
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        ProfileTest::TearDown();
    }
    CUrlLink* Url(const char* url, bool bNewWindow)
    {
        auto* pLink = m_table.CreateTypedObject<CUrlLink>("CUrlLink", ID_NULL_OBJECT);
        pLink->UpdateProperty(PROP_URL, url);
        pLink->SetOpenInNewWindow(bNewWindow);
        return pLink;
    }
    /// An SWF header: the signature, version and length, then the frame rectangle of 16-bit
    /// fields; "CWS" carries the rest as a zlib stream of one stored block.
    static std::vector<BYTE> Swf(const char* signature, int width, int height)
    {
        // The rectangle takes 5 + 4 x 16 = 69 bits. Its fields come as left, right, top, bottom,
        // so width and height stand second and fourth.
        std::vector<bool> bits = {true, false, false, false, false}; // 16 bits a field
        // The highest bit of a field goes first. The format reads the fields as signed, so a size
        // has to stay below 32768; the largest one used here is 11000.
        for (const int value : {0, width, 0, height})
            for (int i = 15; i >= 0; --i)
                bits.push_back(((value >> i) & 1) != 0);
        // 69 bits round up to 9 bytes, which makes the body 13 bytes long.
        std::vector<BYTE> body((bits.size() + 7) / 8 + 4, 0); // and frame rate and count
        // Bits fill a byte from the top: bit 9 falls in byte 1 under the mask 0x80 >> 1 = 0x40.
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i])
                body[i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
        std::vector<BYTE> file(signature, signature + 3);
        file.insert(file.end(), {6, 0, 0, 0, 0});
        if (signature[0] != 'C') {
            file.insert(file.end(), body.begin(), body.end());
            return file;
        }
        // A stored block gives its length and the complement of it, both low byte first: 13
        // becomes 0D 00 F2 FF.
        const auto nLength = static_cast<uint16_t>(body.size());
        file.insert(file.end(),
                    {0x78, 0x01, 0x01, static_cast<BYTE>(nLength), static_cast<BYTE>(nLength >> 8),
                     static_cast<BYTE>(~nLength), static_cast<BYTE>(~nLength >> 8)});
        file.insert(file.end(), body.begin(), body.end());
        // Adler-32 of the uncompressed body ends a zlib stream, high byte first. An inflater that
        // verifies it rejects the data when the sum is wrong.
        uint32_t a = 1;
        uint32_t b = 0;
        for (const BYTE c : body) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        const uint32_t adler = (b << 16) | a;
        for (const int shift : {24, 16, 8, 0})
            file.push_back(static_cast<BYTE>(adler >> shift));
        return file;
    }
    std::string Write(const char* name, const std::vector<BYTE>& bytes)
    {
        const fs::path path = m_dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can open the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::unique_ptr<CMindMapApp> m_app;
    ULONG_PTR m_token = 0;
    // Declared before m_table, which is built with its address; members are destroyed in reverse
    // order, so the creator outlives the table.
    CMindMapCreator m_creator;
    CPOM m_table{&m_creator};
    CHtmlExport m_export;
};

// Addresses with a scheme and mail links are written as they are and copy nothing; a file
// link's target is copied into the site.
TEST_F(HtmlObjectExportTest, LinksLeadWhereTheyPoint)
{
    const struct
    {
        const char* url;
        bool bNewWindow;
        const char* anchor;
    } urls[] = {
        {"http://example.org/a", true,
         "<a  target=\"_new\"  href=\"http://example.org/a\">Site</a>"},
        {"https://example.org/b", false,
         "<a  target=\"_self\"  href=\"https://example.org/b\">Site</a>"},
        {"ftp://example.org/c", true, "<a  target=\"_new\"  href=\"ftp://example.org/c\">Site</a>"},
    };
    for (const auto& u : urls) {
        const CHtmlLinkDescriptor link =
            CHtmlObjectExport::GetLinkDescriptor(m_export, Url(u.url, u.bNewWindow), "Site");
        EXPECT_EQ(link.kind, "CUrlLink");
        EXPECT_EQ(CHtmlObjectExport::GetAnchorHtml(link, m_export), u.anchor) << u.url;
    }
    auto* pMail = m_table.CreateTypedObject<CMailLink>("CMailLink", ID_NULL_OBJECT);
    pMail->UpdateProperty(PROP_EMAIL_ADDRESS, "ann@example.org");
    const CHtmlLinkDescriptor mail = CHtmlObjectExport::GetLinkDescriptor(m_export, pMail, "Ann");
    EXPECT_EQ(mail.href, "mailto:ann@example.org");
    EXPECT_EQ(CHtmlObjectExport::GetAnchorHtml(mail, m_export),
              "<a  target=\"_self\"  href=\"mailto:ann@example.org\">Ann</a>");
    EXPECT_TRUE(m_export.GetExportFiles().empty()) << "an address was registered as a file";

    // Map text shows as text.
    CHtmlLinkDescriptor named;
    // Only the text is set, so the anchor falls back to # as its address and _self as its target.
    named.text = "<b>x</b> & \"y\"";
    EXPECT_EQ(CHtmlObjectExport::GetAnchorHtml(named, m_export),
              "<a  target=\"_self\"  href=\"#\">&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;</a>");

    // In a preview no link works, and says so.
    m_export.SetPreview(true);
    // The link asks for a new window, yet the preview anchor has the target _self. The
    // descriptor's href holds script, which GetAnchorHtml writes as onclick with # as the address.
    // The \n stays an escape of two characters, because a real line break would end the script
    // string.
    const CHtmlLinkDescriptor preview =
        CHtmlObjectExport::GetLinkDescriptor(m_export, Url("http://example.org", true), "Site");
    EXPECT_EQ(preview.kind, "PREVIEW");
    EXPECT_EQ(preview.href, "alert('Sorry.\\nLinks do not work in preview.')");
    EXPECT_EQ(CHtmlObjectExport::GetAnchorHtml(preview, m_export),
              "<a  target=\"_self\" onclick=\"alert('Sorry.\\nLinks do not work in preview.')\" "
              "href=\"#\">Site</a>");
}

// A picture shrinks to the cell width in proportion and is not enlarged: 800 x 600 becomes 400 x
// 300 in a cell of 400 and stays as it is in one of 1000.
TEST_F(HtmlObjectExportTest, PicturesFitTheirCell)
{
    Gdiplus::Bitmap picture(800, 600, Gdiplus::PixelFormat32bppARGB);
    const CString path = (m_dir / "Photo.png").string().c_str();
    ASSERT_TRUE(CImageExport::SaveImage(picture, path, u"image/png", 100));
    CHtmlLinkDescriptor none;
    EXPECT_EQ(CHtmlObjectExport::GetImageHtml(path, "A \"big\" <one>", none, m_export, 400),
              "<img style=\"\" onclick=\"\" border=\"0\" alt=\"A &quot;big&quot; &lt;one&gt;\" "
              "src=\"img/Photo_clrFFFFFFFF.png\" width=\"400\" height=\"300\">");
    // An empty path gives no markup at all, not a picture without a source.
    EXPECT_EQ(CHtmlObjectExport::GetImageHtml("", "x", none, m_export, 400), "");
    // Filled in by hand as a web link for a new window, which gives the picture a hand cursor and
    // a click handler of its own.
    CHtmlLinkDescriptor web;
    web.kind = "CUrlLink";
    web.href = web.target = "https://example.org";
    web.bNewWindow = true;
    const CString linked = CHtmlObjectExport::GetImageHtml(path, "", web, m_export, 1000);
    EXPECT_NE(
        linked.Find("style=\" cursor: hand; \" onclick=\"window.open('https://example.org')\""), -1)
        << linked;
    EXPECT_NE(linked.Find("width=\"800\" height=\"600\""), -1) << linked;
}

// GetFlashSize answers in twips, 20 to a pixel, and GetFlashHtml writes pixels: 11000 x 8000 twips
// become 550 x 400. A file without a readable header answers 100 x 100.
TEST_F(HtmlObjectExportTest, FlashMoviesAreSizedFromTheirHeader)
{
    const struct
    {
        const char* name;
        std::vector<BYTE> bytes;
        CSize twips;
    } movies[] = {
        {"plain.swf", Swf("FWS", 11000, 8000), CSize(11000, 8000)},
        {"packed.swf", Swf("CWS", 6000, 4000), CSize(6000, 4000)},
        {"short.swf", {'F', 'W', 'S', 6, 0}, CSize(100, 100)},
        {"other.swf", std::vector<BYTE>(40, 'x'), CSize(100, 100)},
        {"missing.swf", {}, CSize(100, 100)},
        // Fields of 31 bits, whose differences overflowed on the way.
        {"wide.swf",
         {'F', 'W', 'S', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0,    0,    0,
          0,   0,   0,   0,    0,    0x80, 0,    0x55, 0xF0, 0,    0x80, 0x01, 0x24},
         CSize(248512512, 735969535)},
    };
    for (const auto& m : movies) {
        // Empty bytes mean that no file is written, as for missing.swf. In contrast, short.swf
        // exists but stops after 5 of the 8 header bytes.
        const std::string path =
            m.bytes.empty() ? (m_dir / m.name).string() : Write(m.name, m.bytes);
        EXPECT_EQ(CHtmlObjectExport::GetFlashSize(path.c_str()), m.twips) << m.name;
    }
    // Needs plain.swf, which the loop above wrote. A cell of 600 leaves 550 x 400 alone; the cell
    // of 275 below halves both sides.
    EXPECT_EQ(
        CHtmlObjectExport::GetFlashHtml((m_dir / "plain.swf").string().c_str(), m_export, 600),
        "<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\"><!--\n"
        "EmbedFlashObject(\"plain.swf\", \"550\", \"400\");\n--></SCRIPT>\n");
    const CString narrow =
        CHtmlObjectExport::GetFlashHtml((m_dir / "plain.swf").string().c_str(), m_export, 275);
    EXPECT_NE(narrow.Find("\"275\", \"200\""), -1) << narrow;
}

// The height written is the scaled picture height plus 45: the 40 x 30 clip gives 30 + 45 = 75 in
// a cell of 600, and 15 + 45 = 60 in a cell of 20.
TEST_F(HtmlObjectExportTest, VideosAreSizedByTheFilterGraphWithRoomForTheControls)
{
    const std::string clip = (m_dir / "clip.avi").string();
    fs::copy_file(std::string(NODARA_TEST_DATA) + "/web/clip.avi", clip);
    const std::string text = Write("notes.avi", std::vector<BYTE>(64, 'x'));
    EXPECT_EQ(CHtmlObjectExport::GetVideoSize(clip.c_str()), CSize(40, 30));
    // A file that is a video by its extension only is answered like a missing one, with -1 for
    // both sides.
    for (const std::string& path : {text, (m_dir / "missing.avi").string()})
        EXPECT_EQ(CHtmlObjectExport::GetVideoSize(path.c_str()), CSize(-1, -1)) << path;

    auto* pVideo = m_table.CreateTypedObject<CVideoObjectRes>("CVideoObjectRes", ID_NULL_OBJECT);
    pVideo->SetPath(clip.c_str());
    const std::pair<int, const char*> cells[] = {
        {600, "EmbedVideoObject(\"clip.avi\", 40, 75);\n"},
        {20, "EmbedVideoObject(\"clip.avi\", 20, 60);\n"},
    };
    for (const auto& [nWidth, call] : cells)
        EXPECT_EQ(CHtmlObjectExport::GetVideoHtml(pVideo, m_export, nWidth),
                  CString("<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\"><!--\n") + call
                      + "--></SCRIPT>\n")
            << nWidth;
    // The clip was written for two cells, but one source makes one entry.
    EXPECT_EQ(m_export.GetExportFiles().size(), 1u) << "copied once";
    // A video that cannot be read is written with the failure size.
    auto* pBroken = m_table.CreateTypedObject<CVideoObjectRes>("CVideoObjectRes", ID_NULL_OBJECT);
    // The failure size still gets the room for the controls, so the height becomes -1 + 45 = 44
    // while the width stays -1.
    pBroken->SetPath(text.c_str());
    EXPECT_NE(CHtmlObjectExport::GetVideoHtml(pBroken, m_export, 600)
                  .Find("EmbedVideoObject(\"notes.avi\", -1, 44);"),
              -1);
    auto* pSound = m_table.CreateTypedObject<CSoundObjectRes>("CSoundObjectRes", ID_NULL_OBJECT);
    EXPECT_EQ(CHtmlObjectExport::GetVideoHtml(pSound, m_export, 600), "");
    EXPECT_EQ(CHtmlObjectExport::GetVideoHtml(nullptr, m_export, 600), "");
}

// GetObjectName returns the name and fills the tip through its last parameter: the path for the
// picture and the movie, the text for the two text objects, nothing for the button. Neither media
// file is written here, so the names do not depend on the files.
TEST_F(HtmlObjectExportTest, ObjectsAreNamedForThePlacementDialogs)
{
    const std::string picture = (m_dir / "Photo.png").string();
    auto* pImage = m_table.CreateTypedObject<CImageObjectRes>("CImageObjectRes", ID_NULL_OBJECT);
    pImage->SetPath(picture.c_str());
    auto* pFlash = m_table.CreateTypedObject<CFlashObjectRes>("CFlashObjectRes", ID_NULL_OBJECT);
    pFlash->SetPath((m_dir / "intro.swf").string().c_str());
    auto* pButton = m_table.CreateTypedObject<CButtonObjectRes>("CButtonObjectRes", ID_NULL_OBJECT);
    pButton->SetText("Next");
    auto* pNote = m_table.CreateTypedObject<CTextNote>("CTextNote", ID_NULL_OBJECT);
    pNote->SetText("Remember the milk");
    auto* pRich =
        m_table.CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes", ID_NULL_OBJECT);
    pRich->SetText("Minutes");
    // The accented letter is a Unicode escape, followed by ? for readers that do not know the
    // escape. The tip has to be plain UTF-8 with the formatting gone.
    pRich->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\u233? "
                           "\\b bold\\b0\\par\n}");
    const struct
    {
        CDisplayableObject* pObject;
        CString name;
        CString tip;
    } cases[] = {
        {pImage, pImage->GetEvaluatedName(), picture.c_str()},
        {pFlash, "intro.swf", (m_dir / "intro.swf").string().c_str()},
        {pButton, pButton->GetEvaluatedName(), ""},
        {pNote, pNote->GetEvaluatedName(), "Remember the milk"},
        {pRich, "Minutes", "Caf\xC3\xA9 bold"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so an empty tip, as for the button and for null, proves that the call
        // overwrites the parameter.
        CString tip = "stale";
        EXPECT_EQ(CHtmlObjectExport::GetObjectName(c.pObject, m_export, tip), c.name);
        CString expectedTip = c.tip;
        // The closing paragraph mark of the rich text may leave line ends that the expected tip
        // lacks.
        tip.TrimRight("\r\n");
        EXPECT_EQ(tip, expectedTip);
    }
    // The loop takes the expected picture name from GetEvaluatedName itself, so an empty name on
    // both sides would pass there.
    EXPECT_FALSE(pImage->GetEvaluatedName().IsEmpty());
}

// A plain TEST is enough, as these functions need neither the application object nor GDI+.
TEST(HtmlObjectStyleTest, StyleBitsAndColours)
{
    const struct
    {
        // The values are not independent bits: 7 gives bold, italic and underline, 1 gives bold
        // alone, and 8, which shares no bit with 7, still gives italic and underline.
        DWORD nBits;
        const char* css;
    } styles[] = {
        {7, "color: #102030;\ntext-decoration: underline;\nfont-style: italic;\n"
            "font-weight: bold;\n"},
        {8, "color: #102030;\ntext-decoration: underline;\nfont-style: italic;\n"
            "font-weight: normal;\n"},
        {1, "color: #102030;\ntext-decoration: none;\nfont-style: normal;\n"
            "font-weight: bold;\n"},
        {0, "color: #102030;\ntext-decoration: none;\nfont-style: normal;\n"
            "font-weight: normal;\n"},
    };
    for (const auto& s : styles)
        EXPECT_EQ(CHtmlObjectExport::GetTextStyleCss(s.nBits, 0xFF102030), s.css) << s.nBits;
    // A COLORREF keeps red in its lowest byte, so RGB(1, 2, 3) is 0x030201 and the bytes are
    // written in turned order, padded to two digits. The ARGB value above is read straight,
    // without its alpha.
    EXPECT_EQ(CHtmlObjectExport::ColorToHtml(RGB(255, 0, 0)), "#ff0000");
    EXPECT_EQ(CHtmlObjectExport::ColorToHtml(RGB(1, 2, 3)), "#010203");
    for (const char* scheme : {"mailto:a@b", "https://x", "ftp://y", "news:z"})
        EXPECT_TRUE(CHtmlObjectExport::HasUrlScheme(scheme)) << scheme;
    // One letter before the colon is a drive and not a scheme, and a colon with nothing before it
    // does not count either.
    for (const char* file : {"C:\\pics\\a.png", "/home/a.png", "notes.txt", ":x"})
        EXPECT_FALSE(CHtmlObjectExport::HasUrlScheme(file)) << file;
}

} // namespace
