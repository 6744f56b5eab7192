/*
 * Reads and edits INI files through the Windows profile calls. A file is parsed into an ordered
 * list of lines, where a section is a header plus the lines up to the next header, and untouched
 * lines are written back with the text they had. Reads share parsed files through a cache checked
 * against the file's stat data. Writes go through Modify, which takes a lock shared between
 * processes, loads the file afresh, edits the lines and stores the whole file; Store drops the
 * cached copy first. Names are compared without regard to case.
 */
#include "internal/FileUtil.h"

#include <errhandlingapi.h>
#include <fcntl.h>
#include <unistd.h>
#include <winprofile.h>

#include <platform/Paths.h>
#include <platform/Text.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using platform::AppendUtf8;

// Kept from Load to Store so that a changed file gets the same byte order mark back; text
// converted from the 8-bit code page counts as Utf8 and is written as UTF-8.
enum class Encoding { Utf8, Utf8Bom, Utf16Le };

// Lookups use name and value, but Store writes only text. An edit therefore replaces the whole
// Line through ParseLine, which keeps the three in step.
struct Line
{
    enum Kind {
        Section,
        Entry,
        Other // blank lines, comments, text without "=": kept as they are
    } kind = Other;
    std::string text;  // the line as read, for lines we do not change
    std::string name;  // section name or key, trimmed
    std::string value; // entry value, trimmed
};

struct IniFile
{
    std::vector<Line> lines;
    Encoding encoding = Encoding::Utf8;
    // One CR LF in the file sets this, and Store then ends each line that way.
    bool crlf = false;
};

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string FromUtf16Le(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<unsigned char>(bytes[i + 2])
                                 | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i
                // skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string ToUtf16Le(const std::string& text)
{
    std::string out = "\xFF\xFE";
    auto put = [&](char32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t c = s[i];
        size_t len = 1;
        if (c >= 0xF0 && i + 3 < text.size() + 0) {
            c = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6)
                | (s[i + 3] & 0x3F);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            c = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            c = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        }
        i += len;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits make D83D and lower ten DE00.
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// Sorts a line by its first character after trimming, then by its first "=". Only ";" marks a
// comment. For "url = a=b" the name is url and the value a=b; a line of neither kind keeps just
// its text.
Line ParseLine(const std::string& raw)
{
    Line line;
    line.text = raw;
    const std::string t = Trim(raw);
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[') {
        const auto close = t.find(']');
        line.kind = Line::Section;
        // A header with no closing bracket takes the rest of the line as its name, and text after
        // the bracket is ignored.
        line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return line;
    line.kind = Line::Entry;
    line.name = Trim(t.substr(0, eq));
    line.value = Trim(t.substr(eq + 1));
    return line;
}

// A file that cannot be read gives no lines instead of an error, so readers fall back to their
// defaults and Modify can start a new file.
IniFile Load(const std::string& path)
{
    IniFile ini;
    std::string bytes;
    if (!platform::internal::ReadWholeFile(path, bytes))
        return ini;
    std::string text;
    // Marks are tested before the 8-bit conversion and are cut off, so that they do not end up in
    // the first line's name.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        ini.encoding = Encoding::Utf16Le;
        text = FromUtf16Le(bytes.substr(2));
    } else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        ini.encoding = Encoding::Utf8Bom;
        text = platform::internal::ToUtf8From1252IfNeeded(bytes.substr(3));
    } else {
        // Files written on Windows are in its 8-bit code page; their accents survive this way.
        text = platform::internal::ToUtf8From1252IfNeeded(bytes);
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // Trim leaves CR alone, so without this it would end up in values.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
            ini.crlf = true;
        }
        ini.lines.push_back(ParseLine(raw));
        pos = end + 1;
    }
    return ini;
}

// Parsed files, reused while the file on disk is still the one parsed: callers read many keys
// of one file in a row, and each read would otherwise read and parse the whole file.
class ParsedFiles
{
public:
    static ParsedFiles& Instance()
    {
        static ParsedFiles files;
        return files;
    }

