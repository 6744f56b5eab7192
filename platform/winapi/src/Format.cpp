/*
 * Formats printf-style text by Windows rules, for narrow and wide formats alike. The public
 * functions wrap their arguments in an ArgSource and hand it to Run, which parses each conversion
 * into a Spec, takes the matching argument and appends the result to an Out. Numbers go through
 * snprintf with a rebuilt format, while strings and characters are converted and padded here.
 * Arguments must be taken strictly in format order, so even conversions that print nothing use
 * theirs up.
 */
#include <locale.h>

#include <platform/Format.h>
#include <platform/Text.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Length prefixes grouped by the width they select; FormatInteger, integerWant and WantsWide turn
// them into behaviour.
enum class Size {
    Default,
    Char,     // hh
    Short,    // h
    Long,     // l, 32 bits as on Windows
    LongLong, // ll, I64, q
    Pointer,  // I, z, t, j
    LongDouble,
    Wide // w
};

// One parsed conversion, filled in by Run from left to right and then only read or copied.
struct Spec
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    // -1 means none was given, which differs from 0: "%.0f" prints no decimals, "%f" prints six.
    int precision = -1;
    Size size = Size::Default;
    char conversion = 0;
};

// What a va_list must be read as for one conversion.
enum class Want { Int, Int64, IntPtr, Double, LongDouble, Str, WStr, Ptr };

// Lets Run work the same over tagged arguments and a va_list. Each call to Next uses up one
// argument, so it must be called once per argument and in order.
class ArgSource
{
public:
    virtual ~ArgSource() = default;
    virtual FormatArg Next(Want want) = 0;
};

// Ignores the wanted type, since each argument carries its own kind. When the arguments run out it
// returns a default FormatArg instead of reading past the array.
class TaggedSource : public ArgSource
{
public:
    TaggedSource(const FormatArg* args, std::size_t count)
        : m_args(args)
        , m_count(count)
    {}

    FormatArg Next(Want) override { return m_next < m_count ? m_args[m_next++] : FormatArg(); }

private:
    // Borrowed from the caller, so the array must outlive the source.
    const FormatArg* m_args;
    std::size_t m_count;
    std::size_t m_next = 0;
};

// Reads a va_list, which holds no types: Want must match what the caller really passed, or this
// argument and those after it are misread.
class VaSource : public ArgSource
{
public:
    explicit VaSource(va_list& args)
        : m_args(args)
    {}

    FormatArg Next(Want want) override
    {
        FormatArg a;
        switch (want) {
        case Want::Int:
            a.kind = FormatArg::Kind::Int;
            // Unsigned 32-bit values are read as int as well; FormatInteger later cuts the
            // sign-extended bits back to 32.
            a.i = va_arg(m_args, int);
            break;
        case Want::Int64:
            a.kind = FormatArg::Kind::Int;
            a.i = va_arg(m_args, long long);
            break;
        case Want::IntPtr:
            a.kind = FormatArg::Kind::Int;
            a.i = va_arg(m_args, std::intptr_t);
            break;
        case Want::Double:
            a.kind = FormatArg::Kind::Double;
            a.d = va_arg(m_args, double);
            break;
        case Want::LongDouble:
            a.kind = FormatArg::Kind::Double;
            // Narrowed to double, the type in which FormatArg and FormatFloat carry floating
            // values.
            a.d = static_cast<double>(va_arg(m_args, long double));
            break;
        case Want::Str:
            a.kind = FormatArg::Kind::Str;
            a.s = va_arg(m_args, const char*);
            break;
        case Want::WStr:
            a.kind = FormatArg::Kind::WStr;
            a.w = va_arg(m_args, const char16_t*);
            break;
        case Want::Ptr:
            a.kind = FormatArg::Kind::Ptr;
            a.p = va_arg(m_args, const void*);
            break;
        }
        return a;
    }

private:
    // A reference, so reading moves on the list that FormatVa owns and ends.
    va_list& m_args;
};

// Switches the calling thread to the C locale while alive: numbers keep '.' even after the
// toolkit has adopted the user's locale.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        // Created once and never freed, as later scopes in any thread use it again.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (cLocale)
            m_previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        // Null when no C locale could be made, in which case nothing was switched and nothing
        // needs restoring.
        if (m_previous)
            uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, perhaps after another scope had
    // begun.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = locale_t(nullptr);
};

