/*
 * Serves the Windows registry calls from four in-memory key trees, one per predefined root, kept
 * in step with text files in the user's config folder. Handles store a hive number and a path
 * rather than a key pointer, so calls look the key up again in the current tree. Reads go through
 * Refresh, which reloads a hive when its files' stamps change. Writes go through Modify, which
 * takes a lock between processes, refreshes, applies the change and stores only what differs from
 * the install's layer. The hives and the set of open handles are shared state behind one mutex,
 * held by the exported calls that touch them.
 */
#include "internal/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>
#include <winreg.h>

#include <platform/Paths.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// A registry file is UTF-8 text, one line each:
//
//   ; comment
//   [Software\Maker\Product]        a key: its full path from the root, "%XX" for '%' and
//                                   control characters in names
//   []                              the hive's root, for values set on it
//   [-Software\Old]                 (overlay files only) the key and all below are deleted
//   "Name"=sz:"text"                REG_SZ ("\\", "\"", "\n", "\r", "\t", "\xHH" escapes);
//                                   expand: for REG_EXPAND_SZ
//   @=sz:"default"                  the key's default (unnamed) value
//   "List"=multi:"a","b"            REG_MULTI_SZ
//   "Count"=dword:0000002a          REG_DWORD, hexadecimal; qword: for REG_QWORD
//   "Blob"=hex:01,ff                REG_BINARY; hex(<type>): keeps any other type or any data
//                                   that the forms above cannot hold exactly
//   "Gone"=-                        (overlay files only) the value is deleted
//
// A hive read-only in the install is overlaid by a user file holding only the differences.

namespace {

// The predefined handles are consecutive numbers starting here, so a hive's index is the handle
// minus this value: 0x80000002 gives 2, the machine hive.
constexpr ULONG_PTR kClassesRoot = 0x80000000u;
constexpr int kHiveCount = 4; // HKEY_CLASSES_ROOT … HKEY_USERS

// One registry value. The data is kept as raw bytes exactly as the caller passed them, including a
// string's ending NUL if there was one; the type decides only how the bytes are written to the
// file.
struct Value
{
    // Empty for the key's default value, which the file writes as "@".
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

// A node of a hive's tree, which owns its subkeys. Subkeys sit behind unique_ptr, so a Key* stays
// good while siblings are added or removed; a Value* does not, because values are stored directly
// in a vector that can move them.
struct Key
{
    // The spelling used when the key was created; lookups ignore case. A hive's root has an empty
    // name.
    std::string name;
    std::vector<std::unique_ptr<Key>> subkeys; // sorted by name ignoring case
    std::vector<Value> values;                 // in the order first written
    // A volatile key is left out of the file together with everything below it, and is carried
    // over by CarryVolatile when the files are reloaded.
    bool isVolatile = false;

    // Returns null when there is no such child. The pointer belongs to this key and ends with the
    // child or with the whole tree, which Refresh may replace.
    Key* Find(const std::string& child) const
    {
        for (const auto& k : subkeys)
            if (platform::internal::EqualNoCase(k->name, child))
                return k.get();
        return nullptr;
    }

    // Inserts at the sorted place, so enumeration by index runs in name order. It does not look
    // for an existing child of that name; callers must do that first or the key ends up with
    // duplicates.
    Key* Add(const std::string& child)
    {
        auto key = std::make_unique<Key>();
        key->name = child;
        auto at = std::lower_bound(subkeys.begin(), subkeys.end(), child,
                                   [](const std::unique_ptr<Key>& k, const std::string& n) {
                                       return platform::internal::CompareNoCase(k->name, n) < 0;
                                   });
        return subkeys.insert(at, std::move(key))->get();
    }

    // Drops the child and its whole subtree, so pointers into it are dead afterwards. Returns
    // false when no child has that name.
    bool Remove(const std::string& child)
    {
        for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
            if (platform::internal::EqualNoCase((*it)->name, child)) {
                subkeys.erase(it);
                return true;
            }
        }
        return false;
    }

    Value* FindValue(const std::string& valueName)
    {
        for (auto& v : values)
            if (platform::internal::EqualNoCase(v.name, valueName))
                return &v;
        return nullptr;
    }

    // A deep copy that shares nothing with the original. Modify relies on this to restore the old
    // tree, and Refresh to keep the base layer apart from the merged one. Subkeys are copied in
    // order, so they stay sorted.
    std::unique_ptr<Key> Clone() const
    {
        auto copy = std::make_unique<Key>();
        copy->name = name;
        copy->values = values;
        copy->isVolatile = isVolatile;
        for (const auto& k : subkeys)
            copy->subkeys.push_back(k->Clone());
        return copy;
    }
};

// Identifies the state of a file at one moment. A default Stamp stands for a missing file, so
// creating or deleting the file also counts as a change.
struct Stamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified = {};
    off_t size = 0;

    // Inode and nanosecond time are compared as well as size, because a rewrite can leave the size
    // as it was: changing dword:00000001 to dword:00000002 keeps the length.
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
               && size == o.size;
    }
};

// When stat fails for whatever reason, the result is the default Stamp, the same as for a missing
// file.
Stamp StampOf(const std::string& path)
{
    Stamp stamp;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.modified = st.st_mtim;
        stamp.size = st.st_size;
    }
    return stamp;
}

// One root's tree with the files it comes from. base holds the install's layer alone and merged
// has the user's changes applied on top; reads use merged, and the user file is computed as the
// difference between the two.
struct Hive
{
    std::string userPath; // where changes go
    std::string basePath; // read-only layer below, or ""
    // Taken before the files are read, so that a change made during the read shows up as a new
    // stamp at the next Refresh.
    Stamp userStamp, baseStamp;
    std::unique_ptr<Key> base = std::make_unique<Key>();
    std::unique_ptr<Key> merged = std::make_unique<Key>();
    std::unique_ptr<Key> volatileKeys; // kept across reloads: they live in memory only
    bool loaded = false;
    // Set when a line of the user file could not be read. The next stored change copies the file
    // aside first, because rewriting it loses those lines.
    bool userDamaged = false;
};

