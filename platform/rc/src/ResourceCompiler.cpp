#include "ResourceCompiler.h"

#include "ByteWriter.h"
#include "PathLookup.h"
#include "RcError.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::rc {

namespace {

namespace fs = std::filesystem;

enum : uint16_t {
    kCursor = 1,
    kBitmap = 2,
    kIcon = 3,
    kMenu = 4,
    kDialog = 5,
    kString = 6,
    kFont = 8,
    kAccelerator = 9,
    kRcData = 10,
    kMessageTable = 11,
    kGroupCursor = 12,
    kGroupIcon = 14,
    kVersion = 16,
    kDlgInclude = 17,
    kAniCursor = 21,
    kAniIcon = 22,
    kHtml = 23,
    kDlgInit = 240,
    kToolbar = 241,
};

constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t DS_SETFONT = 0x40;

// Windows' predefined control classes, written as ordinals.
const std::pair<const char*, uint16_t> kClassOrdinals[] = {
    {"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
    {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85},
};

// Class-name macros of the common-control headers.
const std::pair<const char*, const char*> kClassNames[] = {
    {"WC_BUTTON", "Button"},
    {"WC_EDIT", "Edit"},
    {"WC_STATIC", "Static"},
    {"WC_LISTBOX", "ListBox"},
    {"WC_COMBOBOX", "ComboBox"},
    {"WC_SCROLLBAR", "ScrollBar"},
    {"WC_LISTVIEW", "SysListView32"},
    {"WC_TREEVIEW", "SysTreeView32"},
    {"WC_TABCONTROL", "SysTabControl32"},
    {"WC_HEADER", "SysHeader32"},
    {"WC_IPADDRESS", "SysIPAddress32"},
    {"WC_COMBOBOXEX", "ComboBoxEx32"},
    {"PROGRESS_CLASS", "msctls_progress32"},
    {"UPDOWN_CLASS", "msctls_updown32"},
    {"TRACKBAR_CLASS", "msctls_trackbar32"},
    {"HOTKEY_CLASS", "msctls_hotkey32"},
    {"ANIMATE_CLASS", "SysAnimate32"},
    {"DATETIMEPICK_CLASS", "SysDateTimePick32"},
    {"MONTHCAL_CLASS", "SysMonthCal32"},
    {"RICHEDIT_CLASS", "RichEdit20A"},
};

struct ControlKind
{
    const char* keyword;
    uint16_t classOrdinal;
    uint32_t style; // beside WS_CHILD | WS_VISIBLE
    bool hasText;
};

const ControlKind kControls[] = {
    {"LTEXT", 0x82, 0x0 | WS_GROUP, true},
    {"RTEXT", 0x82, 0x2 | WS_GROUP, true},
    {"CTEXT", 0x82, 0x1 | WS_GROUP, true},
    {"PUSHBUTTON", 0x80, 0x0 | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", 0x80, 0x1 | WS_TABSTOP, true},
    {"PUSHBOX", 0x80, 0xA | WS_TABSTOP, true},
    {"CHECKBOX", 0x80, 0x2 | WS_TABSTOP, true},
    {"AUTOCHECKBOX", 0x80, 0x3 | WS_TABSTOP, true},
    {"RADIOBUTTON", 0x80, 0x4 | WS_TABSTOP, true},
    {"STATE3", 0x80, 0x5 | WS_TABSTOP, true},
    {"AUTO3STATE", 0x80, 0x6 | WS_TABSTOP, true},
    {"GROUPBOX", 0x80, 0x7, true},
    {"AUTORADIOBUTTON", 0x80, 0x9 | WS_TABSTOP, true},
    {"EDITTEXT", 0x81, 0x0 | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", 0x83, 0x1 | WS_BORDER, false},
    {"COMBOBOX", 0x85, 0x1 | WS_TABSTOP, false},
    {"SCROLLBAR", 0x84, 0x0, false},
};

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Windows-1252's characters at 0x80-0x9F; the rest of the code page is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::u16string FromCp1252(const std::string& bytes, bool latin1)
{
    std::u16string out;
    for (unsigned char c : bytes)
        out += (!latin1 && c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : char16_t(c);
    return out;
}

bool FromUtf8(const std::string& bytes, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        if (i + len > bytes.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
            || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return true;
}

uint16_t Read16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return Read16(b, at) | (static_cast<uint32_t>(Read16(b, at + 2)) << 16);
}

void WriteId(ByteWriter& w, const ResourceId& id)
{
    if (id.isOrdinal) {
        w.Word(0xFFFF);
        w.Word(id.ordinal);
    } else {
        std::u16string text;
        if (!FromUtf8(id.name, text))
            text = FromCp1252(id.name, false);
        w.Text(text);
    }
}

void WriteSzOrOrd(ByteWriter& w, bool present, const ResourceId& id)
{
    if (!present)
        w.Word(0);
    else
        WriteId(w, id);
}

ResourceId Ordinal(uint16_t value)
{
    ResourceId id;
    id.ordinal = value;
    return id;
}

} // namespace

bool ResourceId::operator<(const ResourceId& other) const
{
    if (isOrdinal != other.isOrdinal)
        return isOrdinal;
    return isOrdinal ? ordinal < other.ordinal : name < other.name;
}

bool ResourceId::operator==(const ResourceId& other) const
{
    return isOrdinal == other.isOrdinal
           && (isOrdinal ? ordinal == other.ordinal : name == other.name);
}

ResourceCompiler::ResourceCompiler(std::string scriptPath, std::vector<std::string> searchDirs,
                                   uint16_t defaultLanguage)
    : m_scriptPath(std::move(scriptPath))
    , m_searchDirs(std::move(searchDirs))
    , m_language(defaultLanguage)
{}

// Nesting beyond any real script is refused before it can exhaust the stack.
ResourceCompiler::Nesting::Nesting(ResourceCompiler& compiler)
    : m_compiler(compiler)
{
    if (++m_compiler.m_nesting > 200)
        m_compiler.Fail(m_compiler.Peek(), "nested too deeply");
}

ResourceCompiler::Nesting::~Nesting()
{
    --m_compiler.m_nesting;
}

const Token& ResourceCompiler::Peek(size_t ahead) const
{
    const std::vector<Token>& tokens = *m_tokens;
    return tokens[std::min(m_pos + ahead, tokens.size() - 1)];
}

const Token& ResourceCompiler::Next()
{
    const Token& t = Peek();
    if (t.kind == Token::Kind::End)
        Fail(t, "unexpected end of file");
    ++m_pos;
    return t;
}

void ResourceCompiler::Fail(const Token& at, const std::string& message) const
{
    throw RcError(at.file, at.line, message);
}

bool ResourceCompiler::Accept(const char* punct)
{
    if (Peek().Is(punct)) {
        ++m_pos;
        return true;
    }
    return false;
}

void ResourceCompiler::Expect(const char* punct)
{
    if (!Accept(punct))
        Fail(Peek(),
             std::string("'") + punct + "' expected"
                 + (Peek().kind == Token::Kind::End ? "" : " before '" + Peek().text + "'"));
}

bool ResourceCompiler::AcceptWord(const char* word)
{
    if (Peek().IsWord(word)) {
        ++m_pos;
        return true;
    }
    return false;
}

void ResourceCompiler::ExpectBegin()
{
    if (!AcceptWord("BEGIN") && !Accept("{"))
        Fail(Peek(),
             "BEGIN expected"
                 + (Peek().kind == Token::Kind::End ? "" : " before '" + Peek().text + "'"));
}

bool ResourceCompiler::AtEnd() const
{
    if (Peek().kind == Token::Kind::End)
        Fail(Peek(), "END expected");
    return Peek().IsWord("END") || Peek().Is("}");
}

void ResourceCompiler::ExpectEnd()
{
    if (!AcceptWord("END") && !Accept("}"))
        Fail(Peek(), "END expected");
}

bool ResourceCompiler::StartsValue() const
{
    const Token& t = Peek();
    return t.kind == Token::Kind::Number || t.Is("(") || t.Is("-") || t.Is("~") || t.Is("+")
           || t.IsWord("NOT");
}

uint32_t ResourceCompiler::Expression(bool* isLong)
{
    uint32_t v = Additive(isLong);
    for (;;) {
        if (Accept("|"))
            v |= Additive(isLong);
        else if (Accept("&"))
            v &= Additive(isLong);
        else if (Accept("^"))
            v ^= Additive(isLong);
        else
            return v;
    }
}

uint32_t ResourceCompiler::Additive(bool* isLong)
{
    uint32_t v = Multiplicative(isLong);
    for (;;) {
        if (Accept("+"))
            v += Multiplicative(isLong);
        else if (Accept("-"))
            v -= Multiplicative(isLong);
        else
            return v;
    }
}

uint32_t ResourceCompiler::Multiplicative(bool* isLong)
{
    uint32_t v = Unary(isLong);
    for (;;) {
        const Token& op = Peek();
        if (Accept("*")) {
            v *= Unary(isLong);
        } else if (Accept("/") || Accept("%")) {
            const uint32_t d = Unary(isLong);
            if (d == 0)
                Fail(op, "division by zero");
            v = op.text == "/" ? v / d : v % d;
        } else {
            return v;
        }
    }
}

uint32_t ResourceCompiler::Unary(bool* isLong)
{
    if (Accept("-"))
        return 0u - Unary(isLong);
    if (Accept("+"))
        return Unary(isLong);
    if (Accept("~") || AcceptWord("NOT"))
        return ~Unary(isLong);
    if (Accept("(")) {
        const Nesting nesting(*this);
        const uint32_t v = Expression(isLong);
        Expect(")");
        return v;
    }
    const Token& t = Peek();
    if (t.kind != Token::Kind::Number) {
        if (t.kind == Token::Kind::Identifier)
            Fail(t, "undefined name '" + t.text + "'");
        Fail(t, t.kind == Token::Kind::End ? "number expected"
                                           : "number expected before '" + t.text + "'");
    }
    ++m_pos;
    if (isLong && t.isLong)
        *isLong = true;
    return t.value;
}

ResourceCompiler::Style ResourceCompiler::StyleExpression()
{
    Style style;
    do {
        if (AcceptWord("NOT")) {
            style.clear |= Unary(nullptr);
            style.set &= ~style.clear;
        } else {
            const uint32_t v = Additive(nullptr);
            style.set |= v;
            style.clear &= ~v;
        }
    } while (Accept("|"));
    return style;
}

std::u16string ResourceCompiler::Utf16(const Token& t) const
{
    std::u16string out;
    if (t.codePage == 65001 && !t.escapedBytes && FromUtf8(t.text, out))
        return out;
    return FromCp1252(t.text, t.codePage == 28591);
}

std::u16string ResourceCompiler::Text()
{
    const Token& first = Peek();
    if (first.kind != Token::Kind::String)
        Fail(first, first.kind == Token::Kind::End ? "string expected"
                                                   : "string expected before '" + first.text + "'");
    std::u16string text;
    while (Peek().kind == Token::Kind::String)
        text += Utf16(Next());
    return text;
}

ResourceId ResourceCompiler::NameOrOrdinal()
{
    const Token& t = Peek();
    ResourceId id;
    if (t.kind == Token::Kind::Identifier) {
        ++m_pos;
        id.isOrdinal = false;
        id.name = Upper(t.text);
    } else if (t.kind == Token::Kind::String) {
        ++m_pos;
        id.isOrdinal = false;
        id.name = Upper(t.text);
    } else {
        const uint32_t v = Expression();
        if (v > 0xFFFF)
            Fail(t, "resource id " + std::to_string(v) + " is larger than 65535");
        id.ordinal = static_cast<uint16_t>(v);
    }
    return id;
}

std::vector<uint8_t> ResourceCompiler::ReadFile(const Token& nameToken)
{
    std::vector<std::string> dirs{fs::path(m_scriptPath).parent_path().string()};
    dirs.insert(dirs.end(), m_searchDirs.begin(), m_searchDirs.end());
    for (const std::string& dir : dirs) {
        const fs::path path = FindFile(dir, nameToken.text);
        if (path.empty())
            continue;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            break;
        m_dependencies.insert(path.lexically_normal().string());
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    Fail(nameToken, "cannot open file '" + nameToken.text + "'");
}

void ResourceCompiler::SkipMemoryOptions()
{
    static const char* const options[] = {"PRELOAD", "LOADONCALL",  "MOVEABLE",
                                          "FIXED",   "DISCARDABLE", "PURE",
                                          "IMPURE",  "SHARED",      "NONSHARED"};
    for (bool found = true; found;) {
        found = false;
        for (const char* option : options)
            if (AcceptWord(option))
                found = true;
    }
}

void ResourceCompiler::CommonOptions(uint16_t& language)
{
    for (;;) {
        if (AcceptWord("LANGUAGE")) {
            const uint32_t primary = Expression();
            SkipComma();
            const uint32_t sub = Expression();
            language = static_cast<uint16_t>((sub << 10) | (primary & 0x3FF));
        } else if (AcceptWord("VERSION") || AcceptWord("CHARACTERISTICS")) {
            Expression();
        } else {
            return;
        }
    }
}

void ResourceCompiler::Add(uint16_t type, const ResourceId& name, uint16_t language,
                           std::vector<uint8_t> data)
{
    Add(Ordinal(type), name, language, std::move(data));
}

void ResourceCompiler::Add(const ResourceId& type, const ResourceId& name, uint16_t language,
                           std::vector<uint8_t> data)
{
    for (const Resource& r : m_resources)
        if (r.type == type && r.name == name && r.language == language)
            throw RcError(m_statementFile, m_statementLine,
                          "duplicate resource "
                              + (name.isOrdinal ? std::to_string(name.ordinal) : name.name));
    m_resources.push_back({type, name, language, std::move(data)});
}

std::vector<Resource> ResourceCompiler::Compile(const std::vector<Token>& tokens)
{
    if (tokens.empty() || tokens.back().kind != Token::Kind::End)
        throw RcError(m_scriptPath, 0, "no tokens");
    m_tokens = &tokens;
    m_pos = 0;
    m_nesting = 0;
    m_resources.clear();
    m_strings.clear();

    while (Peek().kind != Token::Kind::End) {
        const Token& start = Peek();
        m_statementFile = start.file;
        m_statementLine = start.line;
        if (AcceptWord("LANGUAGE")) {
            const uint32_t primary = Expression();
            SkipComma();
            const uint32_t sub = Expression();
            m_language = static_cast<uint16_t>((sub << 10) | (primary & 0x3FF));
            continue;
        }
        if (AcceptWord("STRINGTABLE")) {
            StringTable();
            continue;
        }
        if (start.IsWord("VERSION") || start.IsWord("CHARACTERISTICS")) {
            ++m_pos;
            Expression();
            continue;
        }
        if (start.kind == Token::Kind::Punct && !start.Is("(") && !start.Is("-"))
            Fail(start, "unexpected '" + start.text + "'");
        const ResourceId name = NameOrOrdinal();
        const Token& typeToken = Peek();
        if (typeToken.kind == Token::Kind::End)
            Fail(typeToken, "resource type expected after the name");
        if (typeToken.kind == Token::Kind::Identifier) {
            ++m_pos;
            const std::string kind = Upper(typeToken.text);
            if (kind == "DIALOG" || kind == "DIALOGEX")
                Dialog(name, kind == "DIALOGEX");
            else if (kind == "MENU")
                Menu(name);
            else if (kind == "MENUEX")
                MenuEx(name);
            else if (kind == "ACCELERATORS")
                Accelerators(name);
            else if (kind == "BITMAP")
                Bitmap(name);
            else if (kind == "ICON")
                IconOrCursor(name, false);
            else if (kind == "CURSOR")
                IconOrCursor(name, true);
            else if (kind == "TOOLBAR")
                Toolbar(name);
            else if (kind == "VERSIONINFO")
                VersionInfo(name);
            else if (kind == "RCDATA")
                UserData(Ordinal(kRcData), name);
            else if (kind == "DLGINIT")
                UserData(Ordinal(kDlgInit), name);
            else if (kind == "HTML")
                UserData(Ordinal(kHtml), name);
            else if (kind == "MESSAGETABLE")
                UserData(Ordinal(kMessageTable), name);
            else if (kind == "FONT")
                UserData(Ordinal(kFont), name);
            else if (kind == "ANICURSOR")
                UserData(Ordinal(kAniCursor), name);
            else if (kind == "ANIICON")
                UserData(Ordinal(kAniIcon), name);
            else if (kind == "DLGINCLUDE")
                UserData(Ordinal(kDlgInclude), name);
            else {
                ResourceId type;
                type.isOrdinal = false;
                type.name = kind;
                UserData(type, name);
            }
        } else if (typeToken.kind == Token::Kind::String) {
            ++m_pos;
            ResourceId type;
            type.isOrdinal = false;
            type.name = Upper(typeToken.text);
            UserData(type, name);
        } else {
            const uint32_t type = Expression();
            if (type == 0 || type > 0xFFFF)
                Fail(typeToken, "bad resource type " + std::to_string(type));
            UserData(Ordinal(static_cast<uint16_t>(type)), name);
        }
    }

    for (const auto& [key, slots] : m_strings) {
        ByteWriter w;
        for (const auto& [present, text] : slots) {
            w.Word(static_cast<uint32_t>(text.size()));
            for (char16_t c : text)
                w.Word(c);
        }
        m_resources.push_back(
            {Ordinal(kString), Ordinal(key.second), key.first, std::move(w.Data())});
    }
    m_tokens = nullptr;
    return std::move(m_resources);
}

void ResourceCompiler::StringTable()
{
    SkipMemoryOptions();
    uint16_t language = m_language;
    CommonOptions(language);
    ExpectBegin();
    while (!AtEnd()) {
        const Token& at = Peek();
        const uint32_t id = Expression();
        if (id > 0xFFFF)
            Fail(at, "string id " + std::to_string(id) + " is larger than 65535");
        SkipComma();
        std::u16string text = Text();
        if (text.size() > 0xFFFF)
            Fail(at, "string too long");
        auto& slots = m_strings[{language, static_cast<uint16_t>((id >> 4) + 1)}];
        slots.resize(16);
        auto& slot = slots[id & 15];
        if (slot.first)
            Fail(at, "duplicate string id " + std::to_string(id));
        slot = {true, std::move(text)};
    }
    ExpectEnd();
}

void ResourceCompiler::Dialog(const ResourceId& name, bool extended)
{
    SkipMemoryOptions();
    const Token& at = Peek();
    const uint32_t x = Expression();
    SkipComma();
    const uint32_t y = Expression();
    SkipComma();
    const uint32_t cx = Expression();
    SkipComma();
    const uint32_t cy = Expression();
    uint32_t helpId = 0;
    if (extended && Accept(","))
        helpId = Expression();

    uint16_t language = m_language;
    uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    uint32_t exStyle = 0;
    std::u16string caption;
    bool hasFont = false;
    uint32_t pointSize = 8, weight = 0, italic = 0, charset = 1;
    std::u16string face;
    bool hasMenu = false, hasClass = false, hasCaption = false;
    ResourceId menu, windowClass;
    for (;;) {
        if (AcceptWord("STYLE")) {
            style = StyleExpression().Apply(0);
        } else if (AcceptWord("EXSTYLE")) {
            exStyle = StyleExpression().Apply(0);
        } else if (AcceptWord("CAPTION")) {
            caption = Text();
            hasCaption = true;
        } else if (AcceptWord("FONT")) {
            hasFont = true;
            pointSize = Expression();
            SkipComma();
            face = Text();
            if (Accept(",")) {
                weight = Expression();
                if (Accept(",")) {
                    italic = Expression();
                    if (Accept(","))
                        charset = Expression();
                }
            }
        } else if (AcceptWord("MENU")) {
            hasMenu = true;
            menu = NameOrOrdinal();
        } else if (AcceptWord("CLASS")) {
            hasClass = true;
            const Token& t = Peek();
            windowClass = NameOrOrdinal();
            if (t.kind == Token::Kind::String)
                windowClass.name = t.text; // class names keep their case

        } else if (Peek().IsWord("LANGUAGE") || Peek().IsWord("VERSION")
                   || Peek().IsWord("CHARACTERISTICS")) {
            CommonOptions(language);
        } else {
            break;
        }
    }
    if (hasCaption)
        style |= WS_CAPTION;
    if (hasFont)
        style |= DS_SETFONT;
    else if (style & DS_SETFONT) {
        face = u"MS Shell Dlg"; // a font flag without a FONT statement still needs font data
        hasFont = true;
    }

    ByteWriter w;
    if (extended) {
        w.Word(1);
        w.Word(0xFFFF);
        w.Dword(helpId);
        w.Dword(exStyle);
        w.Dword(style);
    } else {
        w.Dword(style);
        w.Dword(exStyle);
    }
    const size_t countAt = w.Size();
    w.Word(0);
    w.Word(x);
    w.Word(y);
    w.Word(cx);
    w.Word(cy);
    WriteSzOrOrd(w, hasMenu, menu);
    WriteSzOrOrd(w, hasClass, windowClass);
    w.Text(caption);
    if (hasFont) {
        w.Word(pointSize);
        if (extended) {
            w.Word(weight);
            w.Byte(italic);
            w.Byte(charset);
        }
        w.Text(face);
    }

    ExpectBegin();
    uint32_t count = 0;
    while (!AtEnd()) {
        const Token& keyword = Next();
        if (keyword.kind != Token::Kind::Identifier)
            Fail(keyword, "control statement expected before '" + keyword.text + "'");
        const std::string kw = Upper(keyword.text);
        ResourceId classId;
        bool hasText = true;
        bool textPresent = true;
        ResourceId title;
        title.isOrdinal = false;
        uint32_t ctlStyle = WS_CHILD | WS_VISIBLE;
        uint32_t ctlExStyle = 0, ctlHelp = 0, id = 0;
        uint32_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;

        auto readText = [&] {
            const Token& t = Peek();
            if (t.kind == Token::Kind::String) {
                title.isOrdinal = false;
                std::u16string text = Text();
                // Kept as UTF-8 until written, as names are.
                std::string utf8;
                for (size_t i = 0; i < text.size(); ++i) {
                    uint32_t c = text[i];
                    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                    }
                    if (c < 0x80) {
                        utf8 += static_cast<char>(c);
                    } else if (c < 0x800) {
                        utf8 += static_cast<char>(0xC0 | (c >> 6));
                        utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    } else if (c < 0x10000) {
                        utf8 += static_cast<char>(0xE0 | (c >> 12));
                        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                        utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    } else {
                        utf8 += static_cast<char>(0xF0 | (c >> 18));
                        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                        utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    }
                }
                title.name = utf8;
            } else if (t.kind == Token::Kind::Identifier && !t.IsWord("NOT")) {
                ++m_pos;
                title.isOrdinal = false;
                title.name = t.text;
            } else {
                title = NameOrOrdinal();
            }
            SkipComma();
        };
        auto readRect = [&] {
            cx0 = Expression();
            SkipComma();
            cy0 = Expression();
            SkipComma();
            cx1 = Expression();
            SkipComma();
            cy1 = Expression();
        };
        // typeMask: the bits of the control's type, whose default yields to a type the script
        // gives.
        auto readTail = [&](uint32_t base, uint32_t typeMask = 0) {
            if (Accept(",")) {
                const Style style = StyleExpression();
                if (style.set & typeMask)
                    base &= ~typeMask;
                ctlStyle = style.Apply(base);
                if (Accept(",")) {
                    ctlExStyle = StyleExpression().Apply(0);
                    if (Accept(","))
                        ctlHelp = Expression();
                }
            } else {
                ctlStyle = base;
            }
        };

        if (kw == "CONTROL") {
            readText();
            id = Expression();
            SkipComma();
            const Token& cls = Peek();
            std::string className;
            if (cls.kind == Token::Kind::String) {
                className = Next().text;
            } else if (cls.kind == Token::Kind::Identifier) {
                ++m_pos;
                className = cls.text;
                for (const auto& [macro, real] : kClassNames)
                    if (cls.text == macro)
                        className = real;
            } else {
                const uint32_t ordinal = Expression();
                classId.ordinal = static_cast<uint16_t>(ordinal);
            }
            if (!className.empty()) {
                classId.isOrdinal = false;
                classId.name = className;
                for (const auto& [known, ordinal] : kClassOrdinals)
                    if (strcasecmp(known, className.c_str()) == 0)
                        classId = Ordinal(ordinal);
            }
            SkipComma();
            ctlStyle = StyleExpression().Apply(WS_CHILD | WS_VISIBLE);
            SkipComma();
            readRect();
            if (Accept(",")) {
                ctlExStyle = StyleExpression().Apply(0);
                if (Accept(","))
                    ctlHelp = Expression();
            }
        } else if (kw == "ICON") {
            readText();
            id = Expression();
            SkipComma();
            cx0 = Expression();
            SkipComma();
            cy0 = Expression();
            classId = Ordinal(0x82);
            ctlStyle = WS_CHILD | WS_VISIBLE | 0x3;
            if (Accept(",")) {
                cx1 = Expression();
                SkipComma();
                cy1 = Expression();
                readTail(WS_CHILD | WS_VISIBLE | 0x3);
            }
        } else {
            const ControlKind* kind = nullptr;
            for (const ControlKind& k : kControls)
                if (kw == k.keyword)
                    kind = &k;
            if (!kind)
                Fail(keyword, "unknown control statement '" + keyword.text + "'");
            classId = Ordinal(kind->classOrdinal);
            hasText = kind->hasText;
            if (hasText)
                readText();
            else
                textPresent = false;
            id = Expression();
            SkipComma();
            readRect();
            // A combo box's type (simple, drop-down, drop-down list) is one value, not flags.
            readTail(WS_CHILD | WS_VISIBLE | kind->style, kw == "COMBOBOX" ? 0x3 : 0);
        }
        std::vector<uint8_t> extra;
        if (Peek().IsWord("BEGIN") || Peek().Is("{"))
            extra = RawData();

        w.Align(4);
        if (extended) {
            w.Dword(ctlHelp);
            w.Dword(ctlExStyle);
            w.Dword(ctlStyle);
        } else {
            w.Dword(ctlStyle);
            w.Dword(ctlExStyle);
        }
        w.Word(cx0);
        w.Word(cy0);
        w.Word(cx1);
        w.Word(cy1);
        if (extended)
            w.Dword(id);
        else
            w.Word(id);
        WriteId(w, classId);
        if (textPresent)
            WriteId(w, title);
        else
            w.Word(0);
        // The old form counts the size word itself, the extended one only the bytes after it.
        w.Word(static_cast<uint32_t>(extra.size() + (extended || extra.empty() ? 0 : 2)));
        w.Bytes(extra);
        ++count;
        if (count > 0xFFFF)
            Fail(keyword, "too many controls");
    }
    ExpectEnd();
    w.PatchWord(countAt, count);
    (void)at;
    Add(kDialog, name, language, std::move(w.Data()));
}

void ResourceCompiler::Menu(const ResourceId& name)
{
    SkipMemoryOptions();
    uint16_t language = m_language;
    CommonOptions(language);
    ByteWriter w;
    w.Word(0);
    w.Word(0);
    std::vector<uint8_t> items;
    MenuItems(items);
    w.Bytes(items);
    Add(kMenu, name, language, std::move(w.Data()));
}

void ResourceCompiler::MenuItems(std::vector<uint8_t>& out)
{
    constexpr uint32_t MF_POPUP = 0x10, MF_END = 0x80;
    const Nesting nesting(*this);
    const Token& begin = Peek();
    ExpectBegin();
    size_t lastFlags = static_cast<size_t>(-1);
    ByteWriter w;
    while (!AtEnd()) {
        const Token& keyword = Next();
        const bool popup = keyword.IsWord("POPUP");
        if (!popup && !keyword.IsWord("MENUITEM"))
            Fail(keyword, "MENUITEM or POPUP expected before '" + keyword.text + "'");
        lastFlags = w.Size();
        if (!popup && AcceptWord("SEPARATOR")) {
            w.Word(0);
            w.Word(0);
            w.Word(0);
            continue;
        }
        const std::u16string text = Text();
        uint32_t id = 0;
        if (!popup) {
            SkipComma();
            id = Expression();
        }
        uint32_t flags = popup ? MF_POPUP : 0;
        for (;;) {
            SkipComma();
            if (AcceptWord("CHECKED"))
                flags |= 0x8;
            else if (AcceptWord("GRAYED"))
                flags |= 0x1;
            else if (AcceptWord("INACTIVE"))
                flags |= 0x2;
            else if (AcceptWord("HELP"))
                flags |= 0x4000;
            else if (AcceptWord("MENUBARBREAK"))
                flags |= 0x20;
            else if (AcceptWord("MENUBREAK"))
                flags |= 0x40;
            else
                break;
        }
        w.Word(flags);
        if (!popup)
            w.Word(id);
        w.Text(text);
        if (popup) {
            std::vector<uint8_t> sub;
            MenuItems(sub);
            w.Bytes(sub);
        }
    }
    ExpectEnd();
    if (lastFlags == static_cast<size_t>(-1))
        Fail(begin, "empty menu");
    w.PatchWord(lastFlags, Read16(w.Data(), lastFlags) | MF_END);
    out.insert(out.end(), w.Data().begin(), w.Data().end());
}

void ResourceCompiler::MenuEx(const ResourceId& name)
{
    SkipMemoryOptions();
    uint16_t language = m_language;
    CommonOptions(language);
    ByteWriter w;
    w.Word(1);
    w.Word(4);
    w.Dword(0);
    std::vector<uint8_t> items;
    MenuExItems(items);
    w.Bytes(items);
    Add(kMenu, name, language, std::move(w.Data()));
}

void ResourceCompiler::MenuExItems(std::vector<uint8_t>& out)
{
    const Nesting nesting(*this);
    const Token& begin = Peek();
    ExpectBegin();
    ByteWriter w;
    size_t lastResInfo = static_cast<size_t>(-1);
    while (!AtEnd()) {
        const Token& keyword = Next();
        const bool popup = keyword.IsWord("POPUP");
        if (!popup && !keyword.IsWord("MENUITEM"))
            Fail(keyword, "MENUITEM or POPUP expected before '" + keyword.text + "'");
        uint32_t values[4] = {0, 0, 0, 0}; // id, type, state, help id
        std::u16string text;
        if (!popup && AcceptWord("SEPARATOR")) {
            values[1] = 0x800;
        } else {
            text = Text();
            for (int i = 0; i < (popup ? 4 : 3) && Accept(",");) {
                if (!Peek().Is(","))
                    values[i] = Expression();
                ++i;
            }
        }
        w.Align(4);
        w.Dword(values[1]);
        w.Dword(values[2]);
        w.Dword(values[0]);
        lastResInfo = w.Size();
        w.Word(popup ? 0x01 : 0);
        w.Text(text);
        if (popup) {
            w.Align(4);
            w.Dword(values[3]);
            std::vector<uint8_t> sub;
            MenuExItems(sub);
            w.Bytes(sub);
        }
    }
    ExpectEnd();
    if (lastResInfo == static_cast<size_t>(-1))
        Fail(begin, "empty menu");
    w.PatchWord(lastResInfo, Read16(w.Data(), lastResInfo) | 0x80);
    // Every level starts on a DWORD, which the writer's offsets assume: the caller aligned.
    out.insert(out.end(), w.Data().begin(), w.Data().end());
}

void ResourceCompiler::Accelerators(const ResourceId& name)
{
    constexpr uint32_t FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08,
                       FALT = 0x10;
    SkipMemoryOptions();
    uint16_t language = m_language;
    CommonOptions(language);
    ExpectBegin();
    ByteWriter w;
    while (!AtEnd()) {
        const Token& event = Peek();
        uint32_t key = 0;
        bool fromText = false, control = false;
        if (event.kind == Token::Kind::String) {
            ++m_pos;
            std::u16string text = Utf16(event);
            if (text.size() == 2 && text[0] == u'^') {
                const char16_t c = text[1];
                const char16_t upper = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
                if (upper < u'@' || upper > u'_')
                    Fail(event, "bad control character \"" + event.text + "\"");
                key = upper - 0x40u;
                control = true;
            } else if (text.size() == 1) {
                key = text[0];
            } else {
                Fail(event, "an accelerator key is one character or ^ and a letter");
            }
            fromText = true;
        } else {
            key = Expression();
        }
        SkipComma();
        const uint32_t id = Expression();
        uint32_t flags = 0;
        bool ascii = false;
        while (Accept(",") || Peek().kind == Token::Kind::Identifier) {
            if (AcceptWord("VIRTKEY"))
                flags |= FVIRTKEY;
            else if (AcceptWord("ASCII"))
                ascii = true;
            else if (AcceptWord("NOINVERT"))
                flags |= FNOINVERT;
            else if (AcceptWord("SHIFT"))
                flags |= FSHIFT;
            else if (AcceptWord("CONTROL"))
                flags |= FCONTROL;
            else if (AcceptWord("ALT"))
                flags |= FALT;
            else if (Peek().IsWord("END"))
                break;
            else
                Fail(Peek(), "unknown accelerator option '" + Peek().text + "'");
        }
        if (ascii && (flags & FVIRTKEY))
            Fail(event, "an accelerator cannot be both ASCII and VIRTKEY");
        if (control && (flags & FVIRTKEY))
            Fail(event, "\"^\" keys are ASCII accelerators");
        if (fromText && (flags & FVIRTKEY) && key >= 'a' && key <= 'z')
            key -= 32; // virtual keys of letters are their capitals
        w.Word(flags);
        w.Word(key);
        w.Word(id);
        w.Word(0);
    }
    ExpectEnd();
    if (w.Size() >= 8)
        w.PatchWord(w.Size() - 8, Read16(w.Data(), w.Size() - 8) | 0x80);
    Add(kAccelerator, name, language, std::move(w.Data()));
}

void ResourceCompiler::Bitmap(const ResourceId& name)
{
    SkipMemoryOptions();
    const Token& file = Peek();
    if (file.kind != Token::Kind::String)
        Fail(file, "file name expected");
    ++m_pos;
    std::vector<uint8_t> bytes = ReadFile(file);
    if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        Fail(file, "'" + file.text + "' is not a bitmap file");
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    Add(kBitmap, name, m_language, std::move(bytes));
}

void ResourceCompiler::IconOrCursor(const ResourceId& name, bool cursor)
{
    SkipMemoryOptions();
    const Token& file = Peek();
    if (file.kind != Token::Kind::String)
        Fail(file, "file name expected");
    ++m_pos;
    const std::vector<uint8_t> bytes = ReadFile(file);
    const char* what = cursor ? "cursor" : "icon";
    if (bytes.size() < 6 || Read16(bytes, 0) != 0 || Read16(bytes, 2) != (cursor ? 2 : 1))
        Fail(file, "'" + file.text + "' is not " + (cursor ? "a cursor" : "an icon") + " file");
    const uint16_t count = Read16(bytes, 4);
    if (count == 0 || bytes.size() < 6 + 16u * count)
        Fail(file, "'" + file.text + "' is a damaged " + what + " file");
    ByteWriter group;
    group.Word(0);
    group.Word(cursor ? 2 : 1);
    group.Word(count);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16u * i;
        const uint8_t width = bytes[e], height = bytes[e + 1], colours = bytes[e + 2];
        uint16_t planes = Read16(bytes, e + 4), bits = Read16(bytes, e + 6);
        const uint32_t size = Read32(bytes, e + 8), offset = Read32(bytes, e + 12);
        if (size == 0 || offset > bytes.size() || size > bytes.size() - offset)
            Fail(file, "'" + file.text + "' is a damaged " + what + " file");
        std::vector<uint8_t> image(bytes.begin() + offset, bytes.begin() + offset + size);
        // Planes and depth come from the image's header where the directory leaves them out,
        // and always for cursors, whose directory holds the hot spot there instead.
        const bool dib = image.size() >= 40 && Read32(image, 0) == 40;
        if (cursor || planes == 0 || bits == 0) {
            planes = dib ? Read16(image, 12) : 1;
            bits = dib ? Read16(image, 14) : 32;
        }
        uint16_t& next = cursor ? m_nextCursorId : m_nextIconId;
        const uint16_t id = next++;
        if (cursor) {
            ByteWriter data;
            data.Word(Read16(bytes, e + 4)); // hot spot
            data.Word(Read16(bytes, e + 6));
            data.Bytes(image);
            Add(kCursor, Ordinal(id), m_language, std::move(data.Data()));
            group.Word(width ? width : 256);
            group.Word((height ? height : 256) * 2);
            group.Word(planes);
            group.Word(bits);
            group.Dword(size + 4);
        } else {
            Add(kIcon, Ordinal(id), m_language, std::move(image));
            group.Byte(width);
            group.Byte(height);
            group.Byte(colours);
            group.Byte(0);
            group.Word(planes);
            group.Word(bits);
            group.Dword(size);
        }
        group.Word(id);
    }
    Add(cursor ? kGroupCursor : kGroupIcon, name, m_language, std::move(group.Data()));
}

void ResourceCompiler::Toolbar(const ResourceId& name)
{
    SkipMemoryOptions();
    const uint32_t width = Expression();
    SkipComma();
    const uint32_t height = Expression();
    uint16_t language = m_language;
    CommonOptions(language);
    ExpectBegin();
    std::vector<uint32_t> ids;
    while (!AtEnd()) {
        if (AcceptWord("SEPARATOR")) {
            ids.push_back(0);
        } else if (AcceptWord("BUTTON")) {
            ids.push_back(Expression());
        } else {
            Fail(Peek(), "BUTTON or SEPARATOR expected before '" + Peek().text + "'");
        }
    }
    ExpectEnd();
    ByteWriter w;
    w.Word(1);
    w.Word(width);
    w.Word(height);
    w.Word(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids)
        w.Word(id);
    Add(kToolbar, name, language, std::move(w.Data()));
}

void ResourceCompiler::VersionInfo(const ResourceId& name)
{
    uint32_t fixed[13] = {0xFEEF04BD, 0x00010000};
    for (;;) {
        auto version = [&](int at) {
            uint32_t parts[4] = {0, 0, 0, 0};
            parts[0] = Expression();
            for (int i = 1; i < 4 && Accept(","); ++i)
                parts[i] = Expression();
            fixed[at] = (parts[0] << 16) | (parts[1] & 0xFFFF);
            fixed[at + 1] = (parts[2] << 16) | (parts[3] & 0xFFFF);
        };
        if (AcceptWord("FILEVERSION"))
            version(2);
        else if (AcceptWord("PRODUCTVERSION"))
            version(4);
        else if (AcceptWord("FILEFLAGSMASK"))
            fixed[6] = Expression();
        else if (AcceptWord("FILEFLAGS"))
            fixed[7] = Expression();
        else if (AcceptWord("FILEOS"))
            fixed[8] = Expression();
        else if (AcceptWord("FILETYPE"))
            fixed[9] = Expression();
        else if (AcceptWord("FILESUBTYPE"))
            fixed[10] = Expression();
        else
            break;
    }
    uint16_t language = m_language;
    CommonOptions(language);
    ByteWriter w;
    w.Word(0);
    w.Word(52);
    w.Word(0);
    w.Text(u"VS_VERSION_INFO");
    w.Align(4);
    for (uint32_t v : fixed)
        w.Dword(v);
    ExpectBegin();
    while (!AtEnd())
        VersionBlock(w);
    ExpectEnd();
    w.PatchWord(0, static_cast<uint32_t>(w.Size()));
    Add(kVersion, name, language, std::move(w.Data()));
}

// Appends one BLOCK or VALUE node, aligned as Windows aligns them from the resource's start.
void ResourceCompiler::VersionBlock(ByteWriter& w)
{
    const Nesting nesting(*this);
    w.Align(4);
    const size_t start = w.Size();
    const Token& keyword = Next();
    if (keyword.IsWord("BLOCK")) {
        const std::u16string key = Text();
        w.Word(0);
        w.Word(0);
        w.Word(1);
        w.Text(key);
        ExpectBegin();
        std::vector<uint8_t> children;
        while (!AtEnd())
            VersionBlock(w);
        ExpectEnd();
    } else if (keyword.IsWord("VALUE")) {
        const std::u16string key = Text();
        ByteWriter value;
        bool text = false;
        uint32_t valueLength = 0;
        while (Accept(",")) {
            if (Peek().kind == Token::Kind::String) {
                const std::u16string s = Text();
                for (char16_t c : s)
                    value.Word(c);
                valueLength += static_cast<uint32_t>(s.size());
                text = true;
            } else {
                bool isLong = false;
                const uint32_t v = Expression(&isLong);
                if (isLong) {
                    value.Dword(v);
                    valueLength += 4;
                } else {
                    value.Word(v);
                    valueLength += 2;
                }
            }
        }
        if (text) {
            value.Word(0);
            valueLength = static_cast<uint32_t>(value.Size() / 2);
        }
        w.Word(0);
        w.Word(valueLength);
        w.Word(text ? 1 : 0);
        w.Text(key);
        w.Align(4);
        w.Bytes(value.Data());
    } else {
        Fail(keyword, "BLOCK or VALUE expected before '" + keyword.text + "'");
    }
    w.PatchWord(start, static_cast<uint32_t>(w.Size() - start));
}

std::vector<uint8_t> ResourceCompiler::RawData()
{
    ExpectBegin();
    ByteWriter w;
    while (!AtEnd()) {
        const Token& t = Peek();
        if (t.kind == Token::Kind::String) {
            ++m_pos;
            if (t.wide) {
                for (char16_t c : Utf16(t))
                    w.Word(c);
            } else {
                w.Bytes(t.text);
            }
        } else if (StartsValue()) {
            bool isLong = false;
            const uint32_t v = Expression(&isLong);
            if (isLong)
                w.Dword(v);
            else
                w.Word(v);
        } else {
            Fail(t, t.kind == Token::Kind::End ? "END expected"
                                               : "unexpected '" + t.text + "' in data");
        }
        SkipComma();
    }
    ExpectEnd();
    return std::move(w.Data());
}

void ResourceCompiler::UserData(const ResourceId& type, const ResourceId& name)
{
    SkipMemoryOptions();
    uint16_t language = m_language;
    CommonOptions(language);
    const Token& t = Peek();
    std::vector<uint8_t> data;
    if (t.kind == Token::Kind::String) {
        ++m_pos;
        data = ReadFile(t);
    } else if (t.IsWord("BEGIN") || t.Is("{")) {
        data = RawData();
    } else {
        Fail(t, t.kind == Token::Kind::End ? "file name or BEGIN expected"
                                           : "file name or BEGIN expected before '" + t.text + "'");
    }
    Add(type, name, language, std::move(data));
}

} // namespace platform::rc
