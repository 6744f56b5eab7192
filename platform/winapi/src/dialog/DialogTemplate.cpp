/*
 * Reads the bytes of a dialog template, in the old or the extended layout, into one
 * DialogTemplate. Reader moves a position forward and checks the remaining size at each read, and
 * ParseTemplate gives up at the first read that fails, so its reads must follow the field order of
 * the format. After a failure the output may be partly filled. Creation data is not copied: items
 * point into the input, which must outlive their use.
 */
#include "DialogTemplate.h"

#include <platform/Text.h>

namespace platform::dialog {

namespace {

class Reader
{
public:
    Reader(const BYTE* data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    bool Word(WORD& v)
    {
        // Align4 can move the position past the end, where the unsigned subtraction wraps to a
        // huge number; the second test catches that case.
        if (m_size - m_pos < 2 || m_pos > m_size)
            return false;
        v = static_cast<WORD>(m_data[m_pos] | m_data[m_pos + 1] << 8);
        m_pos += 2;
        return true;
    }
    bool Short(short& v)
    {
        WORD w;
        if (!Word(w))
            return false;
        v = static_cast<short>(w);
        return true;
    }
    bool Dword(DWORD& v)
    {
        WORD lo, hi;
        if (!Word(lo) || !Word(hi))
            return false;
        v = lo | static_cast<DWORD>(hi) << 16;
        return true;
    }
    bool Byte(BYTE& v)
    {
        if (m_pos >= m_size)
            return false;
        v = m_data[m_pos++];
        return true;
    }
    bool Text(std::string& out)
    {
        std::u16string text;
        for (WORD c; Word(c);) {
            if (c == 0) {
                out = Utf8FromUtf16(text);
                return true;
            }
            text += static_cast<char16_t>(c);
        }
        return false;
    }
    // A name or ordinal: 0 for none, 0xFFFF and an ordinal, or zero-terminated text.
    bool Id(TemplateId& id)
    {
        WORD first;
        if (!Word(first))
            return false;
        id = {};
        if (first == 0)
            return true;
        id.present = true;
        if (first == 0xFFFF) {
            id.isOrdinal = true;
            return Word(id.ordinal);
        }
        // The word just read is already the first character of the text, so step back and let Text
        // read it again.
        m_pos -= 2;
        return Text(id.text);
    }
    bool Skip(size_t n)
    {
        if (m_size - m_pos < n)
            return false;
        m_pos += n;
        return true;
    }
    // Rounds the offset from the start of the data up to a multiple of 4: 5 becomes 8, and 8
    // stays.
    void Align4() { m_pos = (m_pos + 3) & ~size_t(3); }
    const BYTE* Here() const { return m_data + m_pos; }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

bool ParseTemplate(const void* data, size_t size, DialogTemplate& out)
{
    if (!data)
        return false;
    Reader r(static_cast<const BYTE*>(data), size);
    out = {};
    WORD version = 0, signature = 0;
    if (!r.Word(version) || !r.Word(signature))
        return false;
    WORD count = 0;
    if (version == 1 && signature == 0xFFFF) {
        out.extended = true;
        if (!r.Dword(out.helpId) || !r.Dword(out.exStyle) || !r.Dword(out.style))
            return false;
    } else {
        // The old layout has no marker: the two words already read are the halves of its style,
        // low half first.
        out.style = version | static_cast<DWORD>(signature) << 16;
        if (!r.Dword(out.exStyle))
            return false;
    }
    if (!r.Word(count) || !r.Short(out.x) || !r.Short(out.y) || !r.Short(out.cx) || !r.Short(out.cy)
        || !r.Id(out.menu) || !r.Id(out.windowClass) || !r.Text(out.caption))
        return false;
    if (out.style & 0x40) { // DS_SETFONT
        out.hasFont = true;
        if (!r.Word(out.pointSize))
            return false;
        if (out.extended && (!r.Word(out.weight) || !r.Byte(out.italic) || !r.Byte(out.charset)))
            return false;
        if (!r.Text(out.face))
            return false;
    }
    for (WORD i = 0; i < count; ++i) {
        r.Align4();
        ItemTemplate item;
        // The two layouts order these fields differently: the extended one puts the style last,
        // the old one first.
        if (out.extended) {
            if (!r.Dword(item.helpId) || !r.Dword(item.exStyle) || !r.Dword(item.style))
                return false;
        } else if (!r.Dword(item.style) || !r.Dword(item.exStyle)) {
            return false;
        }
        if (!r.Short(item.x) || !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy))
            return false;
        if (out.extended) {
            if (!r.Dword(item.id))
                return false;
        } else {
            WORD id;
            if (!r.Word(id))
                return false;
            item.id = id;
        }
        if (!r.Id(item.windowClass) || !r.Id(item.title))
            return false;
        // Taken before the size word is read, so creationData starts at that word. A size of 6
        // then skips 4 more bytes in the old form and 6 in the extended one; a size of 0 leaves
        // the pointer null.
        const BYTE* extra = r.Here();
        WORD extraSize = 0;
        // The old form counts the size word itself, the extended one only the bytes after it.
        if (!r.Word(extraSize)
            || !r.Skip(out.extended || extraSize < 2 ? extraSize : extraSize - 2u))
            return false;
        if (extraSize)
            item.creationData = extra;
        out.items.push_back(std::move(item));
    }
    return true;
}

} // namespace platform::dialog
