/*
 * Finds the words of UTF-8 text, judges them against the lexicons a session has opened, and offers
 * replacements. SSCE_CheckString cuts the text with NextWord and has Judge ask the user lexicons
 * first and the Hunspell dictionaries after them; SSCE_Suggest draws on the same lexicons. One
 * Engine holds the sessions, the folders and the auto-correct switch, and exported calls that
 * touch it hold its mutex for the time they do so. Lexicons are shared: sessions own them, while
 * the engine's caches keep weak pointers by file path, so a lexicon is freed when the last session
 * lets go. The functions that edit a string in place work on the caller's buffer and need no
 * engine.
 */
#include "Utf8Text.h"

#include <iconv.h>
#include <ssce.h>
#include <unistd.h>

#include <hunspell.hxx>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace platform::spelling;
namespace fs = std::filesystem;

// The value handed to callers as the smallest depth. SSCE_Suggest widens its search of user
// lexicons from a depth of 30, so this one gives the narrow search.
constexpr SSCE_S16 kMinSuggestDepth = 10;
// 262,144 remembered words for each dictionary. On reaching it, Spell empties the whole cache and
// starts again.
constexpr size_t kCacheLimit = 1 << 18;

// A Hunspell dictionary, shared by every session that opened a descriptor naming it.
class MainDictionary
{
public:
    // Converters are opened only for a dictionary that is not in UTF-8. Otherwise both stay at -1,
    // which Convert takes as "copy the text unchanged".
    MainDictionary(const std::string& aff, const std::string& dic)
        : m_hunspell(aff.c_str(), dic.c_str())
    {
        const std::string encoding = m_hunspell.get_dict_encoding();
        if (!encoding.empty() && strcasecmp(encoding.c_str(), "UTF-8") != 0) {
            // iconv_open takes the target encoding first and the source second.
            m_toDict = iconv_open(encoding.c_str(), "UTF-8");
            m_fromDict = iconv_open("UTF-8", encoding.c_str());
        }
    }
    ~MainDictionary()
    {
        // The value -1 marks a converter that was not opened, and that must not be passed to
        // iconv_close.
        if (m_toDict != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_toDict);
        if (m_fromDict != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_fromDict);
    }

    // Answers from the cache when it can. The cache is keyed by the UTF-8 word, so a repeated word
    // costs neither conversion nor lookup, and bad words are remembered as well as good ones.
    bool Spell(const std::string& word)
    {
        const auto it = m_cache.find(word);
        if (it != m_cache.end())
            return it->second;
        std::string converted;
        bool good = false;
        // A word with characters that the dictionary's encoding lacks cannot be in the dictionary,
        // so a failed conversion leaves it marked as unknown.
        if (Convert(m_toDict, word, converted))
            good = m_hunspell.spell(converted);
        if (m_cache.size() >= kCacheLimit)
            m_cache.clear();
        m_cache.emplace(word, good);
        return good;
    }

    // Hunspell works in the dictionary's own encoding: the word is converted on the way in and
    // each suggestion on the way out. A suggestion that cannot be converted is dropped; a word
    // that cannot be converted gets none.
    std::vector<std::string> Suggest(const std::string& word)
    {
        std::vector<std::string> out;
        std::string converted;
        if (!Convert(m_toDict, word, converted))
            return out;
        for (const std::string& s : m_hunspell.suggest(converted)) {
            std::string back;
            if (Convert(m_fromDict, s, back))
                out.push_back(back);
        }
        return out;
    }

private:
    static bool Convert(iconv_t cd, const std::string& in, std::string& out)
    {
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            out = in;
            return true;
        }
        // Four bytes for each input byte and four to spare, so a 2-byte "é" gets a buffer of 12.
        // The unused part is cut off at the end.
        out.assign(in.size() * 4 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        // Puts the converter back into its initial state, so that a conversion that failed earlier
        // does not affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        // dstLeft counts the bytes not written. If "é" became one byte, 11 of the 12 are left and
        // the result has length 1.
        out.resize(out.size() - dstLeft);
        return true;
    }

    Hunspell m_hunspell;
    iconv_t m_toDict = reinterpret_cast<iconv_t>(-1);
    iconv_t m_fromDict = reinterpret_cast<iconv_t>(-1);
    std::unordered_map<std::string, bool> m_cache; // most words of a text repeat
};

// What a user lexicon knows about one word. The default is a word to accept, without a
// replacement.
struct Entry
{
    char action = SSCE_IGNORE_ACTION;
    std::string other;
};

// A user lexicon: a file of entries shared by every session that opened it, or one in memory.
struct TextLexicon
{
    std::string file; // empty for a lexicon in memory
    // Set by SSCE_CreateLex. A lexicon read from a file keeps this default, as the file has no
    // place for a language.
    SSCE_S16 lang = SSCE_ANY_LANG;
    std::unordered_map<std::string, Entry> entries;
    // Holds one spelling for each lower-case form, the one put last. Put and Remove keep it in
    // step with entries, so changes should go through them.
    std::unordered_map<std::string, std::string> folded; // lower case -> key of entries

