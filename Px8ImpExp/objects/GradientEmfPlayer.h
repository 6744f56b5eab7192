#pragma once

#include <px8impexp_export.h>
#include <windows.h>

/// Plays an enhanced metafile and draws its gradient-fill records, which the system's player
/// skips, with GradientFill on the same device context.
class PX8IMPEXP_EXPORT CGradientEmfPlayer
{
public:
    /// The metafile's frame mapped onto the rectangle, as PlayEnhMetaFile maps it.
    static BOOL Play(HDC hdc, HENHMETAFILE hEmf, const RECT& rect);
    /// The enumeration callback: a gradient record is filled, every other one played. A gradient
    /// record whose counts run past its size is skipped. Enumeration always continues.
    static int CALLBACK EnumRecord(HDC hdc, HANDLETABLE* pTable, const ENHMETARECORD* pRecord,
                                   int objects, LPARAM param);
};
