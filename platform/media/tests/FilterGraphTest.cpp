/*
 * Tests how video files are measured and played, using small AVI, MPEG, ASF and QuickTime files
 * that the helpers build on the spot. The byte builders nest: integers and four-letter codes go
 * into chunks, chunks into lists, and lists into a whole file held in memory. Those bytes go
 * straight to the size reader, or to disk for a DirectShow filter graph to render. On a worker
 * thread the graph is expected to give a size from headers alone, while the player tests own a
 * window, need playable data and must pump messages for playback to advance. Interfaces taken from
 * a graph have to be released before the graph, since teardown expects its count to reach zero.
 */
#include <dshow.h>
#include <objbase.h>
#include <unistd.h>
#include <windows.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <gtest/gtest.h>
#include <platform/Text.h>
#include <platform/VideoSize.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
// RIFF and ASF both store their numbers this way; the MPEG builder packs its own bits instead.
void Put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The low half goes first, which keeps all eight bytes in little-endian order.
void Put64(Bytes& out, std::uint64_t v)
{
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}

// Copies exactly four bytes and no terminator, so the text may hold zero bytes, as the sound
// stream's empty handler does, but must not be shorter than four.
void PutText(Bytes& out, const char* fourcc)
{
    out.insert(out.end(), fourcc, fourcc + 4);
}

// The stored size counts the body alone, without the eight header bytes or the padding. A body of
// 5 bytes stores 5 but takes 14 bytes in all, because RIFF chunks start on even offsets.
Bytes Chunk(const char* id, const Bytes& body)
{
    Bytes out;
    PutText(out, id);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1)
        out.push_back(0);
    return out;
}

// A list is a chunk whose body opens with its kind, so the kind counts towards the size: 16 bytes
// of content store 20.
Bytes List(const char* kind, const Bytes& content)
{
    Bytes body;
    PutText(body, kind);
    body.insert(body.end(), content.begin(), content.end());
    return Chunk("LIST", body);
}

// A RIFF AVI with a main header of main × and one stream of type `streamType` whose bitmap
// header says bmpWidth × bmpHeight.
Bytes Avi(std::uint32_t mainW, std::uint32_t mainH, const char* streamType, std::int32_t bmpW,
          std::int32_t bmpH)
{
    // The main header keeps the width at byte 32 and the height at byte 36; everything else in it
    // stays zero.
    Bytes avih(56, 0);
    for (int i = 0; i < 4; ++i) {
        avih[32 + i] = static_cast<unsigned char>(mainW >> (8 * i));
        avih[36 + i] = static_cast<unsigned char>(mainH >> (8 * i));
    }
    Bytes strh;
    PutText(strh, streamType);
    strh.resize(56, 0);
    Bytes strf;
    Put32(strf, 40);
    Put32(strf, static_cast<std::uint32_t>(bmpW));
    // A negative height, which marks a top-down bitmap, keeps its two's complement bits through
    // the cast. The reader is expected to give it back as positive.
    Put32(strf, static_cast<std::uint32_t>(bmpH));
    strf.resize(40, 0);
    Bytes strl = Chunk("strh", strh);
    const Bytes f = Chunk("strf", strf);
    strl.insert(strl.end(), f.begin(), f.end());
    Bytes hdrl = Chunk("avih", avih);
    const Bytes s = List("strl", strl);
    hdrl.insert(hdrl.end(), s.begin(), s.end());
    Bytes riffBody;
    PutText(riffBody, "AVI ");
    const Bytes h = List("hdrl", hdrl);
    riffBody.insert(riffBody.end(), h.begin(), h.end());
    // Filler in place of frames, so a size can only come from the headers.
    const Bytes movi = List("movi", Bytes(16, 0xEE));
    riffBody.insert(riffBody.end(), movi.begin(), movi.end());
    return Chunk("RIFF", riffBody);
}

