#pragma once

#include "Token.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::rc {

class ByteWriter;

/// A resource type or name: a 16-bit ordinal or an upper-case name.
struct ResourceId
{
    bool isOrdinal = true;
    uint16_t ordinal = 0;
    std::string name;

    bool operator<(const ResourceId& other) const;
    bool operator==(const ResourceId& other) const;
};

struct Resource
{
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    std::vector<uint8_t> data; // the binary form a loader hands out
};

/// Turns a preprocessed script into resources in their binary forms.
class ResourceCompiler
{
public:
    /// `scriptPath` anchors the files that BITMAP, ICON … name; `searchDirs` are tried after it.
    ResourceCompiler(std::string scriptPath, std::vector<std::string> searchDirs,
                     uint16_t defaultLanguage = 0x0409);

    /// Throws RcError with the file and line of the fault.
    std::vector<Resource> Compile(const std::vector<Token>& tokens);

    /// The files that resources embed.
    const std::set<std::string>& Dependencies() const { return m_dependencies; }

private:
    struct Style
    {
        uint32_t set = 0;
        uint32_t clear = 0;
        uint32_t Apply(uint32_t base) const { return (base & ~clear) | set; }
    };

    class Nesting
    {
    public:
        explicit Nesting(ResourceCompiler& compiler);
        ~Nesting();

    private:
        ResourceCompiler& m_compiler;
    };

    const Token& Peek(size_t ahead = 0) const;
    const Token& Next();
    [[noreturn]] void Fail(const Token& at, const std::string& message) const;
    void Expect(const char* punct);
    bool Accept(const char* punct);
    bool AcceptWord(const char* word);
    void SkipComma() { Accept(","); }
    void ExpectBegin();
    bool AtEnd() const;
    void ExpectEnd();

    uint32_t Expression(bool* isLong = nullptr);
    uint32_t Additive(bool* isLong);
    uint32_t Multiplicative(bool* isLong);
    uint32_t Unary(bool* isLong);
    Style StyleExpression();
    bool StartsValue() const;
    std::u16string Text(); // one or more adjacent string literals
    std::u16string Utf16(const Token& t) const;
    ResourceId NameOrOrdinal();
    std::vector<uint8_t> ReadFile(const Token& nameToken);

    void SkipMemoryOptions();
    void CommonOptions(uint16_t& language);
    void StringTable();
    void Dialog(const ResourceId& name, bool extended);
    void Menu(const ResourceId& name);
    void MenuItems(std::vector<uint8_t>& out);
    void MenuEx(const ResourceId& name);
    void MenuExItems(std::vector<uint8_t>& out);
    void Accelerators(const ResourceId& name);
    void Bitmap(const ResourceId& name);
    void IconOrCursor(const ResourceId& name, bool cursor);
    void Toolbar(const ResourceId& name);
    void VersionInfo(const ResourceId& name);
    void VersionBlock(ByteWriter& w);
    std::vector<uint8_t> RawData();
    void UserData(const ResourceId& type, const ResourceId& name);

    void Add(uint16_t type, const ResourceId& name, uint16_t language, std::vector<uint8_t> data);
    void Add(const ResourceId& type, const ResourceId& name, uint16_t language,
             std::vector<uint8_t> data);

    std::string m_scriptPath;
    std::vector<std::string> m_searchDirs;
    uint16_t m_language;
    const std::vector<Token>* m_tokens = nullptr;
    size_t m_pos = 0;
    std::string m_statementFile; // where the statement being compiled starts
    int m_statementLine = 0;
    int m_nesting = 0;
    std::vector<Resource> m_resources;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<std::pair<bool, std::u16string>>>
        m_strings; // (language, block) → 16 slots
    uint16_t m_nextIconId = 1;
    uint16_t m_nextCursorId = 1;
    std::set<std::string> m_dependencies;
};

} // namespace platform::rc
