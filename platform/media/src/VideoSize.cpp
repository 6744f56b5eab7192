#include "platform/VideoSize.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace platform::media {

namespace {

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

std::uint64_t Le64(const unsigned char* p)
{
    return std::uint64_t(Le32(p)) | std::uint64_t(Le32(p + 4)) << 32;
}

bool Plausible(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535;
}

bool Accept(std::int64_t width, std::int64_t height, long& outWidth, long& outHeight)
{
    if (!Plausible(width, height))
        return false;
    outWidth = static_cast<long>(width);
    outHeight = static_cast<long>(height);
    return true;
}

// RIFF 'AVI ': the main header's size, but a video stream's own bitmap header wins.
bool ReadAvi(const unsigned char* data, std::size_t size, long& width, long& height)
{
    std::int64_t mainWidth = 0;
    std::int64_t mainHeight = 0;
    bool inVideoStream = false;
    // Chunks and lists are walked flat: a LIST's header is stepped over and its content read
    // as the following chunks, so nesting never recurses.
    std::size_t pos = 12;
    int guard = 0;
    while (pos + 8 <= size && guard++ < 100000) {
        const unsigned char* chunk = data + pos;
        const std::uint32_t length = Le32(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0 || std::memcmp(chunk, "RIFF", 4) == 0) {
            if (pos + 12 > size)
                break;
            if (std::memcmp(chunk + 8, "movi", 4) == 0)
                break; // frames follow; the headers are behind us
            if (std::memcmp(chunk + 8, "strl", 4) == 0)
                inVideoStream = false;
            pos += 12;
            continue;
        }
        const unsigned char* body = chunk + 8;
        const std::size_t room = size - pos - 8;
        if (std::memcmp(chunk, "avih", 4) == 0 && length >= 40 && room >= 40) {
            mainWidth = Le32(body + 32);
            mainHeight = Le32(body + 36);
        } else if (std::memcmp(chunk, "strh", 4) == 0 && length >= 4 && room >= 4) {
            inVideoStream = std::memcmp(body, "vids", 4) == 0;
        } else if (std::memcmp(chunk, "strf", 4) == 0 && inVideoStream && length >= 12
                   && room >= 12) {
            const auto w = static_cast<std::int32_t>(Le32(body + 4));
            const auto h = static_cast<std::int32_t>(Le32(body + 8));
            // A top-down bitmap gives its height as a negative number.
            if (Accept(w, h < 0 ? -std::int64_t(h) : h, width, height))
                return true;
        }
        const std::size_t step = 8 + std::size_t(length) + (length & 1);
        if (step > size - pos)
            break;
        pos += step;
    }
    return Accept(mainWidth, mainHeight, width, height);
}

bool StartsWithStartCode(const unsigned char* data, std::size_t size, std::size_t at)
{
    return at + 4 <= size && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1;
}

// A program stream (pack header) or an elementary stream (sequence header) at the start.
bool ReadMpeg(const unsigned char* data, std::size_t size, long& width, long& height)
{
    if (!StartsWithStartCode(data, size, 0) || (data[3] != 0xBA && data[3] != 0xB3))
        return false;
    for (std::size_t pos = 0; pos + 7 <= size; ++pos) {
        if (!StartsWithStartCode(data, size, pos) || data[pos + 3] != 0xB3)
            continue;
        const unsigned char* p = data + pos + 4;
        std::int64_t w = (std::int64_t(p[0]) << 4) | (p[1] >> 4);
        std::int64_t h = (std::int64_t(p[1] & 0x0F) << 8) | p[2];
        // MPEG-2 sizes above 4095 carry their upper bits in the sequence extension after it.
        for (std::size_t ext = pos + 12; ext + 7 <= size && ext < pos + 256; ++ext) {
            if (!StartsWithStartCode(data, size, ext))
                continue;
            if (data[ext + 3] == 0xB5 && (data[ext + 4] >> 4) == 1) {
                const unsigned bits = (unsigned(data[ext + 4]) << 16)
                                      | (unsigned(data[ext + 5]) << 8) | data[ext + 6];
                // After the 4-bit id: 8 bits profile and level, 1 progressive, 2 chroma.
                w |= std::int64_t((bits >> 7) & 3) << 12;
                h |= std::int64_t((bits >> 5) & 3) << 12;
            }
            break;
        }
        return Accept(w, h, width, height);
    }
    return false;
}

constexpr unsigned char AsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr unsigned char AsfStreamPropertiesGuid[16] = {
    0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr unsigned char AsfVideoMediaGuid[16] = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                                                 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

// The header object's stream properties objects; the first video stream gives the size.
bool ReadAsf(const unsigned char* data, std::size_t size, long& width, long& height)
{
    if (size < 30 || std::memcmp(data, AsfHeaderGuid, 16) != 0)
        return false;
    const std::uint64_t headerSize = Le64(data + 16);
    const std::size_t end = headerSize < size ? static_cast<std::size_t>(headerSize) : size;
    std::size_t pos = 30;
    while (pos + 24 <= end) {
        const unsigned char* object = data + pos;
        const std::uint64_t objectSize = Le64(object + 16);
        if (objectSize < 24 || objectSize > end - pos)
            break;
        // GUID, size, stream type, error correction type, time offset, two lengths, flags,
        // reserved: 78 bytes before the type-specific data.
        if (std::memcmp(object, AsfStreamPropertiesGuid, 16) == 0 && objectSize >= 78 + 8
            && std::memcmp(object + 24, AsfVideoMediaGuid, 16) == 0) {
            const unsigned char* video = object + 78;
            if (Accept(Le32(video), Le32(video + 4), width, height))
                return true;
        }
        pos += static_cast<std::size_t>(objectSize);
    }
    return false;
}

// The size of the file's main video stream as the system's demuxers read it; a picture attached
// to a sound file (a cover) is no video.
bool ReadVideoSizeWithDemuxer(const char* path, long& width, long& height)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    AVFormatContext* pContext = nullptr;
    if (avformat_open_input(&pContext, path, nullptr, nullptr) < 0)
        return false;
    bool found = false;
    if (avformat_find_stream_info(pContext, nullptr) >= 0) {
        const int index = av_find_best_stream(pContext, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVStream* pStream = pContext->streams[index];
            const AVCodecParameters* pCodec = pStream->codecpar;
            if (!(pStream->disposition & AV_DISPOSITION_ATTACHED_PIC) && pCodec->width > 0
                && pCodec->height > 0) {
                width = pCodec->width;
                height = pCodec->height;
                found = true;
            }
        }
    }
    avformat_close_input(&pContext);
    return found;
}

} // namespace

bool ReadVideoSize(const unsigned char* data, std::size_t size, long& width, long& height)
{
    if (!data || size < 12)
        return false;
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "AVI ", 4) == 0)
        return ReadAvi(data, size, width, height);
    if (ReadAsf(data, size, width, height))
        return true;
    return ReadMpeg(data, size, width, height);
}

bool ReadVideoSizeFromFile(const char* path, long& width, long& height)
{
    if (!path)
        return false;
    // A pipe can be read once only: its bytes go to the header reader alone.
    struct stat info
    {
    };
    if (stat(path, &info) == 0 && S_ISREG(info.st_mode)
        && ReadVideoSizeWithDemuxer(path, width, height))
        return true;
    // Headers without frames, which the demuxers give up on, still state their size.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::vector<unsigned char> data(VideoProbeBytes);
    file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(file.gcount()));
    return ReadVideoSize(data.data(), data.size(), width, height);
}

} // namespace platform::media
