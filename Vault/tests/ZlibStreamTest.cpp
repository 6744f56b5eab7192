/*
 * Checks CompressZlibStream, which deflates data in pieces on several threads, by giving its
 * output to zlib's own uncompress and comparing the bytes. The inputs come from two seeded
 * generators, one full of repeats and one without. Both forms of the call are covered: one buffer
 * whose stream is appended to a vector, and a list of spans whose stream goes to memory a callback
 * supplies. Two further tests compare the output between thread counts and its size with zlib's
 * level 9.
 */
#include "internal/ZlibStream.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using vault::internal::CompressZlibStream;

// uncompress also verifies the checksum at the end of the stream, so pieces that inflate well but
// were joined with a wrong checksum fail here too. EXPECT is used because ASSERT cannot leave a
// function that returns a value.
std::vector<unsigned char> Inflated(const std::vector<unsigned char>& stream, std::size_t nLength)
{
    // One byte more than expected, so a stream that inflates to too much gives a longer result or
    // an error instead of just filling the buffer.
    std::vector<unsigned char> out(nLength + 1);
    uLongf nOut = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &nOut, stream.data(), static_cast<uLong>(stream.size())),
              Z_OK);
    // uncompress has set nOut to the bytes it wrote; a short result therefore differs in size from
    // the expected data.
    out.resize(nOut);
    return out;
}

// Text like a map's stream: names, numbers and repeats at every distance.
std::vector<unsigned char> MapLike(std::size_t nLength, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < nLength) {
        text += "Topic " + std::to_string(random() % 5000) + "\x01\x02";
        if (random() % 7 == 0)
            text += std::string(random() % 300, static_cast<char>('a' + random() % 26));
        // In about a third of the rounds one arbitrary byte shifts the distance between repeats
        // and brings in values outside ASCII.
        if (random() % 3 == 0)
            text += static_cast<char>(random());
    }
    // The last round usually overshoots, and the callers count on the exact length.
    text.resize(nLength);
    return {text.begin(), text.end()};
}

// Each byte is the low eight bits of one draw. There are no repeats to find, so this is the input
// deflate cannot shrink.
std::vector<unsigned char> Noise(std::size_t nLength, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> data(nLength);
    for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(random());
    return data;
}

// Any inflate must read the joined pieces: each piece's last block is no longer the last, and
// its end is brought to a byte boundary whatever bit it ended on.
TEST(ZlibStream, PiecesJoinIntoOneStreamThatInflateReads)
{
    const struct
    {
        const char* name;
        std::vector<unsigned char> data;
        unsigned threads;
        // Passed on as the last argument. With 7 threads and 100003 bytes nothing divides evenly:
        // 7 * 14286 is 100002, which leaves one byte over.
        std::size_t piece;
    } cases[] = {
        {"empty", {}, 4, 1},
        {"one byte", {'x'}, 4, 1},
        {"one piece", MapLike(5000, 1), 1, 1 << 20},
        {"map text in 8 pieces", MapLike(400000, 2), 8, 1000},
        {"many uneven pieces", MapLike(100003, 3), 7, 1},
        {"noise", Noise(300000, 4), 5, 1000},
        {"one byte repeated", std::vector<unsigned char>(200000, 'a'), 6, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> stream{0xEE}; // appended behind what is there
        ASSERT_TRUE(CompressZlibStream(c.data.data(), c.data.size(), stream, c.threads, c.piece));
        ASSERT_EQ(stream.front(), 0xEE);
        // The marker has to go before inflating, as a zlib stream starts with its own header.
        stream.erase(stream.begin());
        EXPECT_EQ(Inflated(stream, c.data.size()), c.data);
    }
}

// Ending pieces on every bit position: many small pieces of varied data hit them all.
TEST(ZlibStream, EveryEndingBitOfAPieceJoins)
{
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        // The seed sets both content and length, from 2000 bytes for seed 0 to 2000 + 39 * 37 =
        // 3443 for seed 39.
        const std::vector<unsigned char> data = MapLike(2000 + seed * 37, seed);
        std::vector<unsigned char> stream;
        ASSERT_TRUE(CompressZlibStream(data.data(), data.size(), stream, 16, 64));
        EXPECT_EQ(Inflated(stream, data.size()), data);
    }
}