// Rebuilds the start of a C format from the Spec; the caller adds the length and the letter. Left,
// width 8 and precision 3 give "%-8.3".
std::string FlagsText(const Spec& spec, bool withZero)
{
    std::string f = "%";
    if (spec.left)
        f += '-';
    if (spec.plus)
        f += '+';
    if (spec.space)
        f += ' ';
    if (spec.alt)
        f += '#';
    if (spec.zero && withZero)
        f += '0';
    if (spec.width > 0)
        f += std::to_string(spec.width);
    if (spec.precision >= 0)
        f += '.' + std::to_string(spec.precision);
    return f;
}

// Tries a stack buffer first and formats again into a string of the exact size if the text does
// not fit. The format is built at run time, so the caller must make its conversions match the
// values.
template <typename... T> std::string CFormat(const std::string& format, T... values)
{
    char small[128];
    const int n = std::snprintf(small, sizeof small, format.c_str(), values...);
    if (n < 0)
        return {};
    // n leaves out the closing zero, so 127 characters fit into the 128 bytes and 128 do not.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format.c_str(), values...);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

// Brings an argument to 64 bits, sign-extending a negative Int. Kinds that are not numbers or
// plain pointers give 0, so a string passed to %d prints 0.
std::uint64_t IntegerBits(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Kind::Int:
        return static_cast<std::uint64_t>(a.i);
    case FormatArg::Kind::UInt:
        return a.u;
    case FormatArg::Kind::Ptr:
        return reinterpret_cast<std::uintptr_t>(a.p);
    default:
        return 0;
    }
}

// Cuts the value to the size asked for, then prints it as a 64-bit number, which is why the
// rebuilt format always has "ll". With %hhd 300 prints as 44, and with %x -1 prints as ffffffff.
std::string FormatInteger(const Spec& spec, const FormatArg& a)
{
    const std::uint64_t bits = IntegerBits(a);
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    std::string f = FlagsText(spec, true) + "ll" + spec.conversion;
    if (isSigned) {
        long long v;
        switch (spec.size) {
        case Size::Char:
            v = static_cast<signed char>(bits);
            break;
        case Size::Short:
            v = static_cast<short>(bits);
            break;
        case Size::LongLong:
        case Size::Pointer:
            v = static_cast<long long>(bits);
            break;
        // No prefix and "l" both mean 32 bits, as long has on Windows.
        default:
            v = static_cast<std::int32_t>(bits);
            break;
        }
        return CFormat(f, v);
    }
    unsigned long long v;
    switch (spec.size) {
    case Size::Char:
        v = static_cast<unsigned char>(bits);
        break;
    case Size::Short:
        v = static_cast<unsigned short>(bits);
        break;
    case Size::LongLong:
    case Size::Pointer:
        v = bits;
        break;
    default:
        v = static_cast<std::uint32_t>(bits);
        break;
    }
    return CFormat(f, v);
}

std::string FormatFloat(const Spec& spec, const FormatArg& a)
{
    // An argument of another kind prints as zero.
    const double v = a.kind == FormatArg::Kind::Double ? a.d : 0.0;
    CLocaleScope cLocale;
    return CFormat(FlagsText(spec, true) + spec.conversion, v);
}

// Collects the result in the character type of the format.
template <typename CharT> struct Out
{
    std::basic_string<CharT> text;

    // Widens byte by byte, which is right for ASCII only. The number texts passed in already have
    // their padding from snprintf.
    void Append(std::string_view ascii)
    {
        if constexpr (sizeof(CharT) == 1)
            text.append(ascii);
        else
            for (const char c : ascii)
                text += static_cast<CharT>(static_cast<unsigned char>(c));
    }

    // Width counts units of CharT, not visible characters: bytes in narrow text and UTF-16 units
    // in wide text. "ab" with width 5 gets three fill characters, and a body longer than the width
    // is never cut.
    void Pad(const Spec& spec, std::basic_string_view<CharT> body)
    {
        const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
        const std::size_t fill = width > body.size() ? width - body.size() : 0;
        if (!spec.left)
            text.append(fill, static_cast<CharT>(spec.zero ? '0' : ' '));
        text.append(body);
        if (spec.left)
            text.append(fill, static_cast<CharT>(' '));
    }
};

