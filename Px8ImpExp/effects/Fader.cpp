/*
 * Mixes rows of pixels with the arithmetic done beforehand. SetType chooses the pixel format and
 * makes its table, SetLevel fills the table for one level, and the blend methods then look values
 * up. For 8-bit indices, which cannot be averaged, a bit pattern picks each pixel whole from one
 * source instead. That pattern and its row counter belong to the process, so the last 8-bit fader
 * given a level decides the pattern for all.
 */
#include "Fader.h"

namespace {

BYTE g_faderPattern[4] = {};
unsigned g_faderRow = 0;

} // namespace

const BYTE* CFader::GetDitherPattern()
{
    return g_faderPattern;
}

// A new table holds zeros until SetLevel fills it. Blending before that gives zero bytes for 24
// and 32 bits, and the second source unchanged for 16.
void CFader::SetType(int kind)
{
    if (HasTable() && kind == m_kind)
        return;
    FreeTable();
    m_kind = kind;
    if (kind == kRgb24 || kind == kRgb32)
        m_bytes.assign(512, 0);
    else if (kind == kRgb555 || kind == kRgb565)
        m_words.assign(65537, 0);
}

void CFader::FreeTable()
{
    std::vector<BYTE>().swap(m_bytes);
    std::vector<WORD>().swap(m_words);
}

void CFader::SetLevel(double level)
{
    // Written this way round so that NaN is rejected too.
    if (!(level >= 0 && level <= 1))
        return;
    switch (m_kind) {
    case kPalette8: {
        static const BYTE kPatterns[9][4] = {{0, 0, 0, 0},
                                             {0x88, 0, 0x22, 0},
                                             {0xAA, 0, 0xAA, 0},
                                             {0xAA, 0x44, 0xAA, 0x11},
                                             {0xAA, 0x55, 0xAA, 0x55},
                                             {0xEE, 0x55, 0xBB, 0x55},
                                             {0xFF, 0x55, 0xFF, 0x55},
                                             {0xFF, 0x77, 0xFF, 0xEE},
                                             {0xFF, 0xFF, 0xFF, 0xFF}};
        static const double kLimits[8] = {0.1111, 0.2222, 0.3333, 0.4444,
                                          0.5555, 0.6666, 0.7777, 0.8888};
        // Each pattern sets four more of its 32 bits than the one before. Level 0.5 stops at index
        // 4, where half the bits are set.
        int i = 0;
        while (i < 8 && !(level < kLimits[i]))
            ++i;
        for (int b = 0; b < 4; ++b)
            g_faderPattern[b] = kPatterns[i][b];
        break;
    }
    case kRgb555:
    case kRgb565: {
        if (m_words.empty())
            return;
        const int greenBits = m_kind == kRgb555 ? 5 : 6;
        const unsigned greenMask = (1u << greenBits) - 1;
        for (unsigned v = 0; v < 65536; ++v) {
            unsigned blue = v & 0x1F;
            unsigned green = (v >> 5) & greenMask;
            unsigned red = (v >> (5 + greenBits)) & 0x1F;
            unsigned rest = v & ~((1u << (10 + greenBits)) - 1) & 0xFFFF;
            blue = static_cast<unsigned>(blue * level);
            green = static_cast<unsigned>(green * level);
            red = static_cast<unsigned>(red * level);
            m_words[v] = static_cast<WORD>(rest | blue | (green << 5) | (red << (5 + greenBits)));
        }
        break;
    }
    case kRgb24:
    case kRgb32: {
        if (m_bytes.empty())
            return;
        // The first half of the table weights by e, the second by 255 - e. At level 0.5 e is 127,
        // and 200 over 100 gives 99 + 50 = 149; the sum cannot pass 254.
        const int e = static_cast<int>(level * 255);
        for (int i = 0; i < 256; ++i) {
            m_bytes[static_cast<size_t>(i)] = static_cast<BYTE>((i * e) >> 8);
            m_bytes[static_cast<size_t>(256 + i)] = static_cast<BYTE>((i * (255 - e)) >> 8);
        }
        break;
    }
    default:
        break;
    }
}

void CFader::Blend8(BYTE* pOut, const BYTE* pSecond, const BYTE* pFirst, int count)
{
    if (m_kind != kPalette8)
        return;
    // Each call moves on to the next of four rows, so rows are to be passed in order. The highest
    // bit serves the first pixel: 0x88 takes pixels 0 and 4 of every eight from the first source.
    BYTE pattern = g_faderPattern[g_faderRow & 3];
    ++g_faderRow;
    for (int i = 0; i < count; ++i) {
        const bool bFirst = (pattern & 0x80) != 0;
        pattern = static_cast<BYTE>((pattern << 1) | (pattern >> 7));
        pOut[i] = bFirst ? pFirst[i] : pSecond[i];
    }
}

void CFader::Blend16(WORD* pOut, const WORD* pSecond, const WORD* pFirst, int count)
{
    if ((m_kind != kRgb555 && m_kind != kRgb565) || m_words.empty())
        return;
    // Works on the whole packed word: each colour field becomes first * level + second - second *
    // level, which stays within the field, so nothing carries into its neighbour. Red 31 over 10
    // at level 0.5 gives 15 + 10 - 5 = 20.
    for (int i = 0; i < count; ++i)
        pOut[i] = static_cast<WORD>(m_words[pFirst[i]] + pSecond[i] - m_words[pSecond[i]]);
}

void CFader::BlendBytes(BYTE* pOut, const BYTE* pSecond, const BYTE* pFirst, size_t count)
{
    // The callers have made sure that the table exists; an empty one would be indexed out of
    // range.
    for (size_t i = 0; i < count; ++i)
        pOut[i] = static_cast<BYTE>(m_bytes[pFirst[i]] + m_bytes[256u + pSecond[i]]);
}

void CFader::Blend24(BYTE* pOut, const BYTE* pSecond, const BYTE* pFirst, int count)
{
    if (m_kind != kRgb24 || m_bytes.empty() || count <= 0)
        return;
    BlendBytes(pOut, pSecond, pFirst, static_cast<size_t>(count) * 3);
}

void CFader::Blend32(DWORD* pOut, const DWORD* pSecond, const DWORD* pFirst, int count)
{
    if (m_kind != kRgb32 || m_bytes.empty() || count <= 0)
        return;
    BlendBytes(reinterpret_cast<BYTE*>(pOut), reinterpret_cast<const BYTE*>(pSecond),
               reinterpret_cast<const BYTE*>(pFirst), static_cast<size_t>(count) * 4);
}