    // Finds the exact spelling. The pointer leads into the map and is good until that entry is
    // removed; key, when wanted, receives the stored spelling.
    const Entry* Find(const std::string& word, std::string* key = nullptr) const
    {
        const auto it = entries.find(word);
        if (it == entries.end())
            return nullptr;
        if (key)
            *key = it->first;
        return &it->second;
    }
    // Expects text already in lower case. With "Paris" stored, "paris" leads to the key "Paris"
    // and from there to its entry.
    const Entry* FindFolded(const std::string& lower, std::string* key = nullptr) const
    {
        const auto it = folded.find(lower);
        return it == folded.end() ? nullptr : Find(it->second, key);
    }
    void Put(const std::string& word, Entry entry)
    {
        entries[word] = std::move(entry);
        folded[ToLower(word)] = word;
    }
    void Remove(const std::string& word)
    {
        entries.erase(word);
        const std::string lower = ToLower(word);
        const auto it = folded.find(lower);
        // The folded form is dropped only if it points to the word being removed; otherwise it
        // belongs to another spelling.
        if (it != folded.end() && it->second == word)
            folded.erase(it);
        // another spelling of the same word may still stand for the folded form
        for (const auto& [key, value] : entries)
            if (ToLower(key) == lower) {
                // With "Polish" and "polish" both stored, removing "polish" makes the folded form
                // point to "Polish". Without this, lookups that ignore case would lose the
                // remaining entry.
                folded[lower] = key;
                break;
            }
    }
    // The hash map has no useful order. Sorting gives files and SSCE_GetLex the same sequence for
    // the same entries.
    std::vector<std::string> SortedKeys() const
    {
        std::vector<std::string> keys;
        keys.reserve(entries.size());
        for (const auto& [key, value] : entries)
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

// One opened lexicon, with one of the two pointers set and the other null. Judge and SSCE_Suggest
// rely on this: they test one and use the other without a further check.
struct Lexicon
{
    std::shared_ptr<MainDictionary> main;
    std::shared_ptr<TextLexicon> text;
};

struct Session
{
    std::map<SSCE_S16, Lexicon> lexicons;
    std::map<SSCE_U32, SSCE_U32> options;
    // Counts upwards and is not turned back when a lexicon is closed, so a stale id cannot come to
    // mean a newer lexicon.
    SSCE_S16 nextLexId = 1;

    // An option that was not set reads as off.
    bool Option(SSCE_U32 opt) const
    {
        const auto it = options.find(opt);
        return it != options.end() && it->second != 0;
    }
};

// The state shared by all sessions. Its mutex covers the lexicons too, since several sessions can
// hold the same one.
struct Engine
{
    std::mutex mutex;
    std::string regTreeName;
    std::string mainLexPath;
    std::string userLexPath;
    bool autoCorrect = false;
    std::map<SSCE_S16, Session> sessions;
    Session optionsOnly; // session 0
    SSCE_S16 nextSessionId = 1;
    // Weak pointers, so the cache itself does not keep a dictionary loaded. A key whose dictionary
    // is gone stays in the map and is filled again on the next opening.
    std::map<std::string, std::weak_ptr<MainDictionary>> mainCache;
    std::map<std::string, std::weak_ptr<TextLexicon>> textCache;
};

// Built on first use, which C++ guarantees to happen once even when several threads arrive
// together.
Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// The pointer may be used only while the caller holds the mutex, because closing the session
// destroys what it points to. Session 0 is not found here, as the ids start at 1.
Session* FindSession(Engine& engine, SSCE_S16 sid)
{
    const auto it = engine.sessions.find(sid);
    return it == engine.sessions.end() ? nullptr : &it->second;
}

Lexicon* FindLexicon(Session& session, SSCE_S16 lexId)
{
    const auto it = session.lexicons.find(lexId);
    return it == session.lexicons.end() ? nullptr : &it->second;
}

SSCE_S16 AddLexicon(Session& session, Lexicon lexicon)
{
    // Stops before the counter could overflow into negative numbers, which callers read as
    // failures. The last id given out is 32766.
    if (session.nextLexId == INT16_MAX)
        return SSCE_TOO_MANY_ERR;
    const SSCE_S16 id = session.nextLexId++;
    session.lexicons.emplace(id, std::move(lexicon));
    return id;
}

// Makes one cache key out of the different ways to write a path, resolving links and dots even
// when the file does not exist. If that fails, the path is used as given.
std::string Canonical(const std::string& file)
{
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::path(file), ec);
    return ec ? file : path.string();
}

// Copies as many bytes as fit and ends them with a zero: "word" into 4 bytes becomes "wor". A null
// buffer or a size below 1 is ignored, which lets callers leave out results they do not want.
void CopyOut(const std::string& text, SSCE_CHAR* out, SSCE_S32 size)
{
    if (!out || size <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Reads one entry a line and returns null only if the file cannot be opened. An empty file gives
// an empty lexicon, and when a word occurs twice the later line wins.
std::shared_ptr<TextLexicon> ReadTextLexicon(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    auto lexicon = std::make_shared<TextLexicon>();
    lexicon->file = file;
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so the carriage return of a Windows line ending is
        // still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const size_t tab = line.find('\t');
        Entry entry;
        std::string word = line.substr(0, tab);
        // The byte after the tab is the action and the rest is the other word: "teh", a tab and
        // "athe" give action 'a' and "the". A line without a tab, or with nothing after it, is a
        // word to accept.
        if (tab != std::string::npos && tab + 1 < line.size()) {
            entry.action = line[tab + 1];
            entry.other = line.substr(tab + 2);
        }
        // The same limit as in SSCE_AddToLex; longer words could not be matched, since
        // SSCE_CheckString passes over them.
        if (!word.empty() && word.size() <= SSCE_MAX_WORD_LEN)
            lexicon->Put(word, std::move(entry));
    }
    return lexicon;
}

// Written beside the file and moved over it, so a failed write leaves the old list whole.
bool WriteTextLexicon(const TextLexicon& lexicon)
{
    // A lexicon in memory has nothing to write and counts as saved, so callers need not tell the
    // two kinds apart.
    if (lexicon.file.empty())
        return true;
    // The process id keeps two programs that save the same lexicon from writing into one temporary
    // file.
    const std::string temp = lexicon.file + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const std::string& key : lexicon.SortedKeys()) {
            const Entry& entry = lexicon.entries.at(key);
            out << key;
            // A word that is just accepted is written without tab and action, and ReadTextLexicon
            // gives it the same defaults again.
            if (entry.action != SSCE_IGNORE_ACTION || !entry.other.empty())
                out << '\t' << entry.action << entry.other;
            out << '\n';
        }
        // Pushes out buffered data so that a full disk shows in the check below, before the old
        // file is replaced.
        out.flush();
        if (!out) {
            out.close();
            unlink(temp.c_str());
            return false;
        }
    }
    // Both names are in the same folder, so the rename replaces the old file in one step. The
    // stream has been closed by the end of the block above.
    if (rename(temp.c_str(), lexicon.file.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// A descriptor names its Hunspell dictionary by path or name (without ".aff"/".dic"); a bare
// name is looked for beside the descriptor, then among the system's dictionaries.
std::shared_ptr<MainDictionary> OpenMain(Engine& engine, const std::string& descriptor)
{
    std::ifstream in(descriptor);
    if (!in)
        return nullptr;
    std::string name;
    std::string line;
    while (std::getline(in, line)) {
        // On a blank line the search finds nothing and this erases everything; the next line then
        // computes position 0 and copes with the empty string.
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        // The first line that is neither blank nor a comment is the name; what follows it is not
        // read.
        if (!line.empty() && line[0] != '#') {
            name = line;
            break;
        }
    }
    if (name.empty())
        return nullptr;
    std::vector<fs::path> candidates;
    if (fs::path(name).is_absolute()) {
        candidates.emplace_back(name);
    } else {
        // The order decides: a dictionary beside the descriptor wins over an installed one of the
        // same name.
        candidates.push_back(fs::path(descriptor).parent_path() / name);
        candidates.push_back(fs::path("/usr/share/hunspell") / name);
        candidates.push_back(fs::path("/usr/share/myspell/dicts") / name);
    }
    for (const fs::path& base : candidates) {
        // The endings are appended and not exchanged, so a name that contains a full stop stays
        // whole.
        const std::string aff = base.string() + ".aff";
        const std::string dic = base.string() + ".dic";
        if (access(aff.c_str(), R_OK) != 0 || access(dic.c_str(), R_OK) != 0)
            continue;
        // Descriptors that lead to the same ".dic" file share one loaded dictionary, whatever the
        // descriptors are called.
        const std::string key = Canonical(dic);
        if (auto shared = engine.mainCache[key].lock())
            return shared;
        auto dictionary = std::make_shared<MainDictionary>(aff, dic);
        engine.mainCache[key] = dictionary;
        return dictionary;
    }
    return nullptr;
}

// ---- words of a text

bool IsWordByte(std::string_view text, size_t pos, size_t* len, bool* digit)
{
    // Decodes the code point at pos and reports its length, by which callers move on. The position
    // must be inside the text and at the start of a code point.
    const char32_t cp = DecodeAt(text, pos, len);
    *digit = IsDigit(cp);
    return IsLetter(cp) || *digit;
}

// A word as byte offsets, where end is one past its last byte. The two flags let SSCE_CheckString
// pass over numbers and mixed words.
struct Word
{
    size_t start = 0;
    size_t end = 0;
    bool hasDigit = false;
    bool hasLetter = false;
};

// The next word at or after pos: letters and digits, joined by single apostrophes, hyphens or
// full stops that stand between two of them.
bool NextWord(std::string_view text, size_t pos, Word& word)
{
    size_t len = 1;
    bool digit = false;
    while (pos < text.size() && !IsWordByte(text, pos, &len, &digit))
        pos += len;
    if (pos >= text.size())
        return false;
    word = Word{pos, pos, false, false};
    while (pos < text.size()) {
        if (IsWordByte(text, pos, &len, &digit)) {
            (digit ? word.hasDigit : word.hasLetter) = true;
            pos += len;
            // The end moves only past letters and digits, so a joining character that turns out to
            // be the last is not part of the word.
            word.end = pos;
            continue;
        }
        const char32_t cp = DecodeAt(text, pos, &len);
        if (!(IsApostrophe(cp) || cp == '-' || cp == '.'))
            break;
        size_t nextLen = 1;
        // A joiner counts only if a letter or digit follows directly. "well-known." gives
        // "well-known" with end at 10, and in "a--b" the word stops after "a".
        if (pos + len >= text.size() || !IsWordByte(text, pos + len, &nextLen, &digit))
            break;
        pos += len;
    }
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The run of non-blank text around a word, to recognise addresses and paths.
std::string_view Chunk(std::string_view text, const Word& word, size_t* chunkEnd)
{
    // Widens the word to the blanks on both sides. chunkEnd lets the caller jump over the whole
    // run instead of looking at its parts one by one.
    size_t start = word.start;
    while (start > 0 && !IsSpace(text[start - 1]))
        --start;
    size_t end = word.end;
    while (end < text.size() && !IsSpace(text[end]))
        ++end;
    *chunkEnd = end;
    return text.substr(start, end - start);
}

bool IsAddress(std::string_view chunk)
{
    // These marks count anywhere in the run, so punctuation around an address does not hide it.
    if (chunk.find("://") != std::string_view::npos || chunk.find('@') != std::string_view::npos)
        return true;
    std::string lower = ToLower(chunk);
    // Searching backwards from position 0 tests whether the text starts with the prefix.
    if (lower.rfind("www.", 0) == 0 || lower.rfind("(www.", 0) == 0)
        return true;
    // A slash of either kind is enough, so "and/or" is passed over as well as a path.
    if (chunk.find('/') != std::string_view::npos || chunk.find('\\') != std::string_view::npos)
        return true;
    return chunk.size() > 2 && chunk[1] == ':' && (chunk[2] == '\\' || chunk[2] == '/');
}

// Gives a replacement the capitals of the word it replaces: with "the" as the replacement, "TEH"
// becomes "THE", "Teh" becomes "The" and "teh" stays "the". A single capital letter does not count
// as all capitals.
std::string MatchCase(const std::string& pattern, const std::string& replacement)
{
    if (HasUpper(pattern) && !HasLower(pattern) && CodePointCount(pattern) > 1)
        return ToUpper(replacement);
    if (IsCapitalised(pattern))
        return Capitalise(replacement);
    return replacement;
}

enum class Verdict { Good, Misspelt, AutoChange, Capitalisation };

// Decides about one word. User lexicons come first, in the order they were opened, so their
// entries outrank the dictionaries. The argument other is filled only for AutoChange and
// Capitalisation. The caller must hold the engine's mutex.
Verdict Judge(const Engine& engine, const Session& session, const std::string& word,
              std::string& other)
{
    const bool caseSensitive = session.Option(SSCE_CASE_SENSITIVE_OPT);
    std::string lower;
    bool haveLower = false;
    // Lower-cases the word on first need and keeps the result, because many words are settled by
    // an exact match without it.
    auto lowered = [&]() -> const std::string& {
        if (!haveLower) {
            lower = ToLower(word);
            haveLower = true;
        }
        return lower;
    };
    // A lower-case entry also stands for its capitalised and all-capitals forms.
    const bool relaxed = !caseSensitive || IsCapitalised(word) || !HasLower(word);
    bool haveMain = false;
    for (const auto& [id, lexicon] : session.lexicons) {
        if (!lexicon.text) {
            haveMain = true;
            continue;
        }
        std::string key;
        const Entry* entry = lexicon.text->Find(word, &key);
        // Tried for words with capitals when there is no exact entry. In a case-sensitive session,
        // "PARis" is turned away at once because it is neither capitalised nor all capitals.
        if (!entry && HasUpper(word)) {
            entry = relaxed ? lexicon.text->FindFolded(lowered(), &key) : nullptr;
            // With case-sensitive checking, a folded match counts only if the stored spelling is
            // in lower case: "paris" stands for "Paris" and "PARIS", but a stored "Paris" does not
            // stand for "PARIS".
            if (entry && caseSensitive && key != lowered() && key != word)
                entry = nullptr; // "Paris" does not stand for "PARis"
        }
        // Without case sensitivity a lower-case word may also match an entry with capitals, such
        // as "paris" for "Paris".
        if (!entry && !caseSensitive)
            entry = lexicon.text->FindFolded(lowered(), &key);
        if (!entry)
            continue;
        // This action adapts the replacement's capitals to the word and does not depend on the
        // auto-correct switch.
        if (entry->action == SSCE_AUTO_CHANGE_PRESERVE_CASE_ACTION) {
            other = MatchCase(word, entry->other);
            return Verdict::AutoChange;
        }
        if (entry->action == SSCE_AUTO_CHANGE_ACTION) {
            // While the switch is off the entry is treated as absent: later lexicons and the
            // dictionaries decide, so "teh" can still be reported as misspelt.
            if (!engine.autoCorrect)
                continue;
            other = entry->other;
            return Verdict::AutoChange;
        }
        return Verdict::Good;
    }
    if (!haveMain)
        return Verdict::Good; // nothing to judge by
    for (const auto& [id, lexicon] : session.lexicons) {
        if (lexicon.main && lexicon.main->Spell(word))
            return Verdict::Good;
    }
    // The dictionary knows the word only with other capitals ("paris" for "Paris").
    for (const std::string& variant : {Capitalise(lowered()), ToUpper(word)}) {
        // The word itself has just failed in each dictionary, so trying it again would add
        // nothing.
        if (variant == word)
            continue;
        for (const auto& [id, lexicon] : session.lexicons) {
            if (lexicon.main && lexicon.main->Spell(variant)) {
                // Without case sensitivity a word that differs only in capitals is good. Otherwise
                // the form that was found goes back as the correction: "nasa" fails as "Nasa" and
                // is then found as "NASA".
                if (!caseSensitive)
                    return Verdict::Good;
                other = variant;
                return Verdict::Capitalisation;
            }
        }
    }
    return Verdict::Misspelt;
}

// The word before start, when only blanks stand between them.
std::string_view PreviousWord(std::string_view text, size_t start)
{
    size_t end = start;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // Gives nothing when no blank stands before the word or the text begins with blanks. A line
    // break is not stepped over, so a word repeated across two lines is not seen as doubled.
    if (end == start || end == 0)
        return {};
    size_t begin = end;
    while (begin > 0) {
        size_t len = 1;
        bool digit = false;
        // step back over one code point
        size_t back = begin - 1;
        // UTF-8 continuation bytes have the top bits 10. Passing over them brings the position to
        // the first byte of the code point.
        while (back > 0 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80)
            --back;
        if (!IsWordByte(text, back, &len, &digit))
            break;
        begin = back;
    }
    return text.substr(begin, end - begin);
}

// Rates a suggestion by its edit distance in relation to the longer word. One edit in 5 letters
// costs 50 / 5 = 10 and gives 90; in 6 letters integer division makes it 8 and gives 92.
int Score(const std::string& word, const std::string& suggestion)
{
    const int longest =
        static_cast<int>(std::max(CodePointCount(word), CodePointCount(suggestion)));
    // Two empty words would otherwise lead to a division by zero.
    if (longest == 0)
        return 0;
    const int distance = EditDistance(word, suggestion);
    return std::clamp(100 - distance * 50 / longest, 0, 100);
}

// Checks the folder before taking the lock, as the disk may be slow. The old setting stays when
// the path is missing or is not a folder.
SSCE_S16 SetFolder(std::string& field, const SSCE_CHAR* path)
{
    struct stat st
    {
    };
    if (!path || !*path || stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return SSCE_FILE_NOT_FOUND_ERR;
    std::lock_guard lock(TheEngine().mutex);
    field = path;
    return 0;
}

// Builds the byte form for SSCE_GetLex. The entry "teh", 'a', "the" takes 3 + 1 + 1 + 3 + 1 = 9
// bytes, and the closing zero makes 10. A main lexicon gives just the closing zero.
std::string LexImage(const Lexicon& lexicon)
{
    std::string image;
    if (lexicon.text) {
        for (const std::string& key : lexicon.text->SortedKeys()) {
            const Entry& entry = lexicon.text->entries.at(key);
            image += key;
            image += '\t';
            image += entry.action;
            image += entry.other;
            image += '\0';
        }
    }
    image += '\0';
    return image;
}

} // namespace

extern "C" {

SSCE_S16 SSCE_SetRegTreeName(const SSCE_CHAR* regTreeName)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    engine.regTreeName = regTreeName ? regTreeName : "";
    return 0;
}

SSCE_S16 SSCE_SetMainLexPath(const SSCE_CHAR* path)
{
    return SetFolder(TheEngine().mainLexPath, path);
}

SSCE_S16 SSCE_SetUserLexPath(const SSCE_CHAR* path)
{
    return SetFolder(TheEngine().userLexPath, path);
}

SSCE_S16 SSCE_GetMainLexPath(SSCE_CHAR* path, SSCE_S32 size)
{
    if (!path || size <= 0)
        return SSCE_INVALID_ARG_ERR;
    std::lock_guard lock(TheEngine().mutex);
    CopyOut(TheEngine().mainLexPath, path, size);
    return 0;
}

SSCE_S16 SSCE_GetUserLexPath(SSCE_CHAR* path, SSCE_S32 size)
{
    if (!path || size <= 0)
        return SSCE_INVALID_ARG_ERR;
    std::lock_guard lock(TheEngine().mutex);
    CopyOut(TheEngine().userLexPath, path, size);
    return 0;
}

SSCE_S16 SSCE_GetMainLexFiles(SSCE_CHAR* files, SSCE_S32 size)
{
    if (!files || size <= 0)
        return SSCE_INVALID_ARG_ERR;
    // The path is copied under the lock and the folder is read without it, so a slow disk does not
    // hold up other calls.
    std::string folder;
    {
        std::lock_guard lock(TheEngine().mutex);
        folder = TheEngine().mainLexPath;
    }
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that is unset or cannot be opened gives an empty list instead
    // of an exception.
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string ext = item.path().extension().string();
        if (ext == ".clx" || ext == ".tlx")
            names.push_back(item.path().filename().string());
    }
    // Directory order is unspecified; sorting gives callers the same list each time.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    CopyOut(joined, files, size);
    return 0;
}

SSCE_S16 SSCE_OpenSession(void)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    if (engine.nextSessionId == INT16_MAX)
        return SSCE_TOO_MANY_ERR;
    const SSCE_S16 id = engine.nextSessionId++;
    Session& session = engine.sessions[id];
    // The options a new session starts with. Others read as off, including case sensitivity, and
    // what was set on session 0 is not taken over.
    session.options = {{SSCE_IGNORE_MIXED_DIGITS_OPT, 1},
                       {SSCE_IGNORE_DOMAIN_NAMES_OPT, 1},
                       {SSCE_SUGGEST_PHONETIC_OPT, 1},
                       {SSCE_SUGGEST_TYPOGRAPHICAL_OPT, 1}};
    return id;
}

SSCE_S16 SSCE_CloseSession(SSCE_S16 sid)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    // Destroying the session drops its share of each lexicon. Those that no other session holds
    // are freed with it.
    return engine.sessions.erase(sid) ? 0 : SSCE_INVALID_SESSION_ERR;
}

SSCE_S16 SSCE_OpenLex(SSCE_S16 sid, const SSCE_CHAR* fileName, SSCE_S32 /*memBudget*/)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    if (!fileName || !*fileName)
        return SSCE_INVALID_ARG_ERR;
    const std::string file = fileName;
    if (access(file.c_str(), R_OK) != 0)
        return SSCE_FILE_NOT_FOUND_ERR;
    Lexicon lexicon;
    // The ending alone decides the kind, in exactly this lower-case spelling. Other files are read
    // as user lexicons.
    if (fs::path(file).extension() == ".clx") {
        lexicon.main = OpenMain(engine, file);
        if (!lexicon.main)
            return SSCE_INVALID_LEX_ERR;
    } else {
        const std::string key = Canonical(file);
        // While some session holds the lexicon, the one in memory is shared and the file is not
        // read again, so additions by one session are seen by the others.
        lexicon.text = engine.textCache[key].lock();
        if (!lexicon.text) {
            lexicon.text = ReadTextLexicon(file);
            if (!lexicon.text)
                return SSCE_FILE_NOT_FOUND_ERR;
            engine.textCache[key] = lexicon.text;
        }
    }
    return AddLexicon(*session, std::move(lexicon));
}

