// Compiles arbitrary bytes as a resource script: every fault must end as a file:line error.
#include "RcError.h"
#include "ResourceCompiler.h"
#include "ResourceTable.h"
#include "ScriptLexer.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static const std::string path = "/tmp/CompileScriptFuzzer." + std::to_string(getpid()) + ".rc";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    try {
        platform::rc::ScriptLexer lexer({});
        platform::rc::ResourceCompiler compiler(path, {});
        platform::rc::BuildTable(compiler.Compile(lexer.Run(path)));
    } catch (const platform::rc::RcError&) {
    }
    return 0;
}