// An MPEG stream starting with a pack header (or a bare sequence header) at w × h, with an
// MPEG-2 sequence extension carrying the sizes' upper bits when given.
Bytes Mpeg(unsigned w, unsigned h, bool pack, int extW = -1, int extH = -1)
{
    Bytes out;
    if (pack) {
        out = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8};
    }
    // Width and height are 12 bits each and share the middle byte. For 352 x 288, or 0x160 x
    // 0x120, the three bytes are 16 01 20.
    const Bytes seq = {0,
                       0,
                       1,
                       0xB3,
                       static_cast<unsigned char>((w >> 4) & 0xFF),
                       static_cast<unsigned char>(((w & 0xF) << 4) | ((h >> 8) & 0xF)),
                       static_cast<unsigned char>(h & 0xFF),
                       0x13,
                       0xFF,
                       0xFF,
                       0xE0,
                       0x18};
    out.insert(out.end(), seq.begin(), seq.end());
    // Pass both extensions or neither: only extW is tested, and an extH left at -1 would set all
    // the bits above its field.
    if (extW >= 0) {
        // id 1, profile/level 0x48, progressive, 4:2:0, then the two size extensions.
        const unsigned bits = (1u << 20) | (0x48u << 12) | (1u << 11) | (1u << 9)
                              | (unsigned(extW) << 7) | (unsigned(extH) << 5);
        const Bytes ext = {0,
                           0,
                           1,
                           0xB5,
                           static_cast<unsigned char>(bits >> 16),
                           static_cast<unsigned char>(bits >> 8),
                           static_cast<unsigned char>(bits),
                           0x01,
                           0,
                           0};
        out.insert(out.end(), ext.begin(), ext.end());
    }
    out.insert(out.end(), {0, 0, 1, 0xB8, 0, 0, 0, 0});
    return out;
}