SSCE_S16 SSCE_CreateLex(SSCE_S16 sid, const SSCE_CHAR* fileName, SSCE_S16 lang)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    auto text = std::make_shared<TextLexicon>();
    text->lang = lang;
    if (fileName && *fileName) {
        text->file = fileName;
        // Saving the new, empty lexicon creates the file or empties it. It comes before the path
        // is resolved, so the key is made from a file that exists.
        if (!WriteTextLexicon(*text))
            return SSCE_FILE_WRITE_ERR;
        const std::string key = Canonical(text->file);
        // Sessions that have the file open must see it emptied too. Their shared object is cleared
        // and joined, since a second object for the same file would later overwrite the first
        // one's entries.
        if (auto open = engine.textCache[key].lock()) {
            open->entries.clear(); // the file was emptied under the sessions that hold it
            open->folded.clear();
            text = open;
        } else {
            engine.textCache[key] = text;
        }
    }
    return AddLexicon(*session, Lexicon{nullptr, text});
}

SSCE_S16 SSCE_CloseLex(SSCE_S16 sid, SSCE_S16 lexId)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    // The id is not given out again, and a shared lexicon lives on in other sessions.
    return session->lexicons.erase(lexId) ? 0 : SSCE_INVALID_LEX_ERR;
}

SSCE_S16 SSCE_AddToLex(SSCE_S16 sid, SSCE_S16 lexId, const SSCE_CHAR* word, SSCE_S16 action,
                       const SSCE_CHAR* otherWord)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    Lexicon* lexicon = FindLexicon(*session, lexId);
    if (!lexicon || !lexicon->text)
        return SSCE_INVALID_LEX_ERR;
    // A tab or line break in the word would be read back as the end of the word or of the line, so
    // such words are refused. The length is in bytes.
    if (!word || !*word || strlen(word) > SSCE_MAX_WORD_LEN || strpbrk(word, "\t\r\n"))
        return SSCE_INVALID_ARG_ERR;
    if (action != SSCE_IGNORE_ACTION && action != SSCE_AUTO_CHANGE_ACTION
        && action != SSCE_AUTO_CHANGE_PRESERVE_CASE_ACTION)
        return SSCE_INVALID_ARG_ERR;
    const std::string other = otherWord ? otherWord : "";
    if (other.find_first_of("\r\n") != std::string::npos)
        return SSCE_INVALID_ARG_ERR;
    TextLexicon& text = *lexicon->text;
    const std::string key = word;
    std::optional<Entry> previous;
    // The old entry is copied because Put overwrites the one that the pointer leads to.
    if (const Entry* old = text.Find(key))
        previous = *old;
    text.Put(key, Entry{static_cast<char>(action), other});
    // Memory is changed before the file, so a failed write has to be undone: a replaced entry is
    // put back and a new one is removed. Memory and file then agree again.
    if (!WriteTextLexicon(text)) {
        if (previous)
            text.Put(key, *previous);
        else
            text.Remove(key);
        return SSCE_FILE_WRITE_ERR;
    }
    return 0;
}

