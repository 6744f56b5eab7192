// nodara-rc: compiles a resource script into a C++ source that carries the module's resources.
//
//   nodara-rc [-I dir]... [-D name[=value]]... [-l language] [-d depfile] -o out.cpp script.rc

#include "RcError.h"
#include "ResourceCompiler.h"
#include "ResourceTable.h"
#include "ScriptLexer.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The return value 2 is the exit status for command line faults, while failures to compile or
// write give 1.
int Usage()
{
    std::cerr << "usage: nodara-rc [-I dir]... [-D name[=value]]... [-l language] [-d depfile] "
                 "[-b table.bin] -o out.cpp script.rc\n";
    return 2;
}

// Binary mode keeps table bytes and line ends unchanged. A failed open leaves the stream in a
// failed state, so the one check after the flush covers opening, writing and flushing.
bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out.flush());
}

std::string EscapeDep(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> includeDirs;
    std::vector<std::pair<std::string, std::string>> defines;
    std::string output, depfile, binary, script;
    unsigned long language = 0x0409;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the value joined to the flag (`-Iinc`) or else the next argument, stepping `i`
        // past it so the loop does not read it again. With nothing left, the process ends with
        // status 2.
        auto value = [&](const char* flag) -> std::string {
            if (arg.size() > 2)
                return arg.substr(2);
            if (i + 1 >= argc) {
                std::cerr << "nodara-rc: " << flag << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg.compare(0, 2, "-I") == 0) {
            includeDirs.push_back(value("-I"));
        } else if (arg.compare(0, 2, "-D") == 0) {
            const std::string d = value("-D");
            const size_t eq = d.find('=');
            // Splits at the first '=' only: `A=b=c` defines A as `b=c`, `A` alone defines it as 1,
            // and `A=` gives it an empty value.
            defines.emplace_back(d.substr(0, eq), eq == std::string::npos ? "1" : d.substr(eq + 1));
        } else if (arg.compare(0, 2, "-l") == 0) {
            // Base 0 accepts 1033, 0x409 or octal with a leading 0. The mask keeps the low 16
            // bits, so the later cast to uint16_t loses nothing.
            language = std::strtoul(value("-l").c_str(), nullptr, 0) & 0xFFFF;
        } else if (arg.compare(0, 2, "-o") == 0) {
            output = value("-o");
        } else if (arg.compare(0, 2, "-d") == 0) {
            depfile = value("-d");
        } else if (arg.compare(0, 2, "-b") == 0) {
            binary = value("-b");
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (script.empty()) {
            script = arg;
        } else {
            return Usage();
        }
    }
    // Either output is enough, and both may be asked for in one run.
    if (script.empty() || (output.empty() && binary.empty()))
        return Usage();

    try {
        platform::rc::ScriptLexer lexer(includeDirs);
        // Macros must be in place before Run, which resolves the script's conditionals.
        lexer.Define("RC_INVOKED", "1");
        for (const auto& [name, value] : defines)
            lexer.Define(name, value);
        const std::vector<platform::rc::Token> tokens = lexer.Run(script);
        platform::rc::ResourceCompiler compiler(script, includeDirs,
                                                static_cast<uint16_t>(language));
        const std::vector<uint8_t> table = platform::rc::BuildTable(compiler.Compile(tokens));
        if (!binary.empty() && !WriteFile(binary, std::string(table.begin(), table.end()))) {
            std::cerr << "nodara-rc: cannot write " << binary << "\n";
            return 1;
        }
        if (!output.empty() && !WriteFile(output, platform::rc::TableSource(table, script))) {
            std::cerr << "nodara-rc: cannot write " << output << "\n";
            return 1;
        }
        if (!depfile.empty()) {
            // Reached only once the requested outputs are written. The rule's target is the C++
            // source, or the binary table when no source was asked for. The lexer lists the files
            // it read and the compiler adds its own, one per continued line.
            std::string deps = EscapeDep(output.empty() ? binary : output) + ":";
            for (const std::string& d : lexer.Dependencies())
                deps += " \\\n  " + EscapeDep(d);
            for (const std::string& d : compiler.Dependencies())
                deps += " \\\n  " + EscapeDep(d);
            deps += "\n";
            if (!WriteFile(depfile, deps)) {
                std::cerr << "nodara-rc: cannot write " << depfile << "\n";
                return 1;
            }
        }
    } catch (const platform::rc::RcError& e) {
        // The message already carries the file and line of the fault, so no program name goes
        // before it.
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "nodara-rc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
