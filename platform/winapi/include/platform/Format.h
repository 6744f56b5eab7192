#pragma once

#pragma GCC visibility push(default)

// The layer's printf: Windows' conversions and length modifiers (%I64d, %ld with a 32-bit
// LONG, %S for the other width's string), fed either with type-tagged arguments from variadic
// templates or with a C va_list. Floating point always uses '.' whatever the C locale says.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

/// One argument of a printf-style call. Pointers are borrowed for the duration of the call.
struct FormatArg
{
    enum class Kind : unsigned char {
        None, // missing: formats as zero or empty
        Int,
        UInt,
        Double,
        Str,
        WStr,
        Ptr
    };

    Kind kind = Kind::None;
    union {
        long long i = 0;
        unsigned long long u;
        double d;
        const char* s;
        const char16_t* w;
        const void* p;
    };
};

template <typename T> FormatArg MakeFormatArg(const T& value);

namespace internal {
template <typename> inline constexpr bool kUnformattable = false;

template <typename T> FormatArg MakeFormatArgOf(const T& value)
{
    FormatArg a;
    if constexpr (std::is_same_v<T, bool>) {
        a.kind = FormatArg::Kind::Int;
        a.i = value ? 1 : 0;
    } else if constexpr (
        std::is_same_v<
            T,
            char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t>) {
        a.kind = FormatArg::Kind::UInt;
        a.u = static_cast<unsigned long long>(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        a.kind = FormatArg::Kind::Int;
        a.i = value;
    } else if constexpr (std::is_integral_v<T>) {
        a.kind = FormatArg::Kind::UInt;
        a.u = value;
    } else if constexpr (std::is_enum_v<T>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = FormatArg::Kind::Double;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_array_v<T>) {
        return MakeFormatArg(static_cast<const std::remove_extent_t<T>*>(value));
    } else if constexpr (std::is_null_pointer_v<T>) {
        a.kind = FormatArg::Kind::Ptr;
        a.p = nullptr;
    } else if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (
            std::is_same_v<
                P,
                char> || std::is_same_v<P, unsigned char> || std::is_same_v<P, signed char> || std::is_same_v<P, char8_t>) {
            a.kind = FormatArg::Kind::Str;
            a.s = reinterpret_cast<const char*>(value);
        } else if constexpr (std::is_same_v<P, char16_t>) {
            a.kind = FormatArg::Kind::WStr;
            a.w = value;
        } else if constexpr (std::is_same_v<P, wchar_t> || std::is_same_v<P, char32_t>) {
            static_assert(kUnformattable<T>, "wide text is WCHAR (char16_t): write u\"...\"");
        } else if constexpr (std::is_function_v<P>) {
            a.kind = FormatArg::Kind::Ptr;
            a.p = reinterpret_cast<const void*>(value);
        } else {
            a.kind = FormatArg::Kind::Ptr;
            a.p = static_cast<const void*>(value);
        }
    } else if constexpr (std::is_member_function_pointer_v<T>) {
        static_assert(kUnformattable<T>, "a member pointer cannot be formatted");
    } else if constexpr (requires { value.GetString(); }) {
        // CString and CStringW pass their text, as they do to printf on Windows.
        return MakeFormatArg(value.GetString());
    } else if constexpr (requires { value.c_str(); }) {
        return MakeFormatArg(value.c_str());
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        return MakeFormatArg(static_cast<const char*>(value));
    } else if constexpr (std::is_convertible_v<const T&, const char16_t*>) {
        return MakeFormatArg(static_cast<const char16_t*>(value));
    } else {
        static_assert(kUnformattable<T>, "this argument type cannot be formatted");
    }
    return a;
}
} // namespace internal

template <typename T> FormatArg MakeFormatArg(const T& value)
{
    return internal::MakeFormatArgOf<T>(value);
}

/// Formats with printf rules; a missing argument or one of the wrong kind formats as zero or
/// empty text, never reads past the arguments given.
std::string FormatTagged(std::string_view format, const FormatArg* args, std::size_t count);
std::u16string FormatTagged(std::u16string_view format, const FormatArg* args, std::size_t count);

/// C semantics: each conversion reads the argument type its length modifier names, with
/// Windows' sizes (%ld reads a 32-bit int, %I64d and %lld a 64-bit one, %S the other width's
/// string). A null format gives empty text.
std::string FormatVa(const char* format, va_list args);
std::u16string FormatVa(const char16_t* format, va_list args);

template <typename... Args> std::string Format(std::string_view format, const Args&... args)
{
    const FormatArg tagged[] = {MakeFormatArg(args)..., FormatArg()};
    return FormatTagged(format, tagged, sizeof...(Args));
}

template <typename... Args> std::u16string Format(std::u16string_view format, const Args&... args)
{
    const FormatArg tagged[] = {MakeFormatArg(args)..., FormatArg()};
    return FormatTagged(format, tagged, sizeof...(Args));
}

/// Copies text into a caller's buffer as the bounded C functions do: at most size - 1
/// characters and a terminating NUL when size > 0. Answers the characters copied.
std::size_t CopyTruncated(char* buffer, std::size_t size, std::string_view text);

} // namespace platform

#pragma GCC visibility pop