// Whether a %s/%c conversion names a wide argument, following Windows: in a narrow format %s is
// narrow and %S wide; in a wide format the other way round; h and l/w force narrow and wide.
bool WantsWide(const Spec& spec, bool wideFormat)
{
    // An explicit prefix decides before the letter does, so %hs is narrow and %ls wide in both
    // kinds of format.
    if (spec.size == Size::Short)
        return false;
    if (spec.size == Size::Long || spec.size == Size::Wide)
        return true;
    // Without such a prefix the capital letter means the width opposite to the format's own: %S is
    // wide in a narrow format and narrow in a wide one.
    const bool upper = spec.conversion == 'S' || spec.conversion == 'C';
    return wideFormat ? !upper : upper;
}

// Returns how many bytes of text to keep for a precision of limit bytes.
std::size_t Utf8Prefix(std::string_view text, std::size_t limit)
{
    if (limit >= text.size())
        return text.size();
    // Text that is not valid UTF-8 has no characters to keep whole, so it is cut exactly at the
    // limit.
    if (!IsValidUtf8(text))
        return limit;
    // Stop before a partial character rather than cut one in two.
    std::size_t n = limit;
    // text[n] is the first byte left out; while it continues a character, the cut moves back. For
    // 61 C3 A9 and limit 2 it moves to 1 and keeps only "a". The index is in range because limit
    // is below the size.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// Goes by the argument's own kind, not by the letter, so a tagged wide string prints correctly
// with %s. Other kinds give an empty body, which is still padded to the width.
template <typename CharT> void FormatString(Out<CharT>& out, const Spec& spec, const FormatArg& a)
{
    std::basic_string<CharT> body;
    // A null string prints as "(null)" in full, whatever the precision.
    if ((a.kind == FormatArg::Kind::Str && !a.s) || (a.kind == FormatArg::Kind::WStr && !a.w)) {
        for (const char c : std::string_view("(null)"))
            body += static_cast<CharT>(c);
    } else if (a.kind == FormatArg::Kind::Str) {
        std::string_view s(a.s);
        if (spec.precision >= 0)
            s = s.substr(0, Utf8Prefix(s, static_cast<std::size_t>(spec.precision)));
        if constexpr (sizeof(CharT) == 1)
            body.assign(s);
        else
            body = Utf16FromAnsi(s);
    } else if (a.kind == FormatArg::Kind::WStr) {
        std::u16string_view w(a.w);
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < w.size()) {
            std::size_t n = static_cast<std::size_t>(spec.precision);
            // A unit in this range is the first half of a surrogate pair; it is dropped when the
            // cut would part it from its second half.
            if (n > 0 && w[n - 1] >= 0xD800 && w[n - 1] <= 0xDBFF)
                --n;
            w = w.substr(0, n);
        }
        if constexpr (sizeof(CharT) == 1)
            body = Utf8FromUtf16(w);
        else
            body.assign(w);
    }
    // The 0 flag is for numbers, so text is filled with spaces.
    Spec padding = spec;
    padding.zero = false;
    out.Pad(padding, body);
}

// The argument is a number holding one character. Its narrow or wide reading comes from WantsWide,
// and it is converted when that differs from the output: 0xE9 read as wide becomes the two bytes
// C3 A9 in narrow text.
template <typename CharT>
void FormatChar(Out<CharT>& out, const Spec& spec, const FormatArg& a, bool wideFormat)
{
    const std::uint64_t bits = IntegerBits(a);
    const bool wide = WantsWide(spec, wideFormat);
    std::basic_string<CharT> body;
    if constexpr (sizeof(CharT) == 1) {
        if (wide)
            body = Utf8FromUtf16(std::u16string(1, static_cast<char16_t>(bits)));
        else
            body = std::string(1, static_cast<char>(bits));
    } else {
        if (wide)
            body = std::u16string(1, static_cast<char16_t>(bits));
        else
            body = Utf16FromAnsi(std::string(1, static_cast<char>(bits)));
    }
    Spec padding = spec;
    padding.zero = false;
    out.Pad(padding, body);
}

