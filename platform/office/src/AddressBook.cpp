/*
 * Reads the vCard files of a folder into a list of people with a name and at most one e-mail
 * address each. GetContacts gathers the files and hands each one's text to ParseCards, which joins
 * folded lines, splits each into name, parameters and value, and collects a card's fields until
 * its END. Values are split before they are unescaped, since an escaped separator would otherwise
 * cut a value in two. Nothing is cached, so each GetContacts call reads the folder again.
 */
#include "AddressBook.h"

#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace platform::office {

namespace {

// Preference of an address without any mark: after every marked one (vCard 4 allows 1 to 100).
constexpr long kAddressBookUnmarked = 101;

std::string AddressBookUpper(std::string text)
{
    // toupper is defined only for unsigned char values and EOF, so a UTF-8 byte above 127 has to
    // be cast first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string AddressBookTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// Splits at `separator` where it is neither quoted nor escaped by a backslash.
std::vector<std::string> AddressBookSplit(const std::string& text, char separator, bool bQuotes)
{
    // There is at least one part, even for empty text, so callers may use front() unchecked;
    // "a;;b" gives "a", "" and "b".
    std::vector<std::string> parts(1);
    bool bQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The backslash stays in the part with the character it protects, for AddressBookUnescape
        // to resolve later: split at ';', the text "a\;b;c" gives "a\;b" and "c". With bQuotes set
        // a backslash is an ordinary character.
        if (c == '\\' && !bQuotes && i + 1 < text.size()) {
            parts.back() += c;
            parts.back() += text[++i];
        } else if (c == '"' && bQuotes) {
            bQuoted = !bQuoted;
            parts.back() += c;
        } else if (c == separator && !bQuoted) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::string AddressBookUnescape(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const char next = text[++i];
        // An escaped line break becomes a space; other escaped characters stand for themselves, so
        // "\," gives ",".
        result += next == 'n' || next == 'N' ? ' ' : next;
    }
    return result;
}

int AddressBookHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string AddressBookDecodeQuotedPrintable(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // "=C3" becomes one byte: high 12 and low 3 give 12 * 16 + 3 = 195. An "=" without two hex
        // digits after it is copied unchanged.
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = AddressBookHexDigit(text[i + 1]);
            const int low = AddressBookHexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

/// One content line: its name without group, its parameters and its raw value.
struct AddressBookLine
{
    std::string name;
    std::vector<std::string> params; // as written, NAME=VALUE or a bare 2.1 type
    std::string value;

    // `param` must be given in upper case, since only the card's side is converted.
    bool Has(const std::string& param) const
    {
        return std::any_of(params.begin(), params.end(), [&](const std::string& p) {
            return AddressBookUpper(AddressBookTrim(p)) == param;
        });
    }

    bool QuotedPrintable() const
    {
        return Has("QUOTED-PRINTABLE") || Has("ENCODING=QUOTED-PRINTABLE");
    }

    std::string Text() const
    {
        // Decoding runs before unescaping, so a backslash that was itself written as =5C still
        // works as an escape.
        return AddressBookTrim(AddressBookUnescape(
            QuotedPrintable() ? AddressBookDecodeQuotedPrintable(value) : value));
    }

    /// How much the card prefers this address: smaller is more preferred.
    long Preference() const
    {
        // The smallest number over all the marks wins: a bare PREF or a type of pref counts as 1,
        // PREF=20 as 20, and no mark leaves 101.
        long preference = kAddressBookUnmarked;
        for (const std::string& param : params) {
            const std::string upper = AddressBookUpper(AddressBookTrim(param));
            const auto equals = upper.find('=');
            const std::string key = upper.substr(0, equals);
            const std::string values = equals == std::string::npos ? "" : upper.substr(equals + 1);
            if (key == "PREF" && equals == std::string::npos) {
                preference = std::min(preference, 1L);
            } else if (key == "PREF") {
                const long number = std::strtol(values.c_str(), nullptr, 10);
                // Marks are held within 1 to 100, so even PREF=500 ranks before an unmarked
                // address; text that is no number reads as 0 and becomes 1.
                preference = std::min(preference, std::clamp(number, 1L, kAddressBookUnmarked - 1));
            } else if (key == "TYPE") {
                for (const std::string& type : AddressBookSplit(values, ',', true))
                    if (AddressBookTrim(type) == "PREF" || AddressBookTrim(type) == "\"PREF\"")
                        preference = std::min(preference, 1L);
            }
        }
        return preference;
    }
};

// Returns false, with `parsed` untouched, for a line without a colon outside quotes.
// "item1.fn;LANGUAGE=en:Ann" gives the name FN, the parameter LANGUAGE=en and the value Ann.
bool AddressBookParseLine(const std::string& line, AddressBookLine& parsed)
{
    bool bQuoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            bQuoted = !bQuoted;
        else if (line[i] == ':' && !bQuoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos)
        return false;
    std::vector<std::string> head = AddressBookSplit(line.substr(0, colon), ';', true);
    std::string name = AddressBookTrim(head.front());
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(0, dot + 1);
    parsed.name = AddressBookUpper(name);
    parsed.params.assign(std::next(head.begin()), head.end());
    parsed.value = line.substr(colon + 1);
    return true;
}

/// The logical lines: folded lines joined, and a quoted-printable value's soft breaks.
std::vector<std::string> AddressBookUnfold(const std::string& text)
{
    std::vector<std::string> physical;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            physical.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        physical.push_back(std::move(current));

    std::vector<std::string> logical;
    bool bSoftBreak = false;
    for (std::string& line : physical) {
        // The soft break is tested before the fold, as the continuation of a quoted-printable
        // value may begin with a blank that belongs to the text and must stay.
        if (!logical.empty() && bSoftBreak) {
            logical.back().pop_back(); // the "=" that broke the line
            logical.back() += line;
        } else if (!logical.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // Only the one blank that marks the fold goes; further blanks belong to the value.
            logical.back().append(line, 1);
        } else {
            logical.push_back(std::move(line));
        }
        const std::string& last = logical.back();
        bSoftBreak = false;
        // An "=" at the end is a soft break only in a quoted-printable line; elsewhere, as after
        // base64 data, it is part of the value. The joined line is parsed again, so a value may
        // run over several breaks.
        if (!last.empty() && last.back() == '=') {
            AddressBookLine parsed;
            bSoftBreak = AddressBookParseLine(last, parsed) && parsed.QuotedPrintable();
        }
    }
    return logical;
}

std::string AddressBookNameFromParts(const std::string& value)
{
    // N is family;given;additional;prefixes;suffixes, each part a comma list.
    std::vector<std::string> parts = AddressBookSplit(value, ';', false);
    // Missing parts are filled up with empty ones, so the fixed indexes below are valid; surplus
    // parts are dropped.
    parts.resize(5);
    std::string name;
    // Puts the parts in spoken order, prefixes first and suffixes last: "Doe;Ann;;Dr.;" gives "Dr.
    // Ann Doe".
    for (int index : {3, 1, 2, 0, 4}) {
        for (const std::string& item : AddressBookSplit(parts[index], ',', false)) {
            const std::string text = AddressBookTrim(AddressBookUnescape(item));
            if (text.empty())
                continue;
            if (!name.empty())
                name += ' ';
            name += text;
        }
    }
    return name;
}

} // namespace

AddressBook::AddressBook(std::string folder)
    : m_folder(std::move(folder))
{}

std::string AddressBook::DefaultFolder()
{
    char data[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, data);
    return std::string(data) + "/contacts";
}

std::vector<Contact> AddressBook::GetContacts() const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> paths;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string fileName = path.filename().string();
        if (AddressBookUpper(path.extension().string()) == ".VCF" && fileName[0] != '.'
            && it->is_regular_file(ec))
            paths.push_back(path);
    }
    // Directory iteration has no specified order, so the paths are sorted to give the same list
    // each time.
    std::sort(paths.begin(), paths.end());
    std::vector<Contact> contacts;
    for (const fs::path& path : paths) {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            continue;
        std::ostringstream text;
        text << file.rdbuf();
        std::vector<Contact> cards = ParseCards(text.str());
        contacts.insert(contacts.end(), std::make_move_iterator(cards.begin()),
                        std::make_move_iterator(cards.end()));
    }
    return contacts;
}