// Asf opens a file with this table and AsfStream opens an object with the next one. The last two
// are the stream types that AsfStream is given, and they alone decide whether its size fields
// count.
const unsigned char HeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const unsigned char StreamGuid[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                      0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const unsigned char VideoGuid[16] = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                                     0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
const unsigned char AudioGuid[16] = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                     0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

// Audio and video streams get the same layout here, so a reader that ignores the type would take
// an audio stream's numbers for a picture size.
Bytes AsfStream(const unsigned char* type, std::uint32_t w, std::uint32_t h)
{
    Bytes body(type, type + 16);
    body.resize(body.size() + 16 + 8, 0); // error correction type, time offset
    // The 11 bytes are the width, the height, one flag byte and a two-byte format length; the 40
    // bytes after them are the bitmap header.
    Put32(body, 11 + 40);                 // type-specific length
    Put32(body, 0);
    body.insert(body.end(), {1, 0, 0, 0, 0, 0}); // flags, reserved
    Put32(body, w);
    Put32(body, h);
    body.push_back(2);
    body.insert(body.end(), {40, 0});
    // The bitmap header stays zero, so the size stands only in the two fields written before it.
    body.resize(body.size() + 40, 0);
    Bytes object(StreamGuid, StreamGuid + 16);
    // An object's size includes its own 24 bytes of GUID and length. The body is 105 bytes, so 129
    // is stored.
    Put64(object, 24 + body.size());
    object.insert(object.end(), body.begin(), body.end());
    return object;
}

Bytes Asf(const std::vector<Bytes>& objects)
{
    Bytes content;
    for (const Bytes& o : objects)
        content.insert(content.end(), o.begin(), o.end());
    Bytes out(HeaderGuid, HeaderGuid + 16);
    // The header's own part is 30 bytes: 16 for the GUID, 8 for the size, 4 for the object count
    // and 2 reserved. The first object therefore starts at offset 30, which the damage test uses.
    Put64(out, 30 + content.size());
    Put32(out, static_cast<std::uint32_t>(objects.size()));
    out.insert(out.end(), {1, 2});
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// When found is false, width and height are not compared; the test then expects the outputs to
// keep their starting values.
struct SizeCase
{
    const char* name;
    Bytes data;
    bool found;
    long width;
    long height;
};

TEST(VideoSize, ReadsEachFormatsOwnHeaders)
{
    const SizeCase cases[] = {
        {"avi stream header wins", Avi(640, 480, "vids", 320, 240), true, 320, 240},
        {"avi top-down bitmap", Avi(0, 0, "vids", 176, -144), true, 176, 144},
        {"avi audio only falls back to main", Avi(720, 576, "auds", 1, 1), true, 720, 576},
        {"avi without any size", Avi(0, 0, "auds", 0, 0), false, 0, 0},
        {"mpeg-1 program stream", Mpeg(352, 288, true), true, 352, 288},
        {"mpeg elementary stream", Mpeg(720, 480, false), true, 720, 480},
        {"mpeg-2 size extension", Mpeg(0x780, 0x438, true, 1, 0), true, 0x1780, 0x438},
        {"asf video stream", Asf({AsfStream(AudioGuid, 9, 9), AsfStream(VideoGuid, 1280, 720)}),
         true, 1280, 720},
        {"asf audio only", Asf({AsfStream(AudioGuid, 9, 9)}), false, 0, 0},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, false, 0,
         0},
        {"empty", Bytes{}, false, 0, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that a failed read leaves both outputs alone, and that a successful
        // one sets them.
        long w = -1;
        long h = -1;
        EXPECT_EQ(platform::media::ReadVideoSize(c.data.data(), c.data.size(), w, h), c.found);
        EXPECT_EQ(w, c.found ? c.width : -1);
        EXPECT_EQ(h, c.found ? c.height : -1);
    }
}

// Cut files and lying lengths end the walk; they never read past the data.
TEST(VideoSize, DamagedHeadersGiveNoSize)
{
    Bytes avi = Avi(640, 480, "vids", 320, 240);
    // A longer prefix may still hold a complete size, so the result is not checked; the call only
    // has to return for each cut length.
    for (std::size_t n = 0; n < avi.size(); n += 7) {
        long w = 0;
        long h = 0;
        platform::media::ReadVideoSize(avi.data(), n, w, h);
    }
    Bytes lying = avi;
    // Bytes 0 to 11 are the RIFF tag, its size and the form type, and 12 to 15 the LIST tag, which
    // puts the list's size at 16.
    lying[16] = lying[17] = lying[18] = lying[19] = 0xFF; // the hdrl list claims 4 GB
    long w = 0;
    long h = 0;
    platform::media::ReadVideoSize(lying.data(), lying.size(), w, h);
    Bytes asf = Asf({AsfStream(VideoGuid, 1280, 720)});
    // The object's size follows its 16-byte GUID. A size of 3 is below the 24 bytes that the GUID
    // and size take, so a walk that trusted it would step back into the same object.
    asf[30 + 16] = 3; // a stream object shorter than its own header
    for (int i = 1; i < 8; ++i)
        asf[30 + 16 + i] = 0;
    EXPECT_FALSE(platform::media::ReadVideoSize(asf.data(), asf.size(), w, h));
}

// Gives a test its own scratch folder, made on the first Write and removed with its contents
// afterwards. Removing a folder that was never made is not an error.
class FilterGraphTest : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::u16string Write(const char* name, const Bytes& data)
    {
        std::filesystem::create_directories(m_dir);
        const std::string path = m_dir + "/" + name;
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned. If the path lies in a subfolder that does not exist, nothing is written and no
        // error is raised.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
        return platform::Utf16FromUtf8(path);
    }

    // The process id keeps test processes running side by side out of each other's files.
    std::string m_dir = ::testing::TempDir() + "media-" + std::to_string(getpid());
};

/// A playable RIFF AVI: `frames` uncompressed 24-bit frames of w × h at 10 a second and, with
/// `rate` above 0, PCM sound of that rate, 16 bits and `channels`.
Bytes PlayableAvi(int w, int h, int frames, int rate, int channels)
{
    const int fps = 10;
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16.
    const int frameBytes = ((w * 3 + 3) & ~3) * h;
    const int block = channels * 2;
    // Five frames at 10 a second with a rate of 8000 give 4000 samples, or 800 for each frame.
    const int samples = rate * frames / fps;
    Bytes avih;
    for (std::uint32_t v :
         {1000000u / fps, 0u, 0u, 0x10u, static_cast<std::uint32_t>(frames), 0u, rate > 0 ? 2u : 1u,
          0u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 0u, 0u, 0u, 0u})
        Put32(avih, v);
    // Rate divided by scale is the number of units in a second, and length counts those units.
    // Video with 5 frames at 10 and sound with 4000 samples at 8000 both last half a second. The
    // rate parameter hides the outer one, so the caller passes either frames or samples per
    // second.
    auto header = [](const char* type, const char* handler, std::uint32_t scale, std::uint32_t rate,
                     std::uint32_t length, std::uint32_t size, std::uint32_t sample) {
        Bytes strh;
        PutText(strh, type);
        PutText(strh, handler);
        for (std::uint32_t v : {0u, 0u, 0u, scale, rate, 0u, length, size, 0xFFFFFFFFu, sample})
            Put32(strh, v);
        Put32(strh, 0);
        Put32(strh, 0);
        return Chunk("strh", strh);
    };
    Bytes videoFormat;
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)})
        Put32(videoFormat, v);
    videoFormat.insert(videoFormat.end(), {1, 0, 24, 0});
    Put32(videoFormat, 0);
    Put32(videoFormat, static_cast<std::uint32_t>(frameBytes));
    videoFormat.resize(40, 0);
    Bytes videoList = header("vids", "DIB ", 1, fps, static_cast<std::uint32_t>(frames),
                             static_cast<std::uint32_t>(frameBytes), 0);
    const Bytes vf = Chunk("strf", videoFormat);
    videoList.insert(videoList.end(), vf.begin(), vf.end());
    Bytes hdrl = Chunk("avih", avih);
    const Bytes vl = List("strl", videoList);
    hdrl.insert(hdrl.end(), vl.begin(), vl.end());
    if (rate > 0) {
        // The 16-byte PCM format: tag 1, channels, sample rate, bytes per second, bytes per sample
        // block and 16 bits a sample.
        Bytes soundFormat{1, 0, static_cast<unsigned char>(channels), 0};
        Put32(soundFormat, static_cast<std::uint32_t>(rate));
        Put32(soundFormat, static_cast<std::uint32_t>(rate * block));
        soundFormat.insert(soundFormat.end(), {static_cast<unsigned char>(block), 0, 16, 0});
        Bytes soundList =
            header("auds", "\0\0\0\0", 1, static_cast<std::uint32_t>(rate),
                   static_cast<std::uint32_t>(samples), static_cast<std::uint32_t>(rate * block),
                   static_cast<std::uint32_t>(block));
        const Bytes sf = Chunk("strf", soundFormat);
        soundList.insert(soundList.end(), sf.begin(), sf.end());
        const Bytes sl = List("strl", soundList);
        hdrl.insert(hdrl.end(), sl.begin(), sl.end());
    }
    Bytes movi;
    // Picture and sound alternate, so each frame's sound lies next to it. The digits in 00db and
    // 01wb are stream numbers and have to follow the order in which the stream lists went into
    // hdrl.
    for (int i = 0; i < frames; ++i) {
        const Bytes picture = Chunk("00db", Bytes(static_cast<size_t>(frameBytes), 0x40));
        movi.insert(movi.end(), picture.begin(), picture.end());
        if (rate > 0) {
            const Bytes sound =
                Chunk("01wb", Bytes(static_cast<size_t>(samples / frames * block), 0));
            movi.insert(movi.end(), sound.begin(), sound.end());
        }
    }
    Bytes body;
    PutText(body, "AVI ");
    const Bytes h1 = List("hdrl", hdrl);
    body.insert(body.end(), h1.begin(), h1.end());
    const Bytes m = List("movi", movi);
    body.insert(body.end(), m.begin(), m.end());
    return Chunk("RIFF", body);
}