// What an HKEY that is not predefined points to. Holding the path instead of a Key* lets a handle
// outlive a reload of its hive and lets calls notice that the key has been deleted.
struct KeyHandle
{
    int hive;
    std::vector<std::string> path;
    // The rights asked for at opening, which later calls test; they are not compared with any
    // stored permissions.
    REGSAM access;
};

// State shared by all calls in the process. The mutex must be held while using a hive, a Key*
// taken from it, or the handle set.
struct Registry
{
    std::recursive_mutex mutex;
    Hive hives[kHiveCount];
    // The open handles. Membership is tested before a pointer is followed, so a closed or made-up
    // HKEY is rejected without reading its memory.
    std::set<KeyHandle*> handles;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry; // handles may be closed from static destructors
    return *registry;
}

// Escaping ------------------------------------------------------------------------------------

std::string Quote(const std::string& text)
{
    // Line breaks have to be escaped because ApplyFile cuts the text into lines before it looks at
    // quotes. A value a"b becomes "a\"b".
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative; without this cast
        // they would pass the control character test below and be escaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                // Two digits at all times, since Unquote reads exactly two: the byte 1 followed by
                // the letter A is written \x01A and reads back as those same two characters.
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// Accepts both cases and returns -1 for anything else, so callers can test for a digit and convert
// it with the same function.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at pos; false when it is malformed.
bool Unquote(const std::string& line, size_t& pos, std::string& out)
{
    // On success pos is left just past the closing quote, where ParseData and ApplyFile go on
    // reading. On failure neither pos nor out is meaningful.
    out.clear();
    if (pos >= line.size() || line[pos] != '"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the text is malformed.
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Both digits must lie inside the line. With \x41 and pos on the x, the digits are at
            // pos + 1 and pos + 2, giving 4 * 16 + 1 = 65, the letter A.
            if (pos + 2 >= line.size())
                return false;
            const int hi = HexDigit(line[pos + 1]);
            const int lo = HexDigit(line[pos + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        // Covers the escaped quote and backslash; any other character after a backslash stands for
        // itself.
        default:
            out += line[pos];
        }
    }
    // The line ended before a closing quote.
    return false;
}

// Makes one name fit for a "[...]" line. The percent sign is escaped too, as a key really named
// %41 would otherwise be read back as A; it is written as %2541.
std::string EscapeKeyName(const std::string& name)
{
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // A leading "-" would read as a deletion.
        if (c < 0x20 || c == '%' || c == 0x7F || (c == '-' && out.empty())) {
            // Room for the percent sign, two digits and the ending NUL.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

// Reverses EscapeKeyName, so %2DOld becomes -Old. A percent sign without two hexadecimal digits
// after it is kept as it is, which lets hand-written names such as 100% load.
std::string UnescapeKeyName(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() + 0 && HexDigit(name[i + 1]) >= 0
            && HexDigit(name[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(name[i + 1]) * 16 + HexDigit(name[i + 2]));
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Cuts a path at backslashes and slashes alike and drops empty parts, so \Software\\Maker/ gives
// Software and Maker. Null and an empty text both give no parts, which means the key itself to the
// callers.
std::vector<std::string> SplitPath(const char* path)
{
    std::vector<std::string> parts;
    if (!path)
        return parts;
    std::string part;
    // The ending NUL is handled as a separator so that the last part is stored by the same code
    // before the loop stops.
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
            if (*p == 0)
                break;
        } else {
            part += *p;
        }
    }
    return parts;
}

// Value data as text -----------------------------------------------------------------------

bool IsPlainString(const std::string& data)
{
    // True only with a single NUL, at the very end. The sz: form adds exactly that one NUL when
    // read, so data without it, or with another inside, has to be written as hex to come back
    // unchanged.
    return !data.empty() && data.back() == 0 && data.find('\0') == data.size() - 1;
}

bool IsPlainMulti(const std::string& data)
{
    // Non-empty strings, each ended by a NUL, then one more NUL.
    if (data.size() < 2 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0)
        return data == std::string(1, '\0');
    // Each pass steps over one string. For a, NUL, b, NUL, NUL (5 bytes) i goes 0, 2, 4 and the
    // loop ends at the final NUL; a NUL found right at i is an empty string, which would look like
    // the end of the list.
    for (size_t i = 0; i + 1 < data.size();) {
        const size_t end = data.find('\0', i);
        if (end == i)
            return false;
        i = end + 1;
    }
    return true;
}

// Picks the readable form only when ParseData would rebuild exactly the same bytes, and falls back
// to hex otherwise. A REG_DWORD holding 3 bytes, for instance, is written as hex(4): with those
// bytes.
std::string FormatData(const Value& v)
{
    char buffer[32];
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && IsPlainString(v.data))
        return (v.type == REG_SZ ? "sz:" : "expand:") + Quote(v.data.substr(0, v.data.size() - 1));
    // A lone NUL is a valid empty list, but the multi: form needs at least one string and would
    // read back longer, so the size test sends it to hex.
    if (v.type == REG_MULTI_SZ && IsPlainMulti(v.data) && v.data.size() > 1) {
        std::string out = "multi:";
        for (size_t i = 0; i + 1 < v.data.size();) {
            const size_t end = v.data.find('\0', i);
            if (i)
                out += ',';
            out += Quote(v.data.substr(i, end - i));
            i = end + 1;
        }
        return out;
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        // Copied through memcpy since the string's bytes carry no alignment promise. The number is
        // in the machine's byte order, and ParseData stores it back the same way.
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", d);
        return buffer;
    }
    if (v.type == REG_QWORD && v.data.size() == 8) {
        unsigned long long q;
        std::memcpy(&q, v.data.data(), 8);
        std::snprintf(buffer, sizeof buffer, "qword:%016llx", q);
        return buffer;
    }
    std::string out;
    if (v.type == REG_BINARY) {
        out = "hex:";
    } else {
        std::snprintf(buffer, sizeof buffer, "hex(%x):", v.type);
        out = buffer;
    }
    // Empty data leaves just the prefix, which ParseData reads back as a value of zero bytes.
    for (size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x",
                      static_cast<unsigned char>(v.data[i]));
        out += buffer;
    }
    return out;
}

// The limit on digits is what prevents overflow: 8 digits fit a DWORD and 16 fit the 64-bit
// result. "2a" gives 2 * 16 + 10 = 42. Empty text and signs are refused.
bool ParseHexNumber(const std::string& text, unsigned long long& value, size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (const char c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(d);
    }
    return true;
}

// Reads what FormatData writes, starting just after the equals sign. It fills only type and data;
// the name is the caller's. When it returns false, v may be half filled and must be dropped.
bool ParseData(const std::string& line, size_t pos, Value& v)
{
    const std::string rest = line.substr(pos);
    auto startsWith = [&](const char* prefix) { return rest.rfind(prefix, 0) == 0; };
    std::string text;
    if (startsWith("sz:") || startsWith("expand:")) {
        v.type = startsWith("sz:") ? REG_SZ : REG_EXPAND_SZ;
        // Unquote works on positions in the whole line, hence pos plus the prefix length. Anything
        // left after the closing quote makes the line malformed.
        size_t at = pos + (v.type == REG_SZ ? 3 : 7);
        if (!Unquote(line, at, text) || at != line.size())
            return false;
        v.data = text + '\0';
        return true;
    }
    if (startsWith("multi:")) {
        v.type = REG_MULTI_SZ;
        v.data.clear();
        // Each string gets its own NUL and the list one more at the end: "a","b" becomes the five
        // bytes a, NUL, b, NUL, NUL. A comma must be followed by another quoted string.
        size_t at = pos + 6;
        for (;;) {
            if (!Unquote(line, at, text))
                return false;
            v.data += text + '\0';
            if (at == line.size())
                break;
            if (line[at] != ',')
                return false;
            ++at;
        }
        v.data += '\0';
        return true;
    }
    unsigned long long number;
    if (startsWith("dword:")) {
        if (!ParseHexNumber(rest.substr(6), number, 8))
            return false;
        const auto d = static_cast<DWORD>(number);
        v.type = REG_DWORD;
        v.data.assign(reinterpret_cast<const char*>(&d), 4);
        return true;
    }
    if (startsWith("qword:")) {
        if (!ParseHexNumber(rest.substr(6), number, 16))
            return false;
        v.type = REG_QWORD;
        v.data.assign(reinterpret_cast<const char*>(&number), 8);
        return true;
    }
    size_t at;
    if (startsWith("hex:")) {
        v.type = REG_BINARY;
        at = 4;
    } else if (startsWith("hex(")) {
        // The type number is hexadecimal as well, matching the %x in FormatData. It is kept even
        // when it is no known type.
        const size_t close = rest.find("):");
        if (close == std::string::npos || !ParseHexNumber(rest.substr(4, close - 4), number, 8))
            return false;
        v.type = static_cast<DWORD>(number);
        at = close + 2;
    } else {
        return false;
    }
    v.data.clear();
    while (at < rest.size()) {
        if (at + 2 > rest.size() || HexDigit(rest[at]) < 0 || HexDigit(rest[at + 1]) < 0)
            return false;
        // Two digits make one byte, and a comma must stand between bytes: 01,ff gives the bytes 1
        // and 255.
        v.data += static_cast<char>(HexDigit(rest[at]) * 16 + HexDigit(rest[at + 1]));
        at += 2;
        if (at < rest.size() && rest[at++] != ',')
            return false;
    }
    return true;
}

// Files --------------------------------------------------------------------------------------

Key* Walk(Key* root, const std::vector<std::string>& path, bool create)
{
    // An empty path returns root itself. With create, missing keys are added as non-volatile ones;
    // without it, the first missing name ends the walk with null.
    Key* key = root;
    for (const auto& name : path) {
        Key* next = key->Find(name);
        if (!next) {
            if (!create)
                return nullptr;
            next = key->Add(name);
        }
        key = next;
    }
    return key;
}

// Replaces type and data in place when the name exists, so the value keeps its position and its
// first spelling; a new name goes to the end.
void SetValue(Key* key, Value value)
{
    if (Value* old = key->FindValue(value.name)) {
        old->type = value.type;
        old->data = std::move(value.data);
    } else {
        key->values.push_back(std::move(value));
    }
}

// Does nothing when the value is absent; callers that must report this look for it first.
void RemoveValue(Key* key, const std::string& name)
{
    auto& values = key->values;
    values.erase(std::remove_if(
                     values.begin(), values.end(),
                     [&](const Value& v) { return platform::internal::EqualNoCase(v.name, name); }),
                 values.end());
}

// Applies a file to root (an overlay applies deletions as well); false when a line is damaged.
// Damaged lines are skipped, the rest still loads.
bool ApplyFile(const std::string& text, Key* root)
{
    // Only a flag: reading goes on after a bad line, and Refresh keeps the result for the user
    // file as userDamaged.
    bool clean = true;
    // The key that value lines belong to. It is null before the first header, after a broken
    // header and after a deletion; value lines met then count as damaged instead of landing in the
    // wrong key.
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts files saved with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                clean = false;
                current = nullptr;
                continue;
            }
            // Strips the brackets. "[]" leaves an empty path, so the walk stops at the root and
            // its own values can follow.
            std::string path = line.substr(1, line.size() - 2);
            const bool deleted = !path.empty() && path[0] == '-';
            if (deleted)
                path.erase(0, 1);
            std::vector<std::string> names;
            for (const auto& part : SplitPath(path.c_str()))
                names.push_back(UnescapeKeyName(part));
            if (deleted) {
                current = nullptr;
                if (!names.empty()) {
                    const std::string last = names.back();
                    names.pop_back();
                    // Looked up without creating, as deleting below a key that does not exist must
                    // not bring its parents into being.
                    if (Key* parent = Walk(root, names, false))
                        parent->Remove(last);
                }
            } else {
                current = Walk(root, names, true);
            }
            continue;
        }
        if (!current) {
            clean = false;
            continue;
        }
        // Lines are applied in file order, so a later line for the same name wins over an earlier
        // one and over the layer below.
        Value value;
        size_t at = 0;
        if (line[0] == '@') {
            at = 1;
        } else if (!Unquote(line, at, value.name)) {
            clean = false;
            continue;
        }
        if (at >= line.size() || line[at] != '=') {
            clean = false;
            continue;
        }
        ++at;
        // The whole rest of the line must be a single dash. It is tested before ParseData, which
        // knows no such form.
        if (line.compare(at, std::string::npos, "-") == 0) {
            RemoveValue(current, value.name);
            continue;
        }
        if (!ParseData(line, at, value)) {
            clean = false;
            continue;
        }
        SetValue(current, std::move(value));
    }
    return clean;
}