std::vector<Contact> AddressBook::ParseCards(const std::string& text)
{
    std::vector<Contact> contacts;
    int depth = 0; // a 2.1 AGENT may hold a card of its own, which is not a person of the book
    std::string formatted;
    std::string structured;
    std::string address;
    // One worse than unmarked, so that an address without a mark (101) still beats having none
    // (102).
    long preference = kAddressBookUnmarked + 1;
    const auto finish = [&] {
        Contact contact;
        contact.displayName = !formatted.empty() ? formatted : structured;
        contact.emailAddress = address;
        if (contact.displayName.empty())
            contact.displayName = contact.emailAddress;
        if (!contact.displayName.empty())
            contacts.push_back(std::move(contact));
    };
    for (const std::string& line : AddressBookUnfold(text)) {
        AddressBookLine parsed;
        if (!AddressBookParseLine(line, parsed))
            continue;
        const std::string value = AddressBookUpper(AddressBookTrim(parsed.value));
        if (parsed.name == "BEGIN" && value == "VCARD") {
            // Only the outermost BEGIN clears the fields; a nested card must not wipe what its
            // holder has given so far.
            if (depth++ == 0) {
                formatted.clear();
                structured.clear();
                address.clear();
                preference = kAddressBookUnmarked + 1;
            }
            continue;
        }
        // Lines outside a card are ignored, so a stray END cannot take depth below zero.
        if (depth == 0)
            continue;
        if (parsed.name == "END" && value == "VCARD") {
            if (--depth == 0)
                finish();
            continue;
        }
        // Inside a nested card depth is 2 or more, and its name and address must not be taken for
        // the holder's.
        if (depth != 1)
            continue;
        // The first name given counts: vCard 4 may repeat FN in other languages.
        if (parsed.name == "FN" && formatted.empty()) {
            formatted = parsed.Text();
        } else if (parsed.name == "N" && structured.empty()) {
            // Quoted-printable is decoded here, before the split, while the escapes stay until
            // AddressBookNameFromParts has separated the parts.
            structured = AddressBookNameFromParts(
                parsed.QuotedPrintable() ? AddressBookDecodeQuotedPrintable(parsed.value)
                                         : parsed.value);
        } else if (parsed.name == "EMAIL") {
            const std::string candidate = parsed.Text();
            const long rank = parsed.Preference();
            // The strict comparison keeps the first of equally ranked addresses: of ranks 101, 20
            // and 20 the second is chosen.
            if (!candidate.empty() && rank < preference) {
                address = candidate;
                preference = rank;
            }
        }
    }
    // A card cut off at the end of the file still names its person.
    if (depth > 0)
        finish();
    return contacts;
}

} // namespace platform::office
