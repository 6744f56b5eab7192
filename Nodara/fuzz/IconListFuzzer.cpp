// The icon library's list: any bytes as "icons.ini" beside a few pictures (one larger than an
// icon, one not a picture), then the panel's grid laid out, hit and pressed by name.
#include "editing/IconPageDlg.h"

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace iconlistfuzzer {

/// A 24-bit BMP of side × side pixels.
void WritePicture(const std::filesystem::path& path, int side)
{
    // BMP rows are padded to a multiple of four bytes: a side of 5 needs 15 bytes and gets 16,
    // while a side of 16 needs 48 and stays at 48.
    const int row = (side * 3 + 3) & ~3;
    std::string file = "BM";
    // Writes the low byte first, as BMP wants it: 54 in four bytes becomes 54, 0, 0, 0.
    auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<char>(value >> (8 * i)));
    };
    // The file size is 14 + 40 header bytes plus the pixels; for a side of 16 that is 54 + 768 =
    // 822.
    put(static_cast<std::uint32_t>(54 + row * side), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(side), 4);
    put(static_cast<std::uint32_t>(side), 4);
    put(1, 2);
    put(24, 2);
    // These 24 zero bytes complete the 40-byte info header after the 16 written above; zero
    // compression means plain pixels.
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    for (int i = 0; i < row * side; ++i)
        file.push_back(static_cast<char>(i * 7));
    std::ofstream(path, std::ios::binary)
        .write(file.data(), static_cast<std::streamsize>(file.size()));
}

const std::filesystem::path& Folder()
{
    // The static initialiser runs once per process, so GDI+ is started and the pictures are
    // written before the first input and serve all later ones.
    static const std::filesystem::path folder = [] {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        const auto path = std::filesystem::temp_directory_path()
                          / ("nodara-iconlist-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(path);
        WritePicture(path / "a.bmp", 16);
        WritePicture(path / "B.bmp", 32);
        std::ofstream(path / "c.txt") << "not a picture";
        return path;
    }();
    return folder;
}

} // namespace iconlistfuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 4096)
        return 0;
    const std::filesystem::path& folder = iconlistfuzzer::Folder();
    // Only the list changes between inputs. The temporary stream closes at the end of this
    // statement, so the file is complete before LoadIcons opens it.
    std::ofstream(folder / "icons.ini", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    CIconPageDlg panel;
    const int nCount = panel.LoadIcons(CString((folder.string() + "/").c_str()));
    // The returned count must equal the length of the icon order; a mismatch traps, so the fuzzer
    // records the input as a crash.
    if (nCount < 0 || static_cast<size_t>(nCount) != panel.GetIconOrder().size())
        __builtin_trap();
    // Widths 0 and 1 leave less room than an icon needs. At each width nine points are hit, from
    // (-1, 0), outside the panel, to (55, 27).
    for (int nWidth : {0, 1, 100, 1000}) {
        panel.LayoutIcons(nWidth);
        for (int x = -1; x < 60; x += 7)
            if (CIconPageDlg::Icon* pIcon = panel.IconAt(CPoint(x, x / 2)))
                panel.SetPressed(pIcon->name);
    }
    panel.SetActive(true);
    panel.ClearPressed();
    return 0;
}