// An unnamed value is written as "@" because that is how ApplyFile recognises it, without quotes.
std::string ValueLine(const Value& v)
{
    return (v.name.empty() ? std::string("@") : Quote(v.name)) + "=" + FormatData(v) + "\n";
}

std::string KeyLine(const std::string& path, bool deleted = false)
{
    return "[" + std::string(deleted ? "-" : "") + path + "]\n";
}

// The lines that turn base into merged: keys and values that are new or changed, and the
// deletions of what base has and merged lacks.
void WriteDifferences(const Key* base, const Key* merged, const std::string& path, std::string& out)
{
    // Collected first, so that the key's header is written only when there is something to put
    // under it. If base has Run="a" and Old, and merged has only Run="b", the lines are
    // "Run"=sz:"b" and "Old"=-.
    std::string lines;
    for (const auto& v : merged->values) {
        const Value* old = base ? const_cast<Key*>(base)->FindValue(v.name) : nullptr;
        if (!old || old->type != v.type || old->data != v.data || old->name != v.name)
            lines += ValueLine(v);
    }
    if (base) {
        for (const auto& v : base->values)
            if (!const_cast<Key*>(merged)->FindValue(v.name))
                lines += (v.name.empty() ? std::string("@") : Quote(v.name)) + "=-\n";
    }
    // A key new in merged is written even when empty, so that it exists after a reload; the
    // root's own values go under "[]".
    if (!lines.empty() || (!base && !path.empty()))
        out += KeyLine(path) + lines;
    // Deleted subkeys come after the key's own values, because on reading a "[-...]" line ends the
    // current key and values after it would have no owner.
    if (base) {
        for (const auto& k : base->subkeys)
            if (!merged->Find(k->name))
                out += KeyLine((path.empty() ? "" : path + "\\") + EscapeKeyName(k->name), true);
    }
    for (const auto& k : merged->subkeys) {
        // Leaves out the whole subtree. It holds only volatile keys, as RegCreateKeyExA refuses a
        // lasting key below a volatile one.
        if (k->isVolatile)
            continue;
        // Null for a key that is new in merged. The recursion then has no base to compare with and
        // writes the complete subtree.
        const Key* old = base ? base->Find(k->name) : nullptr;
        WriteDifferences(old, k.get(), (path.empty() ? "" : path + "\\") + EscapeKeyName(k->name),
                         out);
    }
}