template <class I> I* Ask(IUnknown* pObject, REFIID iid)
{
    I* p = nullptr;
    return SUCCEEDED(pObject->QueryInterface(iid, reinterpret_cast<void**>(&p))) ? p : nullptr;
}

// Registration has to come first so that the class can be found. The creation result is not
// reported, so callers check for null; otherwise they own one reference.
IGraphBuilder* NewGraph()
{
    platform::RegisterFilterGraphClass();
    IGraphBuilder* pGraph = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&pGraph));
    return pGraph;
}

// A worker (the catalogue's) has no event loop for the player: its graph reads the frame size
// from the file's headers alone.
TEST_F(FilterGraphTest, AGraphOffTheGuiThreadTellsTheFrameSizeFromTheHeaders)
{
    const std::u16string mpeg = Write("clip.mpg", Mpeg(352, 240, true));
    const std::u16string text = Write("notes.txt", Bytes(64, 'a'));
    HRESULT rendered = E_FAIL;
    HRESULT refused = E_FAIL;
    long w = 0;
    long h = 0;
    // COM is set up per thread, so the graph is made, used and released between this thread's own
    // CoInitialize and CoUninitialize. The join comes before the results are read, so the captured
    // variables need no lock.
    std::thread([&] {
        CoInitialize(nullptr);
        IGraphBuilder* pGraph = NewGraph();
        ASSERT_NE(pGraph, nullptr);
        IBasicVideo* pVideo = Ask<IBasicVideo>(pGraph, IID_IBasicVideo);
        EXPECT_TRUE(FAILED(pVideo->GetVideoSize(&w, &h))); // nothing rendered yet
        // The refused file goes first, which also shows that a failure leaves the graph able to
        // render the next one.
        refused = pGraph->RenderFile(text.c_str(), nullptr);
        rendered = pGraph->RenderFile(mpeg.c_str(), nullptr);
        pVideo->GetVideoSize(&w, &h);
        pVideo->Release();
        pGraph->Release();
        CoUninitialize();
    }).join();
    EXPECT_EQ(refused, VFW_E_UNSUPPORTED_STREAM);
    EXPECT_EQ(rendered, S_OK);
    EXPECT_EQ(w, 352);
    EXPECT_EQ(h, 240);
}

