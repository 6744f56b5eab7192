/*
 * Lets a test compile script text and check the resulting resources byte by byte. A test first
 * writes the files its script names into a scratch folder, then compiles the script from that same
 * folder through the real lexer and compiler. It picks a resource out of the result by its
 * ordinals and compares it with bytes built by chained calls, or checks the error message instead.
 */
#pragma once

#include "RcError.h"
#include "ResourceCompiler.h"
#include "ScriptLexer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rctest {

/// A fresh folder for scripts and the files they name.
class ScriptFolder
{
public:
    // Must run inside a test, since current_test_info() is null elsewhere. The folder is named
    // after the suite and test, so a test should hold one at a time: a second would empty the
    // first. Clearing it here drops leftovers from an interrupted run.
    ScriptFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(::testing::TempDir()) / "rcTests"
                / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~ScriptFolder() { std::filesystem::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& content) const
    {
        const auto path = m_dir / name;
        // Lets `name` include subfolders, such as `res/a.bin`.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& content) const
    {
        return Write(name, std::string(content.begin(), content.end()));
    }

    /// Throws RcError as the compiler does.
    std::vector<platform::rc::Resource> Compile(const std::string& script) const
    {
        const std::string path = Write("test.rc", script);
        platform::rc::ScriptLexer lexer({});
        platform::rc::ResourceCompiler compiler(path, {});
        return compiler.Compile(lexer.Run(path));
    }

    /// The message of the error compiling `script` gives, with the folder taken off its path.
    std::string Error(const std::string& script) const
    {
        try {
            Compile(script);
        } catch (const platform::rc::RcError& e) {
            std::string message = e.what();
            const std::string prefix = m_dir.string() + "/";
            if (message.compare(0, prefix.size(), prefix) == 0)
                message.erase(0, prefix.size());
            return message;
        }
        return "no error";
    }

private:
    std::filesystem::path m_dir;
};

/// Expected bytes, written out field by field.
class Bytes
{
public:
    Bytes& B(uint32_t v)
    {
        m_data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first: W(0x1234) appends 34 12, and D builds on it, so D(0x12345678) appends 78 56
    // 34 12.
    Bytes& W(uint32_t v) { return B(v).B(v >> 8); }
    Bytes& D(uint32_t v) { return W(v).W(v >> 16); }
    Bytes& S(const std::u16string& s) // zero-terminated UTF-16
    {
        for (char16_t c : s)
            W(c);
        return W(0);
    }
    // Pads with zeros, counting from the start of this object: 6 bytes grow to 8, and 8 stay 8.
    Bytes& Align4()
    {
        while (m_data.size() % 4)
            B(0);
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

// Returns the first match whatever its language, or null. The pointer refers into `all`, so keep
// that vector alive and unchanged while using it.
inline const platform::rc::Resource* Find(const std::vector<platform::rc::Resource>& all,
                                          uint16_t type, uint16_t name)
{
    for (const auto& r : all)
        if (r.type.isOrdinal && r.type.ordinal == type && r.name.isOrdinal
            && r.name.ordinal == name)
            return &r;
    return nullptr;
}

} // namespace rctest