SSCE_S16 SSCE_DelFromLex(SSCE_S16 sid, SSCE_S16 lexId, const SSCE_CHAR* word)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    Lexicon* lexicon = FindLexicon(*session, lexId);
    if (!lexicon || !lexicon->text)
        return SSCE_INVALID_LEX_ERR;
    if (!word)
        return SSCE_INVALID_ARG_ERR;
    TextLexicon& text = *lexicon->text;
    // Needs the exact spelling, unlike the checks, which may also match other capitals.
    const Entry* old = text.Find(word);
    if (!old)
        return SSCE_WORD_NOT_FOUND_ERR;
    // A copy, because Remove destroys the entry and a failed write needs it again.
    const Entry previous = *old;
    text.Remove(word);
    if (!WriteTextLexicon(text)) {
        text.Put(word, previous);
        return SSCE_FILE_WRITE_ERR;
    }
    return 0;
}

SSCE_S16 SSCE_GetLexInfo(SSCE_S16 sid, SSCE_S16 lexId, SSCE_S32* size, SSCE_S16* format,
                         SSCE_S16* lang)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    Lexicon* lexicon = FindLexicon(*session, lexId);
    if (!lexicon)
        return SSCE_INVALID_LEX_ERR;
    // Measured by building the whole image, so that it agrees with what SSCE_GetLex will write if
    // the lexicon is not changed in between. Results the caller passes as null are left out.
    if (size)
        *size = static_cast<SSCE_S32>(LexImage(*lexicon).size());
    if (format)
        *format = lexicon->main ? 1 : 0;
    if (lang)
        *lang = lexicon->text ? lexicon->text->lang : SSCE_ANY_LANG;
    return 0;
}