// Only the classes and machine hives have a layer in the install; the other two get an empty base
// path. The paths are worked out anew at each call, so Refresh notices when the config or install
// folder changes.
void HivePaths(int index, std::string& user, std::string& base)
{
    static const char* const kNames[kHiveCount] = {"classes.reg", "user.reg", "machine.reg",
                                                   "users.reg"};
    const std::string folder = platform::ConfigFolder() + "/registry/";
    user = folder + kNames[index];
    base = (index == 0 || index == 2) ? platform::InstallFolder() + "/etc/registry/" + kNames[index]
                                      : std::string();
}

// The processor's description, as the system's machine hive keeps it: a family, model and
// stepping line and the maker's name, both from the kernel's record of the first processor.
void AddProcessorKey(Key* machine)
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, family, model, stepping, name;
    // Stops at the first blank line, which ends the record of the first processor.
    while (std::getline(cpuinfo, line) && !line.empty()) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string field = line.substr(0, colon);
        // The kernel pads field names with tabs before the colon. Trimming them also keeps "model"
        // and "model name" apart, as the whole name is compared.
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.pop_back();
        // Skips the colon and the space after it; a field with nothing there gives an empty text.
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
        if (field == "cpu family")
            family = value;
        else if (field == "model")
            model = value;
        else if (field == "stepping")
            stepping = value;
        else if (field == "model name")
            name = value;
    }
    // Some processors' records have no family line; the key is then not made at all.
    if (family.empty())
        return;
    Key* key = machine;
    for (const char* part : {"Hardware", "Description", "System", "CentralProcessor", "0"})
        key = key->Find(part) ? key->Find(part) : key->Add(part);
    // Overwrites a value of that name from the install's file. All of this goes into the base
    // layer, so WriteDifferences finds it on both sides and keeps it out of the user's file.
    const auto set = [&](const char* valueName, const std::string& text) {
        Value value;
        value.name = valueName;
        value.type = REG_SZ;
        value.data = text + std::string(1, '\0');
        if (Value* existing = key->FindValue(valueName))
            *existing = value;
        else
            key->values.push_back(value);
    };
    set("Identifier", "Intel64 Family " + family + " Model " + model + " Stepping " + stepping);
    if (!name.empty())
        set("ProcessorNameString", name);
}

