// Metafiles as a file could hold them: checked, played into a small bitmap, and enumerated.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace {

int CALLBACK PlayEach(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM)
{
    PlayEnhMetaFileRecord(hdc, table, record, static_cast<UINT>(handles));
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT target{0, 0, 64, 64};
    if (HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(size), data)) {
        PlayEnhMetaFile(dc, emf, &target);
        EnumEnhMetaFile(dc, emf, PlayEach, nullptr, &target);
        DeleteEnhMetaFile(emf);
    }
    if (HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(size), data)) {
        PlayMetaFile(dc, wmf);
        DeleteMetaFile(wmf);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