SSCE_S32 SSCE_GetLex(SSCE_S16 sid, SSCE_S16 lexId, SSCE_CHAR* lexBfr, SSCE_S32 lexBfrSz)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    Lexicon* lexicon = FindLexicon(*session, lexId);
    if (!lexicon)
        return SSCE_INVALID_LEX_ERR;
    if (!lexBfr)
        return SSCE_INVALID_ARG_ERR;
    const std::string image = LexImage(*lexicon);
    // Nothing is copied unless all of it fits, so a caller does not get half a list.
    if (static_cast<SSCE_S32>(image.size()) > lexBfrSz)
        return SSCE_BUFFER_TOO_SMALL_ERR;
    memcpy(lexBfr, image.data(), image.size());
    return static_cast<SSCE_S32>(image.size());
}

SSCE_S16 SSCE_CheckString(SSCE_S16 sid, const SSCE_CHAR* str, SSCE_S32* cursor, SSCE_CHAR* errWord,
                          SSCE_S16 errWordSz, SSCE_CHAR* otherWord, SSCE_S16 otherWordSz)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    if (!str || !cursor || *cursor < 0)
        return SSCE_INVALID_ARG_ERR;
    // Cleared first, so a word from an earlier call is not left in the buffers when nothing is
    // found.
    CopyOut("", errWord, errWordSz);
    CopyOut("", otherWord, otherWordSz);
    const std::string_view text(str);
    // A cursor beyond the end counts as the end, and the call then reports the end of the block.
    size_t pos = std::min(static_cast<size_t>(*cursor), text.size());
    Word word;
    std::string last;
    while (NextWord(text, pos, word)) {
        // Moved on before the tests below, so that each continue goes to the next word and the
        // loop comes to an end.
        pos = word.end;
        if (session->Option(SSCE_IGNORE_DOMAIN_NAMES_OPT)) {
            size_t chunkEnd = 0;
            if (IsAddress(Chunk(text, word, &chunkEnd))) {
                // Skips the rest of the address, whose parts would otherwise be judged as words.
                pos = chunkEnd;
                continue;
            }
        }
        if (!word.hasLetter)
            continue; // numbers
        if (word.hasDigit && session->Option(SSCE_IGNORE_MIXED_DIGITS_OPT))
            continue;
        std::string candidate(text.substr(word.start, word.end - word.start));
        // Very long runs are passed over and not reported.
        if (candidate.size() > SSCE_MAX_WORD_LEN)
            continue;
        if (session->Option(SSCE_IGNORE_ALL_CAPS_WORD_OPT) && !HasLower(candidate))
            continue;
        std::string other;
        Verdict verdict = Judge(engine, *session, candidate, other);
        // Abbreviations keep their full stop: "etc." may be known where "etc" is not.
        if (verdict == Verdict::Misspelt && word.end < text.size() && text[word.end] == '.') {
            std::string withStop = candidate + '.';
            std::string otherWithStop;
            // Uses a separate string for the replacement, so that a failed second try does not
            // disturb the result of the first.
            if (Judge(engine, *session, withStop, otherWithStop) == Verdict::Good) {
                verdict = Verdict::Good;
                candidate = withStop;
                // The full stop now belongs to the word, so the search goes on behind it.
                pos = word.end + 1;
            }
        }
        SSCE_S16 result = 0;
        switch (verdict) {
        case Verdict::Good: {
            // Looked at only for words that are otherwise good. In "The the" the second word is
            // reported, since capitals are ignored. The text before the cursor is used too, so the
            // pair is found even when checking resumes between the two.
            const std::string_view previous = PreviousWord(text, word.start);
            if (!previous.empty() && ToLower(previous) == ToLower(candidate))
                result = SSCE_DOUBLED_WORD_RSLT;
            break;
        }
        case Verdict::Misspelt:
            result = SSCE_MISSPELLED_WORD_RSLT;
            break;
        case Verdict::AutoChange:
            result = SSCE_AUTO_CHANGE_WORD_RSLT;
            break;
        case Verdict::Capitalisation:
            result = SSCE_CAPITALISATION_RSLT;
            break;
        }
        // The cursor is left at the start of the word, so a caller must change the word or move
        // past it; the same call would report it again.
        if (result != 0) {
            *cursor = static_cast<SSCE_S32>(word.start);
            CopyOut(candidate, errWord, errWordSz);
            CopyOut(other, otherWord, otherWordSz);
            return result;
        }
        last = std::move(candidate);
    }
    // The last word looked at, so a caller can tell whether a full stop belonged to it.
    CopyOut(last, errWord, errWordSz);
    *cursor = static_cast<SSCE_S32>(text.size());
    return SSCE_END_OF_BLOCK_RSLT;
}

