// The video browser: its texts and the video's place in the pane, and the dialog previewing a
// small video with its size, length and sound.

#include "editing/VideoBrowser.h"

#include "../states/MapViewFixture.h"
#include "res/EditingRes.h"

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(VideoBrowserTexts, FileSizesAndLengths)
{
    // Both the limit and the rounding are pinned here: 1024 still counts as bytes, 1025 is the
    // first shown in k, and the division drops the remainder, so 10 * 1024 + 1023 = 11263 gives
    // "10 k" rather than "11 k".
    const struct
    {
        long long bytes;
        const char* text;
    } sizes[] = {{0, "0 bytes"}, {1024, "1024 bytes"}, {1025, "1 k"}, {10 * 1024 + 1023, "10 k"}};
    for (const auto& c : sizes)
        EXPECT_STREQ(CVideoBrowser::FormatFileSize(c.bytes), c.text) << c.bytes;
    // Fractions are cut off, not rounded: 0.9999 s is 999.9 ms and reads "999 ms", so it never
    // turns into "1000 ms". Short lengths in seconds keep one decimal (2.54 gives "2.5 s"), long
    // ones none (75.9 gives "75 s").
    const struct
    {
        double seconds;
        const char* text;
    } lengths[] = {
        {0.5, "500 ms"}, {0.9999, "999 ms"}, {2.54, "2.5 s"}, {75, "75 s"}, {75.9, "75 s"}};
    for (const auto& c : lengths)
        EXPECT_STREQ(CVideoBrowser::FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(VideoBrowserTexts, TheVideoFitsThePaneAtItsAspectCentred)
{
    // In the tall pane the width limits: 100 * 480 / 640 = 75 high, top (200 - 75) / 2 = 62,
    // bottom 137. In the wide one the height limits: 100 * 640 / 480 = 133 wide, left (300 - 133)
    // / 2 = 83, right 216. A 32 x 24 video is enlarged five times to fill 160 x 120, and a zero
    // size or an empty pane gives the pane back without a division by zero.
    const struct
    {
        CRect pane;
        long width, height;
        CRect place;
    } cases[] = {
        {CRect(0, 0, 100, 200), 640, 480, CRect(0, 62, 100, 137)}, // 4:3 in a tall pane
        {CRect(0, 0, 300, 100), 640, 480, CRect(83, 0, 216, 100)}, // in a wide one
        {CRect(0, 0, 160, 120), 32, 24, CRect(0, 0, 160, 120)},
        {CRect(0, 0, 100, 200), 0, 480, CRect(0, 0, 100, 200)}, // no size: the whole pane
        {CRect(0, 0, 0, 200), 640, 480, CRect(0, 0, 0, 200)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVideoBrowser::FitVideo(c.pane, c.width, c.height), c.place)
            << c.width << "x" << c.height;
}

using Bytes = std::vector<unsigned char>;

// Appends the low bytes of the value, least significant first, as RIFF wants its numbers: 24 in
// two bytes becomes 18 00 in hex.
void VideoBrowserPut(Bytes& out, std::uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Exactly four characters are read from the id, so it needs no terminator but must not be shorter.
// The size field leaves out the eight header bytes.
Bytes VideoBrowserChunk(const char* id, const Bytes& body)
{
    Bytes out(id, id + 4);
    VideoBrowserPut(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets; the padding byte is not counted in the size, so a body of
    // 3 bytes says 3 and takes 8 + 3 + 1 = 12.
    if (body.size() & 1)
        out.push_back(0);
    return out;
}

// The list's kind is part of the body, so the size written is that of the content plus four.
Bytes VideoBrowserList(const char* kind, const Bytes& content)
{
    Bytes body(kind, kind + 4);
    body.insert(body.end(), content.begin(), content.end());
    return VideoBrowserChunk("LIST", body);
}

/// An uncompressed AVI of 48 × 36 at 10 frames a second, 5 frames, with 8000 Hz 16-bit mono PCM.
Bytes VideoBrowserClip()
{
    // Five frames at ten a second last half a second, and the sound below is made to the same
    // length. A row takes 48 * 3 = 144 bytes, already a multiple of four, so a frame needs no row
    // padding: 144 * 36 = 5184 bytes.
    const std::uint32_t w = 48, h = 36, frames = 5, rate = 8000;
    const std::uint32_t frameBytes = w * 3 * h;
    Bytes avih;
    // The main header is 14 values of four bytes, 56 in all. It opens with the microseconds per
    // frame, 100000 for ten frames a second, and the 2 counts the streams.
    for (std::uint32_t v : {100000u, 0u, 0u, 0x10u, frames, 0u, 2u, 0u, w, h, 0u, 0u, 0u, 0u})
        VideoBrowserPut(avih, v);
    // Builds a stream header of 56 bytes: two four-character codes and twelve numbers. The scale
    // is fixed at 1, so r is directly the units per second and length counts those units, frames
    // for video and samples for sound.
    auto strh = [](const char* type, const char* handler, std::uint32_t r, std::uint32_t length,
                   std::uint32_t sample) {
        Bytes b(type, type + 4);
        b.insert(b.end(), handler, handler + 4);
        for (std::uint32_t v : {0u, 0u, 0u, 1u, r, 0u, length, 0u, 0xFFFFFFFFu, sample, 0u, 0u})
            VideoBrowserPut(b, v);
        return VideoBrowserChunk("strh", b);
    };
    // The bitmap header gives its own size, the picture's size, one plane, 24 bits and no
    // compression. The fields after the image size stay zero, filled in by the resize to 40 bytes.
    Bytes bih;
    for (std::uint32_t v : {40u, w, h})
        VideoBrowserPut(bih, v);
    VideoBrowserPut(bih, 1, 2);
    VideoBrowserPut(bih, 24, 2);
    VideoBrowserPut(bih, 0);
    VideoBrowserPut(bih, frameBytes);
    bih.resize(40, 0);
    // PCM format: one channel, 8000 samples a second, 16000 bytes a second, 2 bytes a sample, 16
    // bits. The byte rate and block size must agree with the rate and bits.
    Bytes wave;
    VideoBrowserPut(wave, 1, 2);
    VideoBrowserPut(wave, 1, 2);
    VideoBrowserPut(wave, rate);
    VideoBrowserPut(wave, rate * 2);
    VideoBrowserPut(wave, 2, 2);
    VideoBrowserPut(wave, 16, 2);
    Bytes video = strh("vids", "DIB ", 10, frames, 0);
    const Bytes vf = VideoBrowserChunk("strf", bih);
    video.insert(video.end(), vf.begin(), vf.end());
    // The length is 8000 * 5 / 10 = 4000 samples, half a second like the video.
    Bytes sound = strh("auds", "\0\0\0\0", rate, rate * frames / 10, 2);
    const Bytes sf = VideoBrowserChunk("strf", wave);
    sound.insert(sound.end(), sf.begin(), sf.end());
    Bytes hdrl = VideoBrowserChunk("avih", avih);
    // The order of the streams matters: the first is number 00 and the second 01 in the data
    // chunks' ids.
    for (const Bytes& s : {VideoBrowserList("strl", video), VideoBrowserList("strl", sound)})
        hdrl.insert(hdrl.end(), s.begin(), s.end());
    Bytes movi;
    // Each frame is followed by its tenth of a second of silence, 800 samples or 1600 bytes, so
    // picture and sound stay interleaved.
    for (std::uint32_t i = 0; i < frames; ++i)
        for (const Bytes& c : {VideoBrowserChunk("00db", Bytes(frameBytes, 0x50)),
                               VideoBrowserChunk("01wb", Bytes(rate / 10 * 2, 0))})
            movi.insert(movi.end(), c.begin(), c.end());
    Bytes body{'A', 'V', 'I', ' '};
    for (const Bytes& l : {VideoBrowserList("hdrl", hdrl), VideoBrowserList("movi", movi)})
        body.insert(body.end(), l.begin(), l.end());
    return VideoBrowserChunk("RIFF", body);
}

class VideoBrowserTest : public ::testing::Test
{
protected:
    VideoBrowserTest()
    {
        // The dialogs' resources are taken from the test program itself; the earlier handle is put
        // back by the destructor for the tests that follow.
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        std::filesystem::create_directories(m_dir);
    }
    ~VideoBrowserTest() override
    {
        AfxSetResourceHandle(m_hPrevious);
        std::filesystem::remove_all(m_dir);
    }

    std::string Write(const char* name, const Bytes& data) const
    {
        const std::string path = (m_dir / name).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. The folder must exist already.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
        return path;
    }

    HINSTANCE m_hPrevious;
    // The process id keeps test programs running at the same time out of each other's folder.
    std::filesystem::path m_dir = std::filesystem::temp_directory_path()
                                  / ("nodara-video-" + std::to_string(::GetCurrentProcessId()));
};

TEST_F(VideoBrowserTest, BrowseForVideoGivesTheChosenPathOnlyOnOk)
{
    const std::string clip = Write("clip.avi", VideoBrowserClip());
    CString path = "unchanged";
    // Answering false plays the user's Cancel, which must leave the caller's path alone.
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer&) {
            // The program's own filter when the caller gives none.
            EXPECT_EQ(request.filters.front().second, "*.avi;*.mpg;*.mpeg;*.wmv;*.mov");
            return false;
        });
    EXPECT_EQ(BrowseForVideo(nullptr, path, "VideoBrowserTest", nullptr), IDCANCEL);
    EXPECT_EQ(path, CString("unchanged"));
    platform::SetCommonDialogHook(
        [&clip](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            answer.files = {clip};
            return true;
        });
    EXPECT_EQ(BrowseForVideo(nullptr, path, "VideoBrowserTest", "Videos|*.avi||"), IDOK);
    EXPECT_EQ(path, CString(clip.c_str()));
    // The hook holds a reference to the local clip, so it is removed before that goes out of
    // scope.
    platform::SetCommonDialogHook(nullptr);
}

TEST_F(VideoBrowserTest, TheFoldersChosenLastAreKeptUnderTheHistoryNameNewestFirst)
{
    mapviewtest::CAppSandbox sandbox;
    std::filesystem::create_directories(m_dir / "a");
    std::filesystem::create_directories(m_dir / "b");
    const std::string first = Write("a/one.avi", VideoBrowserClip());
    const std::string second = Write("b/two.avi", VideoBrowserClip());
    // The first folder is chosen again at the end: it must move back to the front instead of being
    // listed twice, which is why a third entry stays empty below.
    for (const std::string& chosen : {first, second, first}) {
        platform::SetCommonDialogHook(
            [&chosen](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
                answer.files = {chosen};
                return true;
            });
        CString path;
        EXPECT_EQ(BrowseForVideo(nullptr, path, "VideoHistoryTest", nullptr), IDOK);
    }
    platform::SetCommonDialogHook(nullptr);
    const auto entry = [&](const char* pszName) {
        return std::string(
            sandbox.App().GetProfileString("VideoHistoryTest", pszName, "").GetString());
    };
    EXPECT_EQ(entry("History1"), (m_dir / "a").string() + "/");
    EXPECT_EQ(entry("History2"), (m_dir / "b").string() + "/");
    EXPECT_EQ(entry("History3"), "");
}

TEST(VideoBrowserButtons, EachFlatButtonHasFourPicturesNamedByItsCaption)
{
    // The pictures lie side by side in one bitmap, so its width must divide by four with each part
    // wider than 16 pixels.
    for (const char* pszName : {"Play", "Pause", "Stop"}) {
        SCOPED_TRACE(pszName);
        HBITMAP hBitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), pszName);
        ASSERT_NE(hBitmap, nullptr);
        BITMAP info{};
        ::GetObject(hBitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth % 4, 0);
        EXPECT_GT(info.bmWidth / 4, 16);
        ::DeleteObject(hBitmap);
    }
}

} // namespace