/// A QuickTime movie of `frames` raw frames of `width` x `height`, muxed by the system's library:
/// a container whose headers the reader above does not know.
bool WriteMovie(const std::string& path, int width, int height, int frames)
{
    AVFormatContext* pContext = nullptr;
    if (avformat_alloc_output_context2(&pContext, nullptr, "mov", path.c_str()) < 0)
        return false;
    AVStream* pStream = avformat_new_stream(pContext, nullptr);
    pStream->time_base = AVRational{1, 25};
    pStream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    pStream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    pStream->codecpar->format = AV_PIX_FMT_RGB24;
    pStream->codecpar->width = width;
    pStream->codecpar->height = height;
    // The short circuit means that a header is only written to a file that opened, and the frames
    // and trailer only follow a header that succeeded.
    bool written = avio_open(&pContext->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0
                   && avformat_write_header(pContext, nullptr) >= 0;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width * height * 3), 0x80);
    for (int i = 0; written && i < frames; ++i) {
        AVPacket* pPacket = av_packet_alloc();
        av_new_packet(pPacket, static_cast<int>(frame.size()));
        std::copy(frame.begin(), frame.end(), pPacket->data);
        pPacket->stream_index = 0;
        // Writing the header may replace the stream's time base, so times are converted from 1/25
        // to whatever it is now. If the muxer chose 1/12800, frame 2 would get 1024.
        pPacket->pts = pPacket->dts = av_rescale_q(i, AVRational{1, 25}, pStream->time_base);
        pPacket->duration = av_rescale_q(1, AVRational{1, 25}, pStream->time_base);
        pPacket->flags |= AV_PKT_FLAG_KEY;
        written = av_interleaved_write_frame(pContext, pPacket) >= 0;
        av_packet_free(&pPacket);
    }
    // The QuickTime muxer writes the index that describes the stream here, so without the trailer
    // the file could not be read.
    written = written && av_write_trailer(pContext) >= 0;
    // Freeing the context does not close the file, and it may be open even when the header failed.
    if (pContext->pb)
        avio_closep(&pContext->pb);
    avformat_free_context(pContext);
    return written;
}