// Gathers candidates from the session's lexicons, sorts them by score and writes as many as fit.
// No suggestion gives a count of 0 and an empty list.
SSCE_S16 SSCE_Suggest(SSCE_S16 sid, const SSCE_CHAR* word, SSCE_S16 depth, SSCE_CHAR* suggBfr,
                      SSCE_S32 suggBfrSz, SSCE_S16* scores, SSCE_S16 scoreSz)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = FindSession(engine, sid);
    if (!session)
        return SSCE_INVALID_SESSION_ERR;
    if (!word || !suggBfr || suggBfrSz < 1)
        return SSCE_INVALID_ARG_ERR;
    const std::string w = word;
    struct Candidate
    {
        std::string text;
        int score;
    };
    std::vector<Candidate> found;
    // Refuses empty texts, the word itself and repeats. A text offered twice keeps its first
    // score, so a stored replacement stays at 100 even if a dictionary suggests it later.
    auto offer = [&](const std::string& text, int score) {
        if (text.empty() || text == w)
            return;
        for (const Candidate& c : found)
            if (c.text == text)
                return;
        found.push_back({text, score});
    };
    const std::string lower = ToLower(w);
    for (const auto& [id, lexicon] : session->lexicons) {
        if (!lexicon.text)
            continue;
        // Stored replacements are offered in whatever capitals the word has, and whether or not
        // auto-correct is on.
        const Entry* entry = lexicon.text->FindFolded(lower);
        if (entry && entry->action != SSCE_IGNORE_ACTION && !entry->other.empty())
            offer(MatchCase(w, entry->other), 100);
    }
    const bool phonetic = session->Option(SSCE_SUGGEST_PHONETIC_OPT);
    const bool typographical = session->Option(SSCE_SUGGEST_TYPOGRAPHICAL_OPT);
    // Either option turns on the full search, and both lead to the same one. With both off, only
    // stored replacements are offered.
    if (phonetic || typographical) {
        // The number of edits by which a word in a user lexicon may differ: two from a depth of
        // 30, otherwise one.
        const int reach = depth >= 30 ? 2 : 1;
        for (const auto& [id, lexicon] : session->lexicons) {
            if (lexicon.main) {
                for (const std::string& s : lexicon.main->Suggest(w))
                    offer(s, Score(w, s));
            } else if (lexicon.text->entries.size() <= 100000) {
                // Goes through each entry, which is why lexicons of more than 100,000 entries are
                // left out above.
                for (const auto& [key, entry] : lexicon.text->entries) {
                    // The difference in length is cheap to test and spares most entries the costly
                    // edit distance.
                    if (entry.action == SSCE_IGNORE_ACTION
                        && std::abs(static_cast<int>(key.size()) - static_cast<int>(w.size()))
                               <= reach
                        && EditDistance(key, w) <= reach)
                        offer(MatchCase(w, key), Score(w, key));
                }
            }
        }
    }
    // A stable sort keeps equal scores in the order they were offered, so the order in which
    // lexicons were opened decides between them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    SSCE_S32 used = 0;
    SSCE_S16 count = 0;
    for (const Candidate& c : found) {
        // Without a scores array, the size of the text buffer is the only limit.
        if (scores && count >= scoreSz)
            break;
        // Two more bytes: the zero of this text and the one that ends the list. In a buffer of 10,
        // "their" fits (7) and moves used to 6; "there" would need 13 and ends the list.
        if (used + static_cast<SSCE_S32>(c.text.size()) + 2 > suggBfrSz)
            break;
        memcpy(suggBfr + used, c.text.c_str(), c.text.size() + 1);
        used += static_cast<SSCE_S32>(c.text.size()) + 1;
        if (scores)
            scores[count] = static_cast<SSCE_S16>(c.score);
        ++count;
    }
    // The loop has kept this byte free. It is also why a buffer of at least one byte is required.
    suggBfr[used] = '\0';
    return count;
}

