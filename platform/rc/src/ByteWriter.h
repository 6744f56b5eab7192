#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::rc {

/// Little-endian output of the binary resource forms.
class ByteWriter
{
public:
    void Byte(uint32_t v) { m_bytes.push_back(static_cast<uint8_t>(v)); }
    void Word(uint32_t v)
    {
        Byte(v);
        Byte(v >> 8);
    }
    void Dword(uint32_t v)
    {
        Word(v);
        Word(v >> 16);
    }
    void Text(const std::u16string& text) // zero-terminated UTF-16
    {
        for (char16_t c : text)
            Word(c);
        Word(0);
    }
    void Bytes(const std::vector<uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Bytes(const std::string& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Align(size_t n)
    {
        while (m_bytes.size() % n)
            m_bytes.push_back(0);
    }
    void PatchWord(size_t at, uint32_t v)
    {
        m_bytes[at] = static_cast<uint8_t>(v);
        m_bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void PatchDword(size_t at, uint32_t v)
    {
        PatchWord(at, v);
        PatchWord(at + 2, v >> 16);
    }
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t>& Data() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace platform::rc