// Copies volatile subtrees from the tree before a reload into the new one. A volatile key replaces
// a key of the same name from the files, and one whose parent no longer exists after the reload is
// lost with it.
void CarryVolatile(const Key* from, Key* to)
{
    for (const auto& k : from->subkeys) {
        if (k->isVolatile) {
            if (!to->Find(k->name))
                to->Add(k->name);
            auto clone = k->Clone();
            to->Remove(k->name);
            auto at = std::lower_bound(to->subkeys.begin(), to->subkeys.end(), clone->name,
                                       [](const std::unique_ptr<Key>& a, const std::string& n) {
                                           return platform::internal::CompareNoCase(a->name, n) < 0;
                                       });
            to->subkeys.insert(at, std::move(clone));
        } else if (Key* same = to->Find(k->name)) {
            CarryVolatile(k.get(), same);
        }
    }
}

// Brings the hive up to date with its files; cheap when nothing changed.
void Refresh(Hive& hive, int index)
{
    // The caller must hold the mutex. A reload replaces both trees, so any Key* obtained earlier
    // is dead after this call; that is why callers keep paths and walk them again.
    std::string user, base;
    HivePaths(index, user, base);
    const Stamp userStamp = StampOf(user);
    const Stamp baseStamp = base.empty() ? Stamp() : StampOf(base);
    if (hive.loaded && user == hive.userPath && base == hive.basePath && userStamp == hive.userStamp
        && baseStamp == hive.baseStamp)
        return;
    // Volatile keys are carried over only when the same files changed. When the folders themselves
    // moved, the hive is a different one and starts without them.
    const bool sameFiles = hive.loaded && user == hive.userPath && base == hive.basePath;
    // Moved out before merged is rebuilt, as it is the only place where the volatile keys live.
    auto previous = sameFiles ? std::move(hive.merged) : nullptr;
    hive.userPath = user;
    hive.basePath = base;
    hive.base = std::make_unique<Key>();
    std::string text;
    if (!base.empty() && platform::internal::ReadWholeFile(base, text))
        ApplyFile(text, hive.base.get());
    // Index 2 is the machine hive. The key must be added before the clone below, or it would look
    // deleted in merged.
    if (index == 2)
        AddProcessorKey(hive.base.get());
    hive.merged = hive.base->Clone();
    hive.userDamaged = false;
    // A user file that cannot be read counts as having no changes, which is the normal state
    // before the first write.
    if (platform::internal::ReadWholeFile(user, text))
        hive.userDamaged = !ApplyFile(text, hive.merged.get());
    if (previous)
        CarryVolatile(previous.get(), hive.merged.get());
    hive.userStamp = userStamp;
    hive.baseStamp = baseStamp;
    hive.loaded = true;
}

// Serialises writers of one hive file between processes.
class FileLock
{
public:
    explicit FileLock(const std::string& path)
    {
        // The lock sits on a file of its own, so it works before the hive file exists and while it
        // is being replaced. O_CLOEXEC keeps the descriptor out of started programs, which would
        // otherwise hold the lock after it is closed here.
        m_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the flock
    }
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Runs change on the current content of the hive and stores the result. A change that cannot be
// stored is undone, so memory never holds what the file lacks.
template <class Change> LSTATUS Modify(int index, Change change)
{
    // The caller must hold the mutex. The change gets the merged root, and must make its checks
    // before touching the tree: when it reports an error nothing is rolled back. It clears
    // persistent when only volatile keys were affected.
    Hive& hive = TheRegistry().hives[index];
    std::string user, base;
    HivePaths(index, user, base);
    const std::string folder = user.substr(0, user.rfind('/'));
    // Comes before the lock, because the lock file is in this folder.
    if (!platform::internal::MakeFolders(folder))
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    FileLock lock(user);
    if (!lock.Held())
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    // Under the file lock, so that the change is applied on top of what other processes have
    // stored. Without this, rewriting the file would drop their changes.
    Refresh(hive, index);
    // Restored when the write fails.
    auto before = hive.merged->Clone();
    bool persistent = true;
    const LSTATUS status = change(hive.merged.get(), persistent);
    // A change to volatile keys stays in memory and leaves the file alone.
    if (status != ERROR_SUCCESS || !persistent)
        return status;
    if (hive.userDamaged) {
        // Keep the damaged file for a person to look at before it is rewritten without the
        // lines that could not be read.
        std::string text;
        if (platform::internal::ReadWholeFile(user, text))
            platform::internal::WriteFileAtomically(user + ".damaged", text);
        hive.userDamaged = false;
    }
    std::string out = "; Nodara registry\n";
    // A hive without an install layer passes null instead of its empty base, so keys without
    // values are written too and still exist after a reload.
    WriteDifferences(hive.basePath.empty() ? nullptr : hive.base.get(), hive.merged.get(), "", out);
    const DWORD err = platform::internal::WriteFileAtomically(user, out, 0600);
    if (err != ERROR_SUCCESS) {
        hive.merged = std::move(before);
        return static_cast<LSTATUS>(err == ERROR_WRITE_PROTECT ? ERROR_ACCESS_DENIED : err);
    }
    // Records our own write, so that the next Refresh does not reload the hive because of it.
    hive.userStamp = StampOf(user);
    return ERROR_SUCCESS;
}

// Handles ------------------------------------------------------------------------------------

bool IsPredefined(HKEY h)
{
    const auto v = reinterpret_cast<ULONG_PTR>(h);
    return v >= kClassesRoot && v < kClassesRoot + kHiveCount;
}

// The hive and path a handle names; false for a handle that is not open.
bool Lookup(HKEY h, int& hive, std::vector<std::string>& path, REGSAM& access)
{
    if (IsPredefined(h)) {
        hive = static_cast<int>(reinterpret_cast<ULONG_PTR>(h) - kClassesRoot);
        path.clear();
        // Predefined handles are not opened, so there are no requested rights to check and they
        // may do everything.
        access = KEY_ALL_ACCESS;
        return true;
    }
    // The pointer is only compared with the set here; it is followed after it has been found
    // there.
    auto* handle = reinterpret_cast<KeyHandle*>(h);
    if (!TheRegistry().handles.count(handle))
        return false;
    hive = handle->hive;
    path = handle->path;
    access = handle->access;
    return true;
}

// The set owns the new handle until RegCloseKey removes and deletes it.
HKEY NewHandle(int hive, std::vector<std::string> path, REGSAM access)
{
    auto* handle = new KeyHandle{hive, std::move(path), access};
    TheRegistry().handles.insert(handle);
    return reinterpret_cast<HKEY>(handle);
}

// The key a handle names in its current content, or null when it has been deleted.
Key* Resolve(int hive, const std::vector<std::string>& path)
{
    // The result lasts only until the next Refresh or change of this hive, so use it while the
    // mutex is still held.
    Hive& h = TheRegistry().hives[hive];
    Refresh(h, hive);
    return Walk(h.merged.get(), path, false);
}

// An extension nobody registered opens with the desktop's default program, as a Windows
// desktop always has some program for ".htm" or ".rtf". The class is only read, never stored.
constexpr const char* kDesktopOpenerClass = "DesktopDefaultOpener";

std::string DesktopOpenerProgram()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin";
    // Searches the PATH folders in order and skips empty entries. The loop runs while start <=
    // size, and a last entry without a colon moves start past the end and stops it.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/xdg-open";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    // Nothing found: the bare name leaves the search to whoever runs the command.
    return "xdg-open";
}

