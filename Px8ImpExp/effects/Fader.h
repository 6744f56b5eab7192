#pragma once

#include <px8impexp_export.h>
#include <windows.h>

#include <vector>

/// Mixes two rows of pixels by a level, through tables built once per level: the first
/// source is weighted by the level, the second by its complement.
class PX8IMPEXP_EXPORT CFader
{
public:
    /// 0 none, 1 8-bit indices, 2 15-bit 5-5-5, 3 16-bit 5-6-5, 4 24-bit, 5 32-bit.
    enum Kind { kNone = 0, kPalette8 = 1, kRgb555 = 2, kRgb565 = 3, kRgb24 = 4, kRgb32 = 5 };

    CFader() = default;

    void SetType(int kind);
    /// A level outside 0 to 1 keeps the tables.
    void SetLevel(double level);
    /// Each a no-op unless the fader has the matching kind.
    void Blend8(BYTE* pOut, const BYTE* pSecond, const BYTE* pFirst, int count);
    void Blend16(WORD* pOut, const WORD* pSecond, const WORD* pFirst, int count);
    void Blend24(BYTE* pOut, const BYTE* pSecond, const BYTE* pFirst, int count);
    void Blend32(DWORD* pOut, const DWORD* pSecond, const DWORD* pFirst, int count);
    /// The kind stays: a later SetType makes the table again.
    void FreeTable();

    int GetType() const { return m_kind; }
    bool HasTable() const { return !m_bytes.empty() || !m_words.empty(); }
    /// The four rows of the ordered dissolve, shared by every fader of the process.
    static const BYTE* GetDitherPattern();

private:
    void BlendBytes(BYTE* pOut, const BYTE* pSecond, const BYTE* pFirst, size_t count);

    int m_kind = kNone;
    std::vector<BYTE> m_bytes;
    std::vector<WORD> m_words;
};