// Bytes in several places read as one run: empty spans, spans shorter than a piece and spans
// split among threads.
TEST(ZlibStream, SpansInflateAsTheirBytesOneAfterAnother)
{
    const std::vector<unsigned char> head = {6, 0, 'S', 'e', 'c', 't'};
    const std::vector<unsigned char> big = MapLike(600000, 11);
    const std::vector<unsigned char> noise = Noise(5000, 12);
    const struct
    {
        const char* name;
        std::vector<std::vector<unsigned char>> parts;
    } cases[] = {
        {"a head before a large span", {head, big}},
        {"empty spans between", {{}, head, {}, big, {}, noise}},
        {"only empty spans", {{}, {}}},
        {"many short spans", {head, noise, head, noise, head}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spans only point into c.parts, which must outlive the call; all holds the same bytes
        // copied together as the expected result.
        std::vector<vault::internal::ByteSpan> spans;
        std::vector<unsigned char> all;
        for (const auto& part : c.parts) {
            spans.push_back({part.data(), part.size()});
            all.insert(all.end(), part.begin(), part.end());
        }
        std::vector<unsigned char> stream;
        // Receives the length the stream needs and returns where to write it. Another call would
        // resize stream again and could invalidate the pointer given before.
        const auto allocate = [&](std::size_t nLength) {
            stream.resize(nLength);
            return stream.data();
        };
        ASSERT_TRUE(CompressZlibStream(spans, allocate, 4, 1000));
        EXPECT_EQ(Inflated(stream, all.size()), all);
    }
}

// A map must save to the same bytes on every machine: the pieces follow from the sizes alone,
// not from how many threads deflate them.
TEST(ZlibStream, TheStreamIsTheSameForEveryThreadCount)
{
    const std::vector<unsigned char> head = {6, 0, 'S', 'e', 'c', 't'};
    const std::vector<unsigned char> big = MapLike(1300000, 21);
    const std::vector<unsigned char> small = MapLike(70000, 22);
    const struct
    {
        const char* name;
        std::vector<std::vector<unsigned char>> parts;
    } cases[] = {
        {"one span", {big}},
        {"spans of a map's sections", {head, big, head, small, head, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<vault::internal::ByteSpan> spans;
        for (const auto& part : c.parts)
            spans.push_back({part.data(), part.size()});
        std::vector<unsigned char> first;
        // The run with one thread comes first and sets the reference. 1300000 bytes are just under
        // five times 256 KiB, so 8 and 64 ask for more threads than there are such pieces in the
        // large span.
        for (const unsigned threads : {1U, 2U, 3U, 8U, 64U, 0U}) {
            SCOPED_TRACE(threads);
            std::vector<unsigned char> stream;
            const auto allocate = [&](std::size_t nLength) {
                stream.resize(nLength);
                return stream.data();
            };
            ASSERT_TRUE(CompressZlibStream(spans, allocate, threads, 256 * 1024));
            // A zlib stream has a header and a checksum even for no input, so first is empty only
            // in the first round.
            if (first.empty())
                first = stream;
            else
                EXPECT_TRUE(stream == first);
        }
    }
}

// Eight threads at the default piece size may cost at most 2 percent over a single level 9 call on
// the same data: where zlib needs 500000 bytes, 510000 are allowed.
TEST(ZlibStream, StaysAsSmallAsZlibsBestLevel)
{
    const std::vector<unsigned char> data = MapLike(2000000, 9);
    std::vector<unsigned char> stream;
    ASSERT_TRUE(CompressZlibStream(data.data(), data.size(), stream, 8));
    // The worst case size, so compress2 cannot run out of room; the call then lowers nBest to the
    // real size.
    uLongf nBest = compressBound(static_cast<uLong>(data.size()));
    std::vector<unsigned char> best(nBest);
    ASSERT_EQ(compress2(best.data(), &nBest, data.data(), static_cast<uLong>(data.size()), 9),
              Z_OK);
    EXPECT_LE(static_cast<double>(stream.size()), nBest * 1.02);
}

} // namespace