TEST(VideoSize, FilesOfAnyContainerTellTheirSizeThroughTheDemuxers)
{
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("videosize-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(WriteMovie((dir / "clip.mov").string(), 48, 32, 3));
    long w = -1;
    long h = -1;
    // Bytes that match no known header are refused by the in-memory reader, while the file reader
    // below can also turn to the demuxers.
    EXPECT_FALSE(platform::media::ReadVideoSize(Bytes(64, 0).data(), 64, w, h));
    EXPECT_TRUE(platform::media::ReadVideoSizeFromFile((dir / "clip.mov").string().c_str(), w, h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    // Headers the demuxers give up on still count; text, a missing file and a folder do not.
    const Bytes avi = Avi(640, 480, "vids", 320, 240);
    std::ofstream(dir / "header.avi", std::ios::binary)
        .write(reinterpret_cast<const char*>(avi.data()), static_cast<std::streamsize>(avi.size()));
    // w and h still hold 48 and 32 from the movie, so the new values must have been written by
    // this call.
    EXPECT_TRUE(
        platform::media::ReadVideoSizeFromFile((dir / "header.avi").string().c_str(), w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    std::ofstream(dir / "notes.mov") << "not a movie at all";
    // The empty name makes the path the folder itself.
    for (const char* name : {"notes.mov", "missing.mov", ""}) {
        SCOPED_TRACE(name);
        long w2 = -1;
        long h2 = -1;
        EXPECT_FALSE(platform::media::ReadVideoSizeFromFile((dir / name).string().c_str(), w2, h2));
        EXPECT_EQ(w2, -1);
        EXPECT_EQ(h2, -1);
    }
    std::filesystem::remove_all(dir);
}

// Adds what playback needs: a visible owner window, a graph and a sound renderer that the test
// keeps a pointer to. Teardown copes with a setup that stopped halfway, since GoogleTest still
// runs it then.
class FilterGraphPlayerTest : public FilterGraphTest
{
protected:
    void SetUp() override
    {
        // The owner window also brings up the toolkit, whose player runs on its thread.
        m_hOwner = CreateWindowExA(0, "STATIC", "pane", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 150,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hOwner, nullptr);
        // S_OK rather than S_FALSE means that COM was not yet set up on this thread, so the
        // previous test's CoUninitialize balanced its call.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        m_pGraph = NewGraph();
        ASSERT_NE(m_pGraph, nullptr);
        ASSERT_EQ(CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IBaseFilter, reinterpret_cast<void**>(&m_pRenderer)),
                  S_OK);
        // Added before any file is rendered, so that the graph plays its sound through this
        // renderer and Sound can inspect it.
        ASSERT_EQ(m_pGraph->AddFilter(m_pRenderer, u"Audio Renderer"), S_OK);
    }
    void TearDown() override
    {
        if (m_pRenderer)
            m_pRenderer->Release();
        // Zero is expected only if the test has released what it took from the graph. The graph
        // goes before its owner window, and the files are deleted last, when nothing plays them
        // any more.
        if (m_pGraph)
            EXPECT_EQ(m_pGraph->Release(), 0u);
        CoUninitialize();
        DestroyWindow(m_hOwner);
        FilterGraphTest::TearDown();
    }

    /// "rate bits channels" of the renderer's sound buffer, or "no sound".
    std::string Sound() const
    {
        IAMDirectSound* pSound = Ask<IAMDirectSound>(m_pRenderer, IID_IAMDirectSound);
        if (!pSound)
            return "no sound";
        IDirectSoundBuffer* pBuffer = nullptr;
        std::string text = "no buffer";
        if (SUCCEEDED(pSound->GetSecondaryBufferInterface(&pBuffer, nullptr))) {
            WAVEFORMATEX f{};
            pBuffer->GetFormat(&f, sizeof(f), nullptr);
            text = std::to_string(f.nSamplesPerSec) + " " + std::to_string(f.wBitsPerSample) + " "
                   + std::to_string(f.nChannels);
            // The buffer is handed back through the interface that lent it, not with a Release of
            // its own.
            pSound->ReleaseSecondaryBufferInterface(pBuffer, nullptr);
        }
        pSound->Release();
        return text;
    }

    HWND m_hOwner = nullptr;
    IGraphBuilder* m_pGraph = nullptr;
    IBaseFilter* m_pRenderer = nullptr;
};

TEST_F(FilterGraphPlayerTest, TheGraphLoadsAVideoWithItsSizeLengthAndSound)
{
    // The cases run in order on one graph. silent.avi follows a file with sound, so its "no sound"
    // also shows that loading replaces the earlier stream. headers-only.mpg has a readable size
    // but no pictures, and a graph on this thread refuses it.
    const struct
    {
        const char* name;
        Bytes data;
        HRESULT result;
        long width, height;
        double seconds;
        const char* sound;
    } cases[] = {
        {"stereo.avi", PlayableAvi(32, 24, 5, 8000, 2), S_OK, 32, 24, 0.5, "8000 16 2"},
        {"mono.avi", PlayableAvi(40, 30, 25, 11025, 1), S_OK, 40, 30, 2.5, "11025 16 1"},
        {"silent.avi", PlayableAvi(16, 16, 10, 0, 0), S_OK, 16, 16, 1.0, "no sound"},
        {"notes.txt", Bytes(64, 'a'), VFW_E_UNSUPPORTED_STREAM, 0, 0, 0, "no sound"},
        {"headers-only.mpg", Mpeg(352, 240, true), VFW_E_UNSUPPORTED_STREAM, 0, 0, 0, "no sound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_pGraph->RenderFile(Write(c.name, c.data).c_str(), nullptr), c.result);
        EXPECT_EQ(Sound(), c.sound);
        if (c.result != S_OK)
            continue;
        IBasicVideo* pVideo = Ask<IBasicVideo>(m_pGraph, IID_IBasicVideo);
        long w = 0;
        long h = 0;
        EXPECT_EQ(pVideo->GetVideoSize(&w, &h), S_OK);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.width, c.height));
        pVideo->Release();
        IMediaPosition* pPosition = Ask<IMediaPosition>(m_pGraph, IID_IMediaPosition);
        REFTIME length = 0;
        EXPECT_EQ(pPosition->get_Duration(&length), S_OK);
        // The length is frames divided by 10, so 25 frames give 2.5 seconds; the tolerance is half
        // a frame.
        EXPECT_NEAR(length, c.seconds, 0.05);
        pPosition->Release();
    }
    // Write only makes the scratch folder, not missing-dir, so the file never comes to exist.
    EXPECT_EQ(m_pGraph->RenderFile(Write("missing-dir/x.avi", {}).c_str(), nullptr),
              VFW_E_NOT_FOUND);
}

TEST_F(FilterGraphPlayerTest, TheVideoPlaysInAChildWindowAndTellsItsEnd)
{
    const HWND hOwner = m_hOwner;
    // Three frames at 10 a second make 0.3 seconds of video, with 2400 sound samples.
    ASSERT_EQ(
        m_pGraph->RenderFile(Write("clip.avi", PlayableAvi(32, 24, 3, 8000, 1)).c_str(), nullptr),
        S_OK);
    IVideoWindow* pWindow = Ask<IVideoWindow>(m_pGraph, IID_IVideoWindow);
    ASSERT_EQ(pWindow->put_Owner(reinterpret_cast<OAHWND>(hOwner)), S_OK);
    // The owner starts without children, so its first child now is the video window. It stays
    // hidden until put_WindowState shows it.
    HWND hVideo = GetWindow(hOwner, GW_CHILD);
    ASSERT_NE(hVideo, nullptr);
    EXPECT_FALSE(IsWindowVisible(hVideo));
    EXPECT_EQ(pWindow->SetWindowPosition(10, 20, 120, 90), S_OK);
    EXPECT_EQ(pWindow->put_WindowState(SW_SHOW), S_OK);
    RECT r{};
    GetWindowRect(hVideo, &r);
    // Turns the two corners from screen to owner coordinates. The position was given as x, y,
    // width and height, so the far corner is 10 + 120 = 130 and 20 + 90 = 110.
    MapWindowPoints(nullptr, hOwner, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
              (std::vector<long>{10, 20, 130, 110}));
    EXPECT_TRUE(IsWindowVisible(hVideo));

    const UINT message = RegisterWindowMessageA("MediaTestNotify");
    IMediaEventEx* pEvents = Ask<IMediaEventEx>(m_pGraph, IID_IMediaEventEx);
    long code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    // With a timeout of 0 the call does not wait, and an empty queue gives E_ABORT.
    EXPECT_EQ(pEvents->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    // Set before Run, so the end of even a very short clip cannot go unannounced.
    ASSERT_EQ(
        pEvents->SetNotifyWindow(reinterpret_cast<OAHWND>(hOwner), static_cast<long>(message), 0),
        S_OK);
    IMediaControl* pControl = Ask<IMediaControl>(m_pGraph, IID_IMediaControl);
    ASSERT_EQ(pControl->Run(), S_OK);
    MSG msg{};
    bool told = false;
    // A one-second clip; a loaded, sanitized run can take many times that to start decoding.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!told && std::chrono::steady_clock::now() < deadline) {
        // Filters for the one message and takes it out before PumpMessages can dispatch it to the
        // window. The pumping itself lets the player, which runs on this thread, make progress.
        while (PeekMessageA(&msg, hOwner, message, message, PM_REMOVE))
            told = true;
        platform::PumpMessages();
        if (!told)
            Sleep(10);
    }
    EXPECT_TRUE(told);
    // The window message only says that something is waiting; the event itself still has to be
    // fetched from the queue, and its parameters freed afterwards.
    ASSERT_EQ(pEvents->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(pEvents->FreeEventParams(code, p1, p2), S_OK);
    EXPECT_EQ(pControl->StopWhenReady(), S_OK);
    IMediaPosition* pPosition = Ask<IMediaPosition>(m_pGraph, IID_IMediaPosition);
    EXPECT_EQ(pPosition->put_CurrentPosition(0), S_OK);
    // Starts at 1 so that the zero below must have come from the call.
    REFTIME at = 1;
    EXPECT_EQ(pPosition->get_CurrentPosition(&at), S_OK);
    EXPECT_EQ(at, 0);
    pPosition->Release();
    pControl->Release();
    pEvents->Release();

    // Releasing the graph takes its window away.
    pWindow->Release();
    // This is the last reference, and clearing the pointer keeps TearDown from releasing the graph
    // again. The owner window still exists, so the video window's end is the graph's doing.
    m_pGraph->Release();
    m_pGraph = nullptr;
    EXPECT_FALSE(IsWindow(hVideo));
}

} // namespace