SSCE_S16 SSCE_GetMinSuggestDepth(void)
{
    return kMinSuggestDepth;
}

// Works on the text alone: sid is not checked and no lock is taken, so SSCE_DelStringWord can call
// it freely.
SSCE_S32 SSCE_GetStringWord(SSCE_S16 sid, const SSCE_CHAR* str, SSCE_S32 cursor, SSCE_CHAR* wordOut,
                            SSCE_S16 wordSz)
{
    if (!str || cursor < 0)
        return SSCE_INVALID_ARG_ERR;
    const std::string_view text(str);
    size_t pos = std::min(static_cast<size_t>(cursor), text.size());
    // inside a word: go back to its start
    while (pos > 0 && pos < text.size()) {
        size_t len = 1;
        bool digit = false;
        size_t back = pos - 1;
        while (back > 0 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80)
            --back;
        // Steps back only while there is a letter or digit on both sides of the position. A cursor
        // at the start of a word or between words stays where it is.
        if (!IsWordByte(text, back, &len, &digit) || !IsWordByte(text, pos, &len, &digit))
            break;
        pos = back;
    }
    Word word;
    if (!NextWord(text, pos, word))
        return SSCE_WORD_NOT_FOUND_ERR;
    CopyOut(std::string(text.substr(word.start, word.end - word.start)), wordOut, wordSz);
    // The offset of the word found, which lies after the cursor when the cursor was between words.
    return static_cast<SSCE_S32>(word.start);
}

