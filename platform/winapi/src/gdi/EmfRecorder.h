#pragma once

// The records a metafile DC writes for the GDI calls drawn into it.

#include "Gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Records beyond those the public header names.
#ifndef EMR_POLYDRAW
#define EMR_SETPALETTEENTRIES 50
#define EMR_RESIZEPALETTE 51
#define EMR_REALIZEPALETTE 52
#define EMR_EXTFLOODFILL 53
#define EMR_POLYDRAW 56
#define EMR_FILLRGN 71
#define EMR_FRAMERGN 72
#define EMR_INVERTRGN 73
#define EMR_PAINTRGN 74
#define EMR_MASKBLT 78
#define EMR_PLGBLT 79
#define EMR_SETDIBITSTODEVICE 80
#define EMR_POLYDRAW16 92
#define EMR_CREATEMONOBRUSH 93
#define EMR_CREATEDIBPATTERNBRUSHPT 94
#endif

namespace platform::internal {

/// Collects the records of one metafile DC. Each recorded call first brings the played DC's
/// state (mapping, colours, modes, clip, current position, pen, brush and font) up to the
/// recording DC's, then adds its own record. A drawing that no call recorded makes the recording
/// lossy: the metafile then holds what was drawn as one picture instead.
class EmfRecorder
{
public:
    explicit EmfRecorder(SIZE area);

    /// State records for what dc's next drawing needs; brush stands for the DC's brush
    /// (FillRect's own brush).
    void Sync(const DC& dc, const Brush* brush = nullptr);
    void Add(uint32_t type, const std::vector<uint32_t>& words, const std::vector<BYTE>& tail = {});
    /// A record of points after the bounds: count, then the points (and the tail).
    void AddPoints(uint32_t type, const POINT* points, DWORD count,
                   const std::vector<BYTE>& tail = {});
    void AddPolyPoints(uint32_t type, const POINT* points, const DWORD* counts, DWORD polys);
    void AddText(int x, int y, UINT options, const RECT* rect, const std::u16string& text,
                 const std::vector<INT>& dx);
    /// A region record: the brush (when given) goes to a slot of its own.
    void AddRegion(uint32_t type, const QRegion& region, const Brush* brush, int w = 0, int h = 0);
    /// EMR_STRETCHDIBITS of a packed DIB header and its bits.
    void AddDib(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc,
                int cySrc, const std::vector<BYTE>& bmi, const BYTE* bits, size_t bitsSize,
                UINT usage, DWORD rop);
    /// EMR_BITBLT without a source: the rop works on the brush and the destination.
    void AddPatBlt(int x, int y, int cx, int cy, DWORD rop);
    /// EMR_STRETCHBLT with the source pixels as a 32-bit DIB.
    void AddStretchBlt(int x, int y, int cx, int cy, const QImage& source, DWORD rop);

    /// After the outermost recorded call: what it changed on both DCs alike.
    void AfterCall(const DC& dc);

    void Lose() { m_lossy = true; }
    bool Lossy() const { return m_lossy; }
    const std::vector<BYTE>& Body() const { return m_body; }
    uint32_t Count() const { return m_count; }
    static constexpr uint32_t kHandles = 8;

    int m_depth = 0; // > 0 inside a call that records: its drawing is in its record

private:
    void SyncObjects(const DC& dc, const Brush* brush);
    void SelectBrush(const Brush& brush, COLORREF dcColor, uint32_t slot);
    std::vector<uint32_t> Bounds() const;

    std::vector<BYTE> m_body;
    uint32_t m_count = 0;
    bool m_lossy = false;
    SIZE m_area;
    bool m_synced = false;
    DcState m_played;                         // the state the records so far leave on the played DC
    std::vector<BYTE> m_pen, m_brush, m_font; // descriptions of the selected objects
    uint32_t m_penSlot = 2, m_brushSlot = 4, m_fontSlot = 6;
};

/// A metafile DC's recorder, or null; cheap while no metafile records.
EmfRecorder* RecorderOf(const DC* dc);
EmfRecorder* RecorderOf(HDC hdc);
/// Every drawing on a DC's pixels tells its recorder, which knows whether a call recorded it.
void NoteDrawing(const DC& dc);
void StartRecorder(HDC hdc, SIZE area);
/// The recorder, no longer attached to hdc; null when hdc had none.
std::unique_ptr<EmfRecorder> StopRecorder(HDC hdc);

/// Marks a GDI call: the outermost call on a recording DC records, calls it makes do not.
class RecordScope
{
public:
    explicit RecordScope(const DC* dc);
    ~RecordScope();
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

    /// The recorder when this call is the one to record.
    EmfRecorder* Outer() const { return m_outer ? m_recorder : nullptr; }

private:
    const DC* m_dc;
    EmfRecorder* m_recorder;
    bool m_outer = false;
};

} // namespace platform::internal
