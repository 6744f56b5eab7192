#include "MD5.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const std::uint32_t s_k[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};

const int s_shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                         5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                         4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                         6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

char* HexDigest(const unsigned char digest[16])
{
    char* text = static_cast<char*>(std::malloc(33));
    if (!text)
        return nullptr;
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

} // namespace

void CMD5::Init()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_count = 0;
    std::memset(m_buffer, 0, sizeof(m_buffer));
}

void CMD5::Update(const unsigned char* input, std::size_t inputLen)
{
    std::size_t index = static_cast<std::size_t>((m_count >> 3) & 0x3F);
    m_count += static_cast<std::uint64_t>(inputLen) << 3;
    const std::size_t partLen = 64 - index;
    std::size_t i = 0;
    if (inputLen >= partLen) {
        std::memcpy(m_buffer + index, input, partLen);
        Transform(m_buffer);
        for (i = partLen; i + 63 < inputLen; i += 64)
            Transform(input + i);
        index = 0;
    }
    if (inputLen > i)
        std::memcpy(m_buffer + index, input + i, inputLen - i);
}

void CMD5::Final(unsigned char digest[16])
{
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<unsigned char>(m_count >> (8 * i));
    static const unsigned char padding[64] = {0x80};
    const std::size_t index = static_cast<std::size_t>((m_count >> 3) & 0x3F);
    Update(padding, index < 56 ? 56 - index : 120 - index);
    Update(bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            m_digest[4 * i + b] = static_cast<unsigned char>(m_state[i] >> (8 * b));
    std::memcpy(digest, m_digest, 16);
    // The working state may hold message bytes.
    std::memset(m_state, 0, sizeof(m_state));
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_count = 0;
}

void CMD5::Transform(const unsigned char block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | (std::uint32_t(block[4 * i + 1]) << 8)
               | (std::uint32_t(block[4 * i + 2]) << 16) | (std::uint32_t(block[4 * i + 3]) << 24);

    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + s_k[i] + x[g], s_shift[i]);
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

char* MD5String(const char* string)
{
    CMD5 md5;
    md5.Update(reinterpret_cast<const unsigned char*>(string), std::strlen(string));
    unsigned char digest[16];
    md5.Final(digest);
    return HexDigest(digest);
}

char* MD5File(const char* filename)
{
    std::FILE* file = std::fopen(filename, "rb");
    if (!file)
        return nullptr;
    CMD5 md5;
    unsigned char chunk[1024];
    std::size_t len;
    while ((len = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        md5.Update(chunk, len);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return nullptr;
    unsigned char digest[16];
    md5.Final(digest);
    return HexDigest(digest);
}
