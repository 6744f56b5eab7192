/*
 * Tests the symbol, stack-walk and image-header calls, using the test program itself as the
 * subject. The symbol test opens a session on its own process and looks up two functions defined
 * here, so their names, and the place of the first in this source, are part of what is checked.
 * The stack walk runs on a hand-made CONTEXT, and the image test loads the running executable by
 * path and by name. The last test reaches the same functions through LoadLibraryA and
 * GetProcAddress.
 */
#include <dbghelp.h>
#include <imagehlp.h>
#include <libloaderapi.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Looked up by name below: kept out of line and out of any namespace.
extern "C" __attribute__((noinline)) int DebugHelpMarkedFunction(int value)
{
    return value * 3 + 1;
}

namespace debughelp_test {
__attribute__((noinline)) int SymbolsOfAMember(const std::string& text, int value)
{
    return static_cast<int>(text.size()) + value;
}
} // namespace debughelp_test

using debughelp_test::SymbolsOfAMember;

namespace {

HANDLE ThisProcess()
{
    // The library reads a process handle as a pid, so the pid is passed in that form.
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(getpid()));
}

// Ties the session to a scope, so it is cleaned up even when a failed ASSERT returns from the test
// early.
struct Symbols
{
    Symbols() { EXPECT_TRUE(SymInitialize(ThisProcess(), nullptr, TRUE)); }
    ~Symbols() { SymCleanup(ThisProcess()); }
};

std::string ProgramPath()
{
    char path[4096] = {};
    // readlink writes no terminator, so the string is built from the returned length; a failure
    // gives an empty string.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

} // namespace

TEST(DebugHelp, FunctionsAndLinesAreFoundByAddress)
{
    Symbols symbols;
    // An address inside the function and not at its start, so that the displacement checked below
    // is not simply zero.
    const auto address = reinterpret_cast<DWORD64>(&DebugHelpMarkedFunction) + 4;
    // The symbol's name is written past the end of the struct, hence the 256 extra bytes, the same
    // figure as MaxNameLength.
    alignas(IMAGEHLP_SYMBOL) char buffer[sizeof(IMAGEHLP_SYMBOL) + 256] = {};
    auto* symbol = reinterpret_cast<PIMAGEHLP_SYMBOL>(buffer);
    symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
    symbol->MaxNameLength = 256;
    DWORD64 displacement = 0;
    ASSERT_TRUE(SymGetSymFromAddr(ThisProcess(), address, &displacement, symbol));
    EXPECT_STREQ(symbol->Name, "DebugHelpMarkedFunction");
    EXPECT_EQ(displacement, 4u);

    IMAGEHLP_LINE line{};
    line.SizeOfStruct = sizeof(line);
    DWORD lineDisplacement = 0;
    ASSERT_TRUE(SymGetLineFromAddr(ThisProcess(), address, &lineDisplacement, &line));
    EXPECT_NE(std::strstr(line.FileName, "DebugHelpTest.cpp"), nullptr) << line.FileName;
    // These bounds bracket the marked function's lines in this very file. Adding or removing lines
    // above it shifts them, and the bounds must then follow.
    EXPECT_GE(line.LineNumber, 13u);
    EXPECT_LE(line.LineNumber, 16u);

    // The module is the program itself, and nothing is found outside every module.
    EXPECT_NE(SymGetModuleBase(ThisProcess(), address), 0u);
    EXPECT_LE(SymGetModuleBase(ThisProcess(), address), address);
    // Address 16 lies below every mapped module, so the lookup finds none and answers 0.
    EXPECT_EQ(SymGetModuleBase(ThisProcess(), 16), 0u);
    EXPECT_FALSE(SymGetSymFromAddr(ThisProcess(), 16, &displacement, symbol));

    // A C++ name reads as written, without its parameters.
    const auto member =
        reinterpret_cast<DWORD64>(static_cast<int (*)(const std::string&, int)>(&SymbolsOfAMember))
        + 1;
    // The buffer is used again as it is: the lookup overwrites the name but leaves MaxNameLength
    // at 256.
    ASSERT_TRUE(SymGetSymFromAddr(ThisProcess(), member, &displacement, symbol));
    EXPECT_STREQ(symbol->Name, "debughelp_test::SymbolsOfAMember");
}

