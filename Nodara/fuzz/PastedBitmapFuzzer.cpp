// A bitmap from the clipboard, as the note editor pastes it: any bytes as a packed bitmap are
// refused or turned into a 24-bit bitmap of the size its header gives, which saves as a PNG.
#include "editing/TextEditControlBar.h"

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::filesystem::path target = [] {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        return std::filesystem::temp_directory_path() / "PastedBitmapFuzzer.png";
    }();
    std::vector<BYTE> dib24;
    if (!CTextEditControlBar::PastedBitmapAs24(pData, nSize, dib24))
        return 0;
    BITMAPINFOHEADER in{};
    BITMAPINFOHEADER out{};
    std::memcpy(&in, pData, sizeof(in));
    if (dib24.size() < sizeof(out))
        abort();
    std::memcpy(&out, dib24.data(), sizeof(out));
    const size_t row = (static_cast<size_t>(out.biWidth) * 3 + 3) & ~size_t(3);
    const size_t height = out.biHeight < 0
                              ? static_cast<size_t>(-static_cast<int64_t>(out.biHeight))
                              : static_cast<size_t>(out.biHeight);
    if (out.biBitCount != 24 || out.biWidth != in.biWidth
        || dib24.size() < sizeof(out) + row * height)
        abort();
    // Large pictures are read only: encoding them would slow the run without reaching new code.
    if (static_cast<size_t>(out.biWidth) * height <= 64 * 64)
        (void)CTextEditControlBar::SaveBitmapAsPng(dib24, CString(target.string().c_str()));
    return 0;
}
