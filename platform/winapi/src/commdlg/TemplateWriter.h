#pragma once

#include <windows.h>

#include <platform/Text.h>

#include <string>
#include <vector>

namespace platform::internal {

/// Writes a dialog template (DLGTEMPLATE with its items) in memory, little-endian, for the
/// common dialogs the layer builds itself. The font is 8-point "MS Shell Dlg".
class TemplateWriter
{
public:
    void Word(DWORD v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        m_bytes.push_back(static_cast<BYTE>(v >> 8));
    }
    void Dword(DWORD v)
    {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    void Text(const std::string& utf8)
    {
        for (char16_t c : platform::Utf16FromUtf8(utf8))
            Word(c);
        Word(0);
    }
    void Header(DWORD style, int items, int cx, int cy, const std::string& caption)
    {
        Dword(style);
        Dword(0);
        Word(static_cast<DWORD>(items));
        Word(0);
        Word(0);
        Word(static_cast<DWORD>(cx));
        Word(static_cast<DWORD>(cy));
        Word(0); // no menu
        Word(0); // the dialog class
        Text(caption);
        Word(8);
        Text("MS Shell Dlg");
    }
    void Item(DWORD style, int x, int y, int cx, int cy, int id, WORD classOrdinal,
              const std::string& text)
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<DWORD>(x));
        Word(static_cast<DWORD>(y));
        Word(static_cast<DWORD>(cx));
        Word(static_cast<DWORD>(cy));
        Word(static_cast<DWORD>(id));
        Word(0xFFFF);
        Word(classOrdinal);
        Text(text);
        Word(0);
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

} // namespace platform::internal