SSCE_S32 SSCE_DelStringWord(SSCE_S16 sid, SSCE_CHAR* str, SSCE_S32 cursor, SSCE_CHAR* delText,
                            SSCE_S32 delTextSz)
{
    if (!str || cursor < 0)
        return SSCE_INVALID_ARG_ERR;
    char word[SSCE_MAX_WORD_SZ];
    const SSCE_S32 start = SSCE_GetStringWord(sid, str, cursor, word, sizeof(word));
    if (start < 0)
        return start;
    const size_t length = strlen(str);
    size_t from = static_cast<size_t>(start);
    size_t to = from;
    Word w;
    // The end is found again because the buffer above may hold a shortened word. As from is the
    // word's first byte, this finds the same word.
    NextWord(std::string_view(str, length), from, w);
    to = w.end;
    // Deleting "two" from "one two three" takes the space before it and leaves "one three".
    // Without a space before it, the spaces after it go, so "one two" loses "one " and begins with
    // "two".
    if (from > 0 && str[from - 1] == ' ') {
        while (from > 0 && str[from - 1] == ' ')
            --from;
    } else {
        while (to < length && str[to] == ' ')
            ++to;
    }
    // Must come before the move below, which overwrites these bytes.
    CopyOut(std::string(str + from, to - from), delText, delTextSz);
    // One byte more than the rest of the text, so that its closing zero moves along.
    memmove(str + from, str + to, length - to + 1);
    return static_cast<SSCE_S32>(from);
}

SSCE_S32 SSCE_DelStringText(SSCE_S16 /*sid*/, SSCE_CHAR* str, SSCE_S32 cursor, SSCE_S32 numChars)
{
    if (!str || cursor < 0 || numChars < 0)
        return SSCE_INVALID_ARG_ERR;
    const size_t length = strlen(str);
    if (static_cast<size_t>(cursor) > length)
        return SSCE_INVALID_ARG_ERR;
    // A count that reaches past the end deletes as far as the end.
    const size_t count = std::min(static_cast<size_t>(numChars), length - cursor);
    memmove(str + cursor, str + cursor + count, length - cursor - count + 1);
    return 0;
}

SSCE_S32 SSCE_InsertStringText(SSCE_S16 /*sid*/, SSCE_CHAR* str, SSCE_S32 strSz, SSCE_S32 cursor,
                               const SSCE_CHAR* text)
{
    if (!str || !text || cursor < 0)
        return SSCE_INVALID_ARG_ERR;
    const size_t length = strlen(str);
    const size_t add = strlen(text);
    if (static_cast<size_t>(cursor) > length)
        return SSCE_INVALID_ARG_ERR;
    // strSz is the size of the whole buffer with its closing zero: adding "s" to "cat" needs 5
    // bytes. Nothing is changed when it does not fit.
    if (length + add + 1 > static_cast<size_t>(strSz))
        return SSCE_BUFFER_TOO_SMALL_ERR;
    // The tail moves first, with its closing zero, to open the gap. The inserted text must not lie
    // inside str, because this move would change it before it is copied.
    memmove(str + cursor + add, str + cursor, length - cursor + 1);
    memcpy(str + cursor, text, add);
    return 0;
}

SSCE_U32 SSCE_SetOption(SSCE_S16 sid, SSCE_U32 opt, SSCE_U32 val)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    Session* session = sid == 0 ? &engine.optionsOnly : FindSession(engine, sid);
    if (!session)
        return 0;
    // Creates the option with the value 0 if it is not there yet, so the first setting returns 0
    // as the previous value. An unknown session returns 0 too.
    SSCE_U32& slot = session->options[opt];
    const SSCE_U32 previous = slot;
    slot = val;
    return previous;
}

SSCE_U32 SSCE_GetOption(SSCE_S16 sid, SSCE_U32 opt)
{
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    const Session* session = sid == 0 ? &engine.optionsOnly : FindSession(engine, sid);
    if (!session)
        return 0;
    // Looks the option up without creating it, so asking leaves the session unchanged.
    const auto it = session->options.find(opt);
    return it == session->options.end() ? 0 : it->second;
}

void SSCE_SetAutoCorrect(SSCE_S16 autoCorrect)
{
    std::lock_guard lock(TheEngine().mutex);
    // Any value but 0 turns it on. Judge reads it for each matching entry, so it takes effect in
    // all sessions from the next check.
    TheEngine().autoCorrect = autoCorrect != 0;
}

SSCE_S16 SSCE_GetAutoCorrect(void)
{
    std::lock_guard lock(TheEngine().mutex);
    return TheEngine().autoCorrect ? 1 : 0;
}

} // extern "C"
