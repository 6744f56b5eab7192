/*
 * Replays a metafile record by record: gradient fills are checked against their own size and drawn
 * directly, and other records go to the system's player.
 */
#include "GradientEmfPlayer.h"

#include <wingdi_emrgradient.h>

#include <cstddef>
#include <cstdint>

BOOL CGradientEmfPlayer::Play(HDC hdc, HENHMETAFILE hEmf, const RECT& rect)
{
    return EnumEnhMetaFile(hdc, hEmf, &CGradientEmfPlayer::EnumRecord, nullptr, &rect);
}

int CALLBACK CGradientEmfPlayer::EnumRecord(HDC hdc, HANDLETABLE* pTable,
                                            const ENHMETARECORD* pRecord, int objects, LPARAM)
{
    if (!pRecord)
        return 1;
    if (pRecord->iType != EMR_GRADIENTFILL) {
        PlayEnhMetaFileRecord(hdc, pTable, pRecord, static_cast<UINT>(objects));
        return 1;
    }
    const auto* pFill = reinterpret_cast<const EMRGRADIENTFILL*>(pRecord);
    const uint64_t header = offsetof(EMRGRADIENTFILL, Ver);
    if (pRecord->nSize < header)
        return 1;
    const uint64_t meshEntry =
        pFill->ulMode == GRADIENT_FILL_TRIANGLE ? sizeof(GRADIENT_TRIANGLE) : sizeof(GRADIENT_RECT);
    // The counts come from the file: a record that claims more than it holds is not read.
    const uint64_t needed =
        header + uint64_t{pFill->nVer} * sizeof(TRIVERTEX) + uint64_t{pFill->nTri} * meshEntry;
    // The sums are 64-bit so that huge counts cannot wrap. Two vertices and one rectangle need the
    // header plus 2 * 16 + 8 = 40 bytes.
    if (pFill->nVer == 0 || pFill->nTri == 0 || needed > pRecord->nSize)
        return 1;
    // The mesh entries follow directly after the last vertex, hence the pointer pVertices + nVer
    // below.
    auto* pVertices = const_cast<TRIVERTEX*>(pFill->Ver);
    GradientFill(hdc, pVertices, pFill->nVer, pVertices + pFill->nVer, pFill->nTri, pFill->ulMode);
    return 1;
}