    // Hands out a shared, read-only parse, which stays valid for its holder after Forget or Clear.
    // The file is parsed outside the lock, so a slow read does not hold up others; two threads may
    // parse the same file, and the later one's entry stays.
    std::shared_ptr<const IniFile> Get(const std::string& path)
    {
        struct stat before
        {
        };
        if (path.empty() || ::stat(path.c_str(), &before) != 0)
            return std::make_shared<const IniFile>(Load(path));
        {
            std::scoped_lock lock(m_mutex);
            if (auto found = m_files.find(path);
                found != m_files.end() && SameFile(found->second.identity, before))
                return found->second.ini;
        }
        auto ini = std::make_shared<const IniFile>(Load(path));
        struct stat after
        {
        };
        // A file that changed during the read would be filed under the wrong stat data, so both
        // calls must agree before the parse is kept.
        if (::stat(path.c_str(), &after) == 0 && SameFile(before, after) && Settled(after)) {
            std::scoped_lock lock(m_mutex);
            if (m_files.size() >= kMaxFiles)
                m_files.clear();
            m_files[path] = {after, ini};
        }
        return ini;
    }

    void Forget(const std::string& path)
    {
        std::scoped_lock lock(m_mutex);
        m_files.erase(path);
    }

    void Clear()
    {
        std::scoped_lock lock(m_mutex);
        m_files.clear();
    }

private:
    struct Entry
    {
        struct stat identity;
        std::shared_ptr<const IniFile> ini;
    };

    // A replaced file shows by its inode, a rewritten one by size or times; ctime also moves when
    // a program sets mtime back.
    static bool SameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
               && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
               && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    // A file written within the file system's clock tick of now may be written again without
    // its time moving: such a file is read again each time until it has been left alone.
    static bool Settled(const struct stat& file)
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const auto ns = [](const timespec& t) {
            return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
        };
        constexpr long long kTick = 100000000LL; // 100 ms, above any coarse clock's step
        return ns(now) - ns(file.st_mtim) > kTick;
    }

    static constexpr size_t kMaxFiles = 32;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_files;
};

std::shared_ptr<const IniFile> LoadParsed(const std::string& path)
{
    return ParsedFiles::Instance().Get(path);
}

// Returns an error code, ERROR_SUCCESS when written. The last line gets a line end too, even if
// the file had none there.
DWORD Store(const std::string& path, const IniFile& ini)
{
    ParsedFiles::Instance().Forget(path);
    const char* eol = ini.crlf ? "\r\n" : "\n";
    std::string text;
    for (const Line& line : ini.lines)
        text += line.text + eol;
    if (ini.encoding == Encoding::Utf16Le)
        text = ToUtf16Le(text);
    else if (ini.encoding == Encoding::Utf8Bom)
        text = "\xEF\xBB\xBF" + text;
    return platform::internal::WriteFileAtomically(path, text);
}

// Index of the first header of section, or npos.
size_t FindSection(const IniFile& ini, const std::string& section)
{
    for (size_t i = 0; i < ini.lines.size(); ++i)
        if (ini.lines[i].kind == Line::Section
            && platform::internal::EqualNoCase(ini.lines[i].name, section))
            return i;
    return std::string::npos;
}

// One past the last line belonging to the section whose header is at index.
size_t SectionEnd(const IniFile& ini, size_t header)
{
    size_t i = header + 1;
    while (i < ini.lines.size() && ini.lines[i].kind != Line::Section)
        ++i;
    return i;
}

// header must be a valid index, so callers test for npos first. The first of several equal keys
// wins.
size_t FindEntry(const IniFile& ini, size_t header, const std::string& key)
{
    const size_t end = SectionEnd(ini, header);
    for (size_t i = header + 1; i < end; ++i)
        if (ini.lines[i].kind == Line::Entry
            && platform::internal::EqualNoCase(ini.lines[i].name, key))
            return i;
    return std::string::npos;
}

// Takes off one matching pair: "a b" loses its quotes, while a lone quote or a mixed pair stays.
std::string StripQuotes(const std::string& value)
{
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// Windows' rules for a list of NUL-terminated strings in a buffer of size bytes.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    // For "ab" and "cd" in 10 bytes, used ends at 6 and the list closes with a second NUL that is
    // not counted.
    DWORD used = 0;
    for (const auto& item : items) {
        const DWORD room = size - 1 - used; // keep one byte for the closing NUL
        // With 6 bytes "ab" takes 3 and leaves room 2; "cd" needs 3, so one letter is copied, the
        // last two bytes become NUL and 4 is returned. used never passes size - 1, so room cannot
        // wrap.
        if (item.size() + 1 > room) {
            // Cut here: the part that fits, then the two closing NULs.
            const DWORD part = room > 0 ? room - 1 : 0;
            std::memcpy(buffer + used, item.data(), part);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, item.c_str(), item.size() + 1);
        used += static_cast<DWORD>(item.size() + 1);
    }
    buffer[used] = 0;
    // Callers look for a double NUL, so an empty list needs both bytes written.
    if (used == 0 && size > 1)
        buffer[1] = 0;
    return used;
}

DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // "hello" in 4 bytes becomes "hel" and returns 3; the length is the only sign of the cut.
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

// Serialises read-modify-write between processes; one lock for all profile files of the user.
class ProfileLock
{
public:
    // flock belongs to the open file description, and each object opens its own, so threads of one
    // process exclude each other as well.
    ProfileLock()
    {
        const std::string folder = platform::ConfigFolder();
        platform::internal::MakeFolders(folder);
        m_fd = open((folder + "/.profile.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~ProfileLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    int m_fd = -1;
};

// change edits the lines and returns whether there is something to write. A false result still
// counts as success, as when deleting a key that is not there.
template <class Change> BOOL Modify(LPCSTR fileName, Change change)
{
    const std::string path = platform::ProfilePath(fileName);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Taken before Load: if two writers could both read the old file, the later store would drop
    // the earlier one's change.
    ProfileLock lock;
    // Read from disk rather than from the cache, whose parse is shared and const.
    IniFile ini = Load(path);
    if (!change(ini))
        return TRUE; // nothing to change: the file stays as it is
    // The settings folder is made on first use, as Windows' own folder always exists; any
    // other folder must exist already.
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && path.substr(0, slash) == platform::ConfigFolder()
        && !platform::internal::MakeFolders(path.substr(0, slash))) {
        SetLastError(platform::internal::ErrnoToError(errno));
        return FALSE;
    }
    const DWORD err = Store(path, ini);
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

bool LookupValue(LPCSTR fileName, LPCSTR section, LPCSTR key, std::string& value)
{
    const std::shared_ptr<const IniFile> parsed = LoadParsed(platform::ProfilePath(fileName));
    const IniFile& ini = *parsed;
    const size_t header = FindSection(ini, section);
    const size_t entry =
        header == std::string::npos ? std::string::npos : FindEntry(ini, header, key);
    if (entry == std::string::npos)
        return false;
    value = StripQuotes(ini.lines[entry].value);
    return true;
}

Line EntryLine(const std::string& key, const std::string& value)
{
    return ParseLine(key + "=" + value);
}

} // namespace

namespace platform {

// "win.ini" becomes a file in the config folder; a name with a slash of either kind is resolved as
// a path. No name gives an empty path, which Modify refuses.
std::string ProfilePath(const char* fileName)
{
    if (!fileName || !*fileName)
        return {};
    const std::string name = ToSlashes(fileName);
    if (name.find('/') == std::string::npos)
        return ConfigFolder() + "/" + name;
    return ResolvePath(fileName);
}

} // namespace platform

// Three requests in one: no section lists the section names, no key lists the section's keys, and
// otherwise one value is copied. A missing section counts as one without keys.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    const std::shared_ptr<const IniFile> parsed = LoadParsed(platform::ProfilePath(lpFileName));
    const IniFile& ini = *parsed;
    if (!lpAppName) {
        std::vector<std::string> names;
        for (const Line& line : ini.lines)
            if (line.kind == Line::Section)
                names.push_back(line.name);
        return CopyList(names, lpReturnedString, nSize);
    }
    const size_t header = FindSection(ini, lpAppName);
    if (!lpKeyName) {
        std::vector<std::string> keys;
        if (header != std::string::npos) {
            const size_t end = SectionEnd(ini, header);
            for (size_t i = header + 1; i < end; ++i)
                if (ini.lines[i].kind == Line::Entry)
                    keys.push_back(ini.lines[i].name);
        }
        return CopyList(keys, lpReturnedString, nSize);
    }
    const size_t entry =
        header == std::string::npos ? std::string::npos : FindEntry(ini, header, lpKeyName);
    if (entry != std::string::npos)
        return CopyText(StripQuotes(ini.lines[entry].value), lpReturnedString, nSize);
    // Only blanks at the end of the default are cut. The error set below tells the default from a
    // stored value, as the return value is just a length.
    std::string fallback = lpDefault ? lpDefault : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(fallback, lpReturnedString, nSize);
}

// The default serves only when a name is null or the entry is missing. A stored "12abc" gives 12,
// and "abc" or an empty value gives 0.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    if (!lpAppName || !lpKeyName)
        return static_cast<UINT>(nDefault);
    std::string text;
    if (!LookupValue(lpFileName, lpAppName, lpKeyName, text))
        return static_cast<UINT>(nDefault);
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
        // Holding the value at 32 bits keeps the next multiplication by 10 inside 64 bits, however
        // many digits follow.
        if (value > 0xFFFFFFFFull)
            value = 0xFFFFFFFFull;
    }
    const auto result = static_cast<UINT>(value);
    // Wraps as two's complement: -5 gives 0xFFFFFFFB, which reads as -5 again in an INT.
    return negative ? static_cast<UINT>(0u - result) : result;
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                LPCSTR lpFileName)
{
    if (!lpAppName)
        return CopyList({}, lpReturnedString, nSize);
    const std::shared_ptr<const IniFile> parsed = LoadParsed(platform::ProfilePath(lpFileName));
    const IniFile& ini = *parsed;
    std::vector<std::string> entries;
    const size_t header = FindSection(ini, lpAppName);
    if (header != std::string::npos) {
        const size_t end = SectionEnd(ini, header);
        for (size_t i = header + 1; i < end; ++i) {
            const Line& line = ini.lines[i];
            // Quotes stay on the values here, unlike in single lookups, and blanks around "=" are
            // gone. Text without "=" is listed as well; comments and blank lines are not.
            if (line.kind == Line::Entry)
                entries.push_back(line.name + "=" + line.value);
            else if (!Trim(line.text).empty() && Trim(line.text)[0] != ';')
                entries.push_back(Trim(line.text));
        }
    }
    return CopyList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

// A null string deletes the key, a null key the whole section; otherwise the entry is replaced or
// added. The lookup runs inside the change because line indexes hold only for the freshly loaded
// file.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName)
{
    if (!lpAppName) {
        // All null flushes the cache of parsed files.
        if (!lpKeyName && !lpString) {
            ParsedFiles::Instance().Clear();
            return TRUE;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string section = lpAppName;
    return Modify(lpFileName, [&](IniFile& ini) {
        size_t header = FindSection(ini, section);
        if (!lpKeyName) {
            if (header == std::string::npos)
                return false;
            ini.lines.erase(ini.lines.begin() + static_cast<long>(header),
                            ini.lines.begin() + static_cast<long>(SectionEnd(ini, header)));
            return true;
        }
        const std::string key = lpKeyName;
        const size_t entry =
            header == std::string::npos ? std::string::npos : FindEntry(ini, header, key);
        if (!lpString) {
            if (entry == std::string::npos)
                return false;
            ini.lines.erase(ini.lines.begin() + static_cast<long>(entry));
            return true;
        }
        if (entry != std::string::npos) {
            // Keeps the key's spelling from the file but not its spacing: "Name = x" becomes
            // "Name=y".
            ini.lines[entry] = EntryLine(ini.lines[entry].name, lpString);
            return true;
        }
        if (header == std::string::npos) {
            if (!ini.lines.empty() && !Trim(ini.lines.back().text).empty())
                ini.lines.push_back(ParseLine(""));
            ini.lines.push_back(ParseLine("[" + section + "]"));
            ini.lines.push_back(EntryLine(key, lpString));
            return true;
        }
        // After the section's last entry, so trailing blank lines keep separating sections.
        size_t at = header + 1;
        const size_t end = SectionEnd(ini, header);
        // With the header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4, at
        // ends as 3. Comments count like entries.
        for (size_t i = header + 1; i < end; ++i)
            if (!Trim(ini.lines[i].text).empty())
                at = i + 1;
        ini.lines.insert(ini.lines.begin() + static_cast<long>(at), EntryLine(key, lpString));
        return true;
    });
}

// A null string deletes the section, while an empty list keeps the header and removes its entries.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!lpString)
        return WritePrivateProfileStringA(lpAppName, nullptr, nullptr, lpFileName);
    std::vector<Line> entries;
    for (const char* p = lpString; *p; p += std::strlen(p) + 1)
        entries.push_back(ParseLine(p));
    const std::string section = lpAppName;
    return Modify(lpFileName, [&](IniFile& ini) {
        size_t header = FindSection(ini, section);
        if (header == std::string::npos) {
            if (!ini.lines.empty() && !Trim(ini.lines.back().text).empty())
                ini.lines.push_back(ParseLine(""));
            ini.lines.push_back(ParseLine("[" + section + "]"));
            ini.lines.insert(ini.lines.end(), entries.begin(), entries.end());
            return true;
        }
        // Comments and blank lines of the old section stay; its entries are replaced.
        const size_t end = SectionEnd(ini, header);
        // New entries come first and the kept lines after them. Text without "=" that is no
        // comment is dropped with the old entries.
        std::vector<Line> kept;
        for (size_t i = header + 1; i < end; ++i)
            if (Trim(ini.lines[i].text).empty() || Trim(ini.lines[i].text)[0] == ';')
                kept.push_back(ini.lines[i]);
        std::vector<Line> body = entries;
        body.insert(body.end(), kept.begin(), kept.end());
        ini.lines.erase(ini.lines.begin() + static_cast<long>(header + 1),
                        ini.lines.begin() + static_cast<long>(end));
        ini.lines.insert(ini.lines.begin() + static_cast<long>(header + 1), body.begin(),
                         body.end());
        return true;
    });
}

// Undoes WritePrivateProfileStructA: two hex digits a byte, then one byte of checksum. lpStruct is
// written only after all checks pass, so a failure leaves it as it was.
BOOL GetPrivateProfileStructA(LPCSTR lpszSection, LPCSTR lpszKey, LPVOID lpStruct, UINT uSizeStruct,
                              LPCSTR szFile)
{
    if (!lpszSection || !lpszKey || !lpStruct) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::shared_ptr<const IniFile> parsed = LoadParsed(platform::ProfilePath(szFile));
    const IniFile& ini = *parsed;
    const size_t header = FindSection(ini, lpszSection);
    const size_t entry =
        header == std::string::npos ? std::string::npos : FindEntry(ini, header, lpszKey);
    if (entry == std::string::npos) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::string& hex = ini.lines[entry].value;
    // A structure of 4 bytes needs 2 * (4 + 1) = 10 digits. The test also makes sure bytes has a
    // last element below.
    if (hex.size() != 2 * (static_cast<size_t>(uSizeStruct) + 1)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value;
        // sscanf alone would take " 5" or "5x" as a number, so both characters must be hex digits
        // too.
        if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1
            || !std::isxdigit(static_cast<unsigned char>(hex[i]))
            || !std::isxdigit(static_cast<unsigned char>(hex[i + 1]))) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        bytes.push_back(static_cast<unsigned char>(value));
    }
    unsigned char sum = 0;
    for (UINT i = 0; i < uSizeStruct; ++i)
        sum = static_cast<unsigned char>(sum + bytes[i]);
    // The sum is kept modulo 256: FF and 02 add up to 0x101 and need 01 here.
    if (sum != bytes.back()) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::memcpy(lpStruct, bytes.data(), uSizeStruct);
    return TRUE;
}

BOOL WritePrivateProfileStructA(LPCSTR lpszSection, LPCSTR lpszKey, LPCVOID lpStruct,
                                UINT uSizeStruct, LPCSTR szFile)
{
    if (!lpszSection || !lpszKey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!lpStruct)
        return WritePrivateProfileStringA(lpszSection, lpszKey, nullptr, szFile);
    const auto* bytes = static_cast<const unsigned char*>(lpStruct);
    std::string hex;
    unsigned char sum = 0;
    char pair[4];
    for (UINT i = 0; i < uSizeStruct; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        hex += pair;
        sum = static_cast<unsigned char>(sum + bytes[i]);
    }
    // Bytes FF 02 are stored as FF0201; a size of 0 gives just 00.
    std::snprintf(pair, sizeof pair, "%02X", sum);
    hex += pair;
    return WritePrivateProfileStringA(lpszSection, lpszKey, hex.c_str(), szFile);
}

// The bare file name puts win.ini in the config folder, for reads and writes alike.
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                        LPSTR lpReturnedString, DWORD nSize)
{
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    "win.ini");
}

UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault)
{
    return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString)
{
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, "win.ini");
}