// Copies plain text through and handles one conversion per round: flags, width, precision, size,
// then the letter. The order is fixed, because a * in width or precision takes its argument before
// the value itself.
template <typename CharT>
std::basic_string<CharT> Run(std::basic_string_view<CharT> format, ArgSource& source,
                             bool wideFormat)
{
    Out<CharT> out;
    std::size_t i = 0;
    const std::size_t n = format.size();
    // Gives 0 past the end, so the parser can look ahead without a check and a format that stops
    // inside a conversion falls through to the default case.
    const auto at = [&](std::size_t k) -> CharT { return k < n ? format[k] : CharT(0); };
    while (i < n) {
        const CharT c = format[i];
        if (c != '%') {
            out.text += c;
            ++i;
            continue;
        }
        // Remembers where the % stands, so an unknown conversion can be copied out whole.
        const std::size_t start = i++;
        if (at(i) == '%') {
            out.text += CharT('%');
            ++i;
            continue;
        }
        Spec spec;
        // Flags may come in any order and repeat. A leading 0 is always taken as a flag, so "%08d"
        // means zero fill with width 8.
        for (;; ++i) {
            const CharT f = at(i);
            if (f == '-')
                spec.left = true;
            else if (f == '+')
                spec.plus = true;
            else if (f == ' ')
                spec.space = true;
            else if (f == '#')
                spec.alt = true;
            else if (f == '0')
                spec.zero = true;
            else
                break;
        }
        const auto readNumber = [&]() {
            long long v = 0;
            while (at(i) >= '0' && at(i) <= '9') {
                // Capped at every digit, so a long run of digits cannot overflow. No digits at all
                // give 0, which makes "%.f" the same as "%.0f".
                v = std::min<long long>(v * 10 + (at(i) - '0'), INT_MAX / 2);
                ++i;
            }
            return static_cast<int>(v);
        };
        if (at(i) == '*') {
            ++i;
            const long long w = static_cast<long long>(IntegerBits(source.Next(Want::Int)));
            const int width = static_cast<std::int32_t>(w);
            // A negative * width means left alignment: -8 acts as the - flag with width 8. INT_MIN
            // is handled apart because negating it would overflow.
            if (width < 0) {
                spec.left = true;
                spec.width = width == INT_MIN ? INT_MAX / 2 : std::min(-width, INT_MAX / 2);
            } else {
                spec.width = std::min(width, INT_MAX / 2);
            }
        } else {
            spec.width = readNumber();
        }
        if (at(i) == '.') {
            ++i;
            if (at(i) == '*') {
                ++i;
                const int p = static_cast<std::int32_t>(IntegerBits(source.Next(Want::Int)));
                // A negative * precision counts as none given.
                spec.precision = p < 0 ? -1 : std::min(p, INT_MAX / 2);
            } else {
                spec.precision = readNumber();
            }
        }
        // Width and precision beyond any sane text would only exhaust memory.
        spec.width = std::min(spec.width, 1 << 20);
        // The smaller value is taken, so the -1 for no precision survives the cap.
        spec.precision = std::min(spec.precision, 1 << 20);
        switch (at(i)) {
        case 'h':
            ++i;
            spec.size = Size::Short;
            if (at(i) == 'h') {
                ++i;
                spec.size = Size::Char;
            }
            break;
        case 'l':
            ++i;
            spec.size = Size::Long;
            if (at(i) == 'l') {
                ++i;
                spec.size = Size::LongLong;
            }
            break;
        case 'q':
            ++i;
            spec.size = Size::LongLong;
            break;
        case 'L':
            ++i;
            spec.size = Size::LongDouble;
            break;
        case 'w':
            ++i;
            spec.size = Size::Wide;
            break;
        case 'j':
        case 'z':
        case 't':
            ++i;
            spec.size = Size::Pointer;
            break;
        case 'I':
            ++i;
            if (at(i) == '6' && at(i + 1) == '4') {
                i += 2;
                spec.size = Size::LongLong;
            } else if (at(i) == '3' && at(i + 1) == '2') {
                i += 2;
                spec.size = Size::Long;
            } else {
                spec.size = Size::Pointer;
            }
            break;
        default:
            break;
        }
        const CharT conv = at(i);
        // Chooses how wide a va_list integer is read. Smaller sizes are read as int too, because
        // char and short arguments are promoted to it.
        const auto integerWant = [&]() {
            if (spec.size == Size::LongLong || spec.size == Size::LongDouble)
                return Want::Int64;
            return spec.size == Size::Pointer ? Want::IntPtr : Want::Int;
        };
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            spec.conversion = static_cast<char>(conv);
            // L before an integer letter is taken as 64 bits, and FormatInteger knows that size
            // only as LongLong.
            if (spec.size == Size::LongDouble)
                spec.size = Size::LongLong;
            out.Append(FormatInteger(spec, source.Next(integerWant())));
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            spec.conversion = static_cast<char>(conv);
            out.Append(FormatFloat(
                spec,
                source.Next(spec.size == Size::LongDouble ? Want::LongDouble : Want::Double)));
            break;
        case 'c':
        case 'C':
            spec.conversion = static_cast<char>(conv);
            FormatChar(out, spec, source.Next(Want::Int), wideFormat);
            break;
        case 's':
        case 'S':
            spec.conversion = static_cast<char>(conv);
            FormatString(out, spec,
                         source.Next(WantsWide(spec, wideFormat) ? Want::WStr : Want::Str));
            break;
        case 'Z': // a counted-string structure: not supported, shown as empty text
            // The argument is still taken, so those after it stay in step.
            source.Next(Want::Ptr);
            break;
        // Prints 16 capital hex digits without a 0x prefix, so 0x1234 gives 0000000000001234. Any
        // precision is ignored, and a wider field is filled with spaces.
        case 'p': {
            spec.conversion = 'p';
            const FormatArg a = source.Next(Want::Ptr);
            std::uint64_t bits = IntegerBits(a);
            // IntegerBits gives 0 for string kinds, so a tagged string passed to %p has its
            // address taken here.
            if (a.kind == FormatArg::Kind::Str || a.kind == FormatArg::Kind::WStr)
                bits = reinterpret_cast<std::uintptr_t>(a.p);
            const std::string digits = CFormat("%016llX", static_cast<unsigned long long>(bits));
            Spec padding = spec;
            padding.zero = false;
            std::basic_string<CharT> body(digits.begin(), digits.end());
            out.Pad(padding, body);
            break;
        }
        case 'n': // never writes through an argument
            source.Next(Want::Ptr);
            break;
        // Copies from the % through the unknown letter and takes no argument for it. The end is
        // held to n because the letter may be missing: in "50%" only the final "%" is copied.
        default:
            // Not a conversion: keep the text as written.
            out.text.append(format.substr(start, std::min(i + 1, n) - start));
            break;
        }
        ++i;
    }
    // text is a member of a local object, so without the move it would be copied.
    return std::move(out.text);
}

} // namespace