TEST(DebugHelp, TheStackWalkStepsThroughTheFaultsFrames)
{
    CONTEXT context{};
    context.FrameCount = 3;
    context.Frames[0] = {0x1000, 0x7000};
    context.Frames[1] = {0x2000, 0x7100};
    context.Frames[2] = {0x3000, 0x7200};
    // Zeroed because StackWalk keeps its position in Reserved[0]; the program counter set next
    // does not steer the walk.
    STACKFRAME frame{};
    frame.AddrPC.Offset = 0x1000;
    DWORD64 seen[3] = {};
    int steps = 0;
    while (StackWalk(IMAGE_FILE_MACHINE_AMD64, ThisProcess(), nullptr, &frame, &context, nullptr,
                     SymFunctionTableAccess, SymGetModuleBase, nullptr)) {
        // Stops the test before a fourth step could write past the end of seen.
        ASSERT_LT(steps, 3);
        EXPECT_NE(frame.AddrFrame.Offset, 0u);
        seen[steps++] = frame.AddrPC.Offset;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(seen[0], 0x1000u);
    EXPECT_EQ(seen[2], 0x3000u);
    // The third step found no further frame and stored 0; the failing fourth call returns before
    // touching the frame.
    EXPECT_EQ(frame.AddrReturn.Offset, 0u);

    // With a FrameCount of 0 the first index, 0, is already at the end, so the first call fails.
    CONTEXT empty{};
    STACKFRAME none{};
    EXPECT_FALSE(StackWalk(IMAGE_FILE_MACHINE_AMD64, ThisProcess(), nullptr, &none, &empty, nullptr,
                           nullptr, nullptr, nullptr));
}

TEST(ImageHelp, AnImagesPreferredBaseIsItsFirstSegment)
{
    PLOADED_IMAGE program = ImageLoad(ProgramPath().c_str(), nullptr);
    ASSERT_NE(program, nullptr);
    // The programs are position-independent: they ask for no address of their own.
    EXPECT_EQ(program->FileHeader->OptionalHeader.ImageBase, 0u);
    EXPECT_GT(program->FileHeader->OptionalHeader.SizeOfImage, 0u);
    EXPECT_TRUE(ImageUnload(program));
    // The first unload erased the table entry, so the same pointer is no longer known.
    EXPECT_FALSE(ImageUnload(program));

    // Splits the path at its last slash: "/opt/app/test" gives the folder "/opt/app" and the name
    // "test".
    const std::string folder = ProgramPath().substr(0, ProgramPath().rfind('/'));
    const std::string name = ProgramPath().substr(folder.size() + 1);
    // A bare name makes ImageLoad search the list: the first folder does not have it, the one
    // after ';' does.
    PLOADED_IMAGE found = ImageLoad(name.c_str(), ("/nonexistent;" + folder).c_str());
    EXPECT_NE(found, nullptr);
    ImageUnload(found);
    // No folder holds this name, so the search comes back empty before any header is read.
    EXPECT_EQ(ImageLoad("no-such-image.so", folder.c_str()), nullptr);
    EXPECT_EQ(ImageLoad("/proc/self/status", nullptr), nullptr); // not an image
}

TEST(DebugHelp, LoadLibraryFindsTheLibrariesByTheirNames)
{
    HMODULE debugHelp = LoadLibraryA("dbghelp.dll");
    ASSERT_NE(debugHelp, nullptr);
    // GetProcAddress looks up plain names, which the functions have because they are defined as
    // extern "C". EXPECT lets the loop go on, so one run reports each name that is absent.
    for (const char* name :
         {"SymGetSymFromAddr", "StackWalk", "SymGetModuleBase", "SymLoadModule", "SymCleanup",
          "SymSetOptions", "SymFunctionTableAccess", "SymGetOptions", "SymInitialize",
          "SymGetLineFromAddr", "SymEnumerateModules"})
        EXPECT_NE(GetProcAddress(debugHelp, name), nullptr) << name;
    HMODULE imageHelp = LoadLibraryA("imagehlp.dll");
    ASSERT_NE(imageHelp, nullptr);
    EXPECT_NE(GetProcAddress(imageHelp, "ImageLoad"), nullptr);
    EXPECT_NE(GetProcAddress(imageHelp, "ImageUnload"), nullptr);
}