Key* DesktopOpenerKey(const std::vector<std::string>& path)
{
    // Both keys are built once and kept outside the hives, so they are not seen by
    // WriteDifferences and do not end up in a file.
    static Key* extension = [] {
        auto* key = new Key;
        // The default value of an extension names its class, so a caller looking up .htm goes on
        // to the class below and its shell\open\command.
        key->values.push_back(Value{"", REG_SZ, std::string(kDesktopOpenerClass) + '\0'});
        return key;
    }();
    static Key* openerClass = [] {
        auto* key = new Key;
        key->name = kDesktopOpenerClass;
        key->Add("shell")->Add("open")->Add("command")->values.push_back(Value{"", REG_SZ, ""});
        return key;
    }();
    // Named by its full path, as callers look for the program file; PATH may change.
    openerClass->Find("shell")->Find("open")->Find("command")->values[0].data =
        "\"" + DesktopOpenerProgram() + "\" \"%1\"" + '\0';
    // Answers only for the extension itself, such as ".htm"; a subkey below it, or a single dot,
    // is not found here.
    if (path.size() == 1 && path[0].size() > 1 && path[0][0] == '.')
        return extension;
    if (path.empty() || !platform::internal::EqualNoCase(path[0], kDesktopOpenerClass))
        return nullptr;
    Key* key = openerClass;
    // Stops with null at the first missing part, so only shell, open and command exist below the
    // class.
    for (size_t i = 1; key && i < path.size(); ++i)
        key = key->Find(path[i]);
    return key;
}

// For reading: the stored key, or in HKEY_CLASSES_ROOT the desktop's opener in its absence.
Key* ResolveForReading(int hive, const std::vector<std::string>& path)
{
    if (Key* key = Resolve(hive, path))
        return key;
    // Hive 0 is HKEY_CLASSES_ROOT. Stored keys come first, so registering an extension replaces
    // the desktop's answer.
    return hive == 0 ? DesktopOpenerKey(path) : nullptr;
}