std::string FormatTagged(std::string_view format, const FormatArg* args, std::size_t count)
{
    TaggedSource source(args, count);
    return Run<char>(format, source, false);
}

// The true marks a wide format, in which plain %s and %c stand for wide arguments.
std::u16string FormatTagged(std::u16string_view format, const FormatArg* args, std::size_t count)
{
    TaggedSource source(args, count);
    return Run<char16_t>(format, source, true);
}

// Works on a copy, so the caller's args are not advanced and can be used again. The copy is also
// needed for VaSource's reference, since a va_list parameter can decay to a pointer. A null format
// gives empty text.
std::string FormatVa(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    VaSource source(copy);
    std::string text = Run<char>(std::string_view(format), source, false);
    va_end(copy);
    return text;
}

std::u16string FormatVa(const char16_t* format, va_list args)
{
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    VaSource source(copy);
    std::u16string text = Run<char16_t>(std::u16string_view(format), source, true);
    va_end(copy);
    return text;
}

// Copies what fits and always ends it with a zero. It returns the number of bytes copied, not the
// length the text needed: "hello" into 4 bytes gives "hel" and 3.
std::size_t CopyTruncated(char* buffer, std::size_t size, std::string_view text)
{
    // With no room even for the closing zero nothing is written; size - 1 below would wrap for 0.
    if (!buffer || size == 0)
        return 0;
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

} // namespace platform