// The live key behind a handle, once the handle has the access a call needs (0: none).
LSTATUS OpenKey(HKEY hKey, REGSAM needed, Key*& key)
{
    int hive;
    std::vector<std::string> path;
    REGSAM access;
    if (!Lookup(hKey, hive, path, access))
        return ERROR_INVALID_HANDLE;
    // Callers ask for one right at a time; the test passes when any of the needed bits is present.
    if (needed && !(access & needed))
        return ERROR_ACCESS_DENIED;
    key = ResolveForReading(hive, path);
    return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Gives a name back by the registry's rules: the buffer needs room for the NUL, but the reported
// length leaves it out. "Run" needs a size of 4 and reports 3. When it does not fit, nothing is
// copied.
LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD chars)
{
    if (!chars)
        return ERROR_INVALID_PARAMETER;
    if (!buffer || *chars <= name.size()) {
        *chars = static_cast<DWORD>(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *chars = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Supports asking for the size first: without a data buffer, the size alone is reported as
// success. The type is filled in even when the buffer turns out too small. Unlike names, data is
// counted in stored bytes, including any NUL.
LSTATUS CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = v.type;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(v.data.size());
    if (!data) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed)
        std::memcpy(data, v.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// A null or empty sub gives base itself, which is how callers address the key behind the handle.
std::vector<std::string> Join(const std::vector<std::string>& base, const char* sub)
{
    std::vector<std::string> path = base;
    for (auto& part : SplitPath(sub))
        path.push_back(std::move(part));
    return path;
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard lock(TheRegistry().mutex);
    int hive;
    std::vector<std::string> base;
    REGSAM access;
    if (!Lookup(hKey, hive, base, access))
        return ERROR_INVALID_HANDLE;
    auto path = Join(base, lpSubKey);
    // Tells two failures apart: the key behind the handle has gone, or only the subkey is missing.
    // A root has an empty path and cannot be deleted, so it skips the first case.
    if (!ResolveForReading(hive, path))
        return base.size() && !ResolveForReading(hive, base) ? ERROR_KEY_DELETED
                                                             : ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(hive, std::move(path), samDesired);
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    // The predefined handle is returned as it is. RegCloseKey accepts it without doing anything,
    // so the caller can close the result in either case.
    if (phkResult && (!lpSubKey || !*lpSubKey) && IsPredefined(hKey)) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return RegOpenKeyExA(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions,
                        REGSAM samDesired, const LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                        LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard lock(TheRegistry().mutex);
    int hive;
    std::vector<std::string> base;
    REGSAM access;
    if (!Lookup(hKey, hive, base, access))
        return ERROR_INVALID_HANDLE;
    auto path = Join(base, lpSubKey);
    // Uses Resolve, not ResolveForReading: the desktop's opener must not count as existing, or an
    // extension could not be registered over it.
    if (!Resolve(hive, base))
        return ERROR_KEY_DELETED;
    if (Resolve(hive, path)) {
        if (lpdwDisposition)
            *lpdwDisposition = REG_OPENED_EXISTING_KEY;
        *phkResult = NewHandle(hive, std::move(path), samDesired);
        return ERROR_SUCCESS;
    }
    // Needed only for a key that must really be created; an existing one was already opened above.
    if (!(access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    const bool isVolatile = dwOptions & REG_OPTION_VOLATILE;
    const LSTATUS status = Modify(hive, [&](Key* root, bool& persistent) {
        Key* key = root;
        bool parentVolatile = false;
        // Creates the missing keys along the path, all with the requested volatility, and leaves
        // existing ones as they are. Making a volatile A\B under a lasting Software marks both A
        // and B volatile. The refusal below can only come at the first missing key, so nothing has
        // been added by then.
        for (const auto& name : path) {
            Key* next = key->Find(name);
            if (!next) {
                if (parentVolatile && !isVolatile)
                    return static_cast<LSTATUS>(1021); // ERROR_CHILD_MUST_BE_VOLATILE
                next = key->Add(name);
                next->isVolatile = isVolatile;
            }
            parentVolatile = next->isVolatile;
            key = next;
        }
        persistent = !isVolatile;
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
    if (status != ERROR_SUCCESS)
        return status;
    if (lpdwDisposition)
        *lpdwDisposition = REG_CREATED_NEW_KEY;
    *phkResult = NewHandle(hive, std::move(path), samDesired);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    if (phkResult && (!lpSubKey || !*lpSubKey) && IsPredefined(hKey)) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, phkResult, nullptr);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    if (IsPredefined(hKey))
        return ERROR_SUCCESS;
    std::lock_guard lock(TheRegistry().mutex);
    auto* handle = reinterpret_cast<KeyHandle*>(hKey);
    // Taken out of the set before it is deleted. A second close finds nothing there and fails
    // instead of deleting twice.
    if (!TheRegistry().handles.erase(handle))
        return ERROR_INVALID_HANDLE;
    delete handle;
    return ERROR_SUCCESS;
}

// Only checks the handle. There is nothing to write, as Modify stores a lasting change before its
// call returns.
LSTATUS RegFlushKey(HKEY hKey)
{
    std::lock_guard lock(TheRegistry().mutex);
    int hive;
    std::vector<std::string> path;
    REGSAM access;
    return Lookup(hKey, hive, path, access) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData)
{
    std::lock_guard lock(TheRegistry().mutex);
    Key* key = nullptr;
    if (const LSTATUS status = OpenKey(hKey, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    // A null name means the default value, stored under the empty name.
    const Value* v = key->FindValue(lpValueName ? lpValueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

// The old form that reads the default value of a subkey as text, through a temporary handle that
// is closed before the result is examined.
LSTATUS RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData)
{
    HKEY key;
    LSTATUS status = RegOpenKeyExA(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD type = REG_SZ;
    DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
    status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(lpData),
                              lpcbData ? &size : nullptr);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) {
        // A key without a default value reads as an empty text.
        if (lpcbData) {
            // The empty text needs one byte for its NUL, and a size of 1 is reported whether or
            // not it fitted.
            if (lpData && *lpcbData >= 1)
                lpData[0] = 0;
            else if (lpData)
                status = ERROR_MORE_DATA;
            *lpcbData = 1;
        }
        return status == ERROR_MORE_DATA ? status : ERROR_SUCCESS;
    }
    // This call can only return text, so a default value of another type is treated as absent.
    if (status == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_FILE_NOT_FOUND;
    if (lpcbData)
        *lpcbData = static_cast<LONG>(size);
    return status;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(TheRegistry().mutex);
    int hive;
    std::vector<std::string> path;
    REGSAM access;
    if (!Lookup(hKey, hive, path, access))
        return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    Value value;
    value.name = lpValueName ? lpValueName : "";
    value.type = dwType;
    if (cbData)
        value.data.assign(reinterpret_cast<const char*>(lpData), cbData);
    // The path is walked again inside the change, since Modify may have just reloaded the tree. A
    // key deleted by another process is noticed here.
    return Modify(hive, [&](Key* root, bool& persistent) {
        Key* key = Walk(root, path, false);
        if (!key)
            return static_cast<LSTATUS>(ERROR_KEY_DELETED);
        // A value belongs to its key: under a volatile key it stays in memory as well.
        persistent = !key->isVolatile;
        SetValue(key, value);
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
}

// Ignores the size passed in and stores the text up to and including its NUL. The subkey is
// created if it is missing.
LSTATUS RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD)
{
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    HKEY key;
    LSTATUS status =
        RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                            static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(key);
    return status;
}

// The index refers to the current sorted order, so adding or deleting keys between two calls
// shifts what it means. Classes and write times are not kept; they come back as empty and zero.
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    std::lock_guard lock(TheRegistry().mutex);
    Key* key = nullptr;
    if (const LSTATUS status = OpenKey(hKey, KEY_ENUMERATE_SUB_KEYS, key); status != ERROR_SUCCESS)
        return status;
    if (dwIndex >= key->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    const LSTATUS status = CopyName(key->subkeys[dwIndex]->name, lpName, lpcchName);
    if (status != ERROR_SUCCESS)
        return status;
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = 0;
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    // The size is a by-value parameter here, so when the buffer is too small the caller learns
    // only that, not the length needed.
    return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

// Runs in the order the values were first written. The name is copied first, so with too small a
// data buffer the name is already filled in when ERROR_MORE_DATA comes back.
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    std::lock_guard lock(TheRegistry().mutex);
    Key* key = nullptr;
    if (const LSTATUS status = OpenKey(hKey, KEY_QUERY_VALUE, key); status != ERROR_SUCCESS)
        return status;
    if (dwIndex >= key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = key->values[dwIndex];
    const LSTATUS status = CopyName(v.name, lpValueName, lpcchValueName);
    if (status != ERROR_SUCCESS)
        return status;
    return CopyData(v, lpType, lpData, lpcbData);
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime)
{
    std::lock_guard lock(TheRegistry().mutex);
    Key* key = nullptr;
    // Passing 0 skips the test of access rights; any open handle to a living key will do.
    if (const LSTATUS status = OpenKey(hKey, 0, key); status != ERROR_SUCCESS)
        return status;
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = 0;
    if (lpcchClass)
        *lpcchClass = 0;
    // Name lengths leave out the NUL, so a caller adds 1 for its buffer; data lengths are the
    // stored bytes. A key without subkeys or values reports zeros.
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& k : key->subkeys)
        maxKey = std::max(maxKey, static_cast<DWORD>(k->name.size()));
    for (const auto& v : key->values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(key->subkeys.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(key->values.size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    std::lock_guard lock(TheRegistry().mutex);
    int hive;
    std::vector<std::string> path;
    REGSAM access;
    if (!Lookup(hKey, hive, path, access))
        return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const std::string name = lpValueName ? lpValueName : "";
    return Modify(hive, [&](Key* root, bool& persistent) {
        Key* key = Walk(root, path, false);
        if (!key)
            return static_cast<LSTATUS>(ERROR_KEY_DELETED);
        // Checked before anything changes, so a missing value is reported and the file is not
        // rewritten.
        if (!key->FindValue(name))
            return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
        persistent = !key->isVolatile;
        RemoveValue(key, name);
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
}

namespace {

// Deletes base\sub: only when empty of subkeys unless wholeTree; with no sub and wholeTree,
// empties base itself.
LSTATUS DeleteKey(HKEY hKey, LPCSTR lpSubKey, bool wholeTree)
{
    std::lock_guard lock(TheRegistry().mutex);
    int hive;
    std::vector<std::string> base;
    REGSAM access;
    if (!Lookup(hKey, hive, base, access))
        return ERROR_INVALID_HANDLE;
    const auto path = Join(base, lpSubKey);
    // True when the subkey text names nothing, as null, "" or "\" do; the target is then the key
    // behind the handle.
    const bool emptyOnly = path.size() == base.size();
    if (emptyOnly && !wholeTree)
        return ERROR_ACCESS_DENIED; // a key cannot delete itself through RegDeleteKey
    return Modify(hive, [&](Key* root, bool& persistent) {
        Key* key = Walk(root, path, false);
        if (!key)
            return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
        // Read now, because key is destroyed by the Remove below.
        persistent = !key->isVolatile;
        if (emptyOnly) {
            // Empties the key but keeps it, so handles to it go on working.
            key->subkeys.clear();
            key->values.clear();
            return static_cast<LSTATUS>(ERROR_SUCCESS);
        }
        if (!wholeTree && !key->subkeys.empty())
            return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
        std::vector<std::string> parentPath(path.begin(), path.end() - 1);
        // The parent must exist, since key was just found below it. Path is longer than base here,
        // so it has a last part to remove.
        Walk(root, parentPath, false)->Remove(path.back());
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
}

} // namespace

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return DeleteKey(hKey, lpSubKey, false);
}

// A null subkey is allowed here and empties the key behind the handle.
LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey)
{
    return DeleteKey(hKey, lpSubKey, true);
}

LSTATUS SHDeleteKeyA(HKEY hKey, LPCSTR pszSubKey)
{
    // A text of separators alone is refused as well, because DeleteKey would take it to mean the
    // key itself and empty it.
    if (!pszSubKey || SplitPath(pszSubKey).empty())
        return ERROR_INVALID_PARAMETER;
    return DeleteKey(hKey, pszSubKey, true);
}

// Opens rather than creates, so a missing key is reported as an error and does not come into
// being. KEY_SET_VALUE is the right that RegDeleteValueA tests.
LSTATUS SHDeleteValueA(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue)
{
    HKEY key;
    LSTATUS status = RegOpenKeyExA(hKey, pszSubKey, 0, KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegDeleteValueA(key, pszValue);
    RegCloseKey(key);
    return status;
}

// The size rules are those of CopyData: a null pvData asks for the size alone.
LSTATUS SHGetValueA(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD* pdwType, void* pvData,
                    DWORD* pcbData)
{
    HKEY key;
    LSTATUS status = RegOpenKeyExA(hKey, pszSubKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status =
        RegQueryValueExA(key, pszValue, nullptr, pdwType, static_cast<LPBYTE>(pvData), pcbData);
    RegCloseKey(key);
    return status;
}

// Creates missing keys on the way, as lasting ones because the options are 0. A new key and its
// value are two separate stored changes, so a failure of the second leaves the key behind without
// the value.
LSTATUS SHSetValueA(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD dwType, LPCVOID pvData,
                    DWORD cbData)
{
    HKEY key;
    LSTATUS status =
        RegCreateKeyExA(hKey, pszSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueExA(key, pszValue, 0, dwType, static_cast<const BYTE*>(pvData), cbData);
    RegCloseKey(key);
    return status;
}

namespace platform {

// Brings the hives back to their unloaded state, so the next call reads the files again and
// volatile keys are gone. Open handles stay registered and find their path in the newly loaded
// tree.
void ResetRegistryForTests()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (Hive& hive : registry.hives)
        hive = Hive();
}

} // namespace platform
