/*
 * Builds the record stream of an enhanced metafile in memory while GDI calls draw on a DC. A call
 * opens a RecordScope; if it is the outermost, it gets the recorder, runs Sync to write the state
 * that differs from what the records so far set up, then adds its own record through one of the
 * Add functions. Scope depth separates drawing that a record covers from drawing that NoteDrawing
 * must mark as lossy. Recorders live in a map keyed by DC, guarded by a mutex, from StartRecorder
 * until StopRecorder hands one over with its finished bytes.
 */
#include "EmfRecorder.h"

#include "platform/Text.h"

#include <QString>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::internal {
namespace {

// Handle-table slots: two each for pen, brush and font, so that a new object never replaces the
// selected one; the last for the brush of a region record.
constexpr uint32_t kRegionBrushSlot = 7;

// Guards the recorder map. Like the map, it is a function-local static, so it is constructed on
// first use and does not depend on static initialisation order.
std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<const DC*, std::unique_ptr<EmfRecorder>>& Recorders()
{
    static std::map<const DC*, std::unique_ptr<EmfRecorder>> recorders;
    return recorders;
}
// Number of entries in the map, changed while the mutex is held. Lookups read it without the lock,
// so a GDI call costs one atomic load when nothing records.
std::atomic<int> g_recording{0};

// Appends v low byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

uint32_t Word(int v)
{
    return static_cast<uint32_t>(v);
}

// The bit pattern of v as a 32-bit float, the form in which transforms are stored: 1.0 gives
// 0x3F800000. A plain cast to an integer would give 1.
uint32_t FloatWord(double v)
{
    const float f = static_cast<float>(v);
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

bool Same(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}
bool Same(SIZE a, SIZE b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

void PadTo4(std::vector<BYTE>& bytes)
{
    while (bytes.size() % 4)
        bytes.push_back(0);
}

/// RGNDATA of a region: its header, then its rectangles (right and bottom outside).
std::vector<BYTE> RegionData(const QRegion& region)
{
    std::vector<BYTE> out;
    const QRect bound = region.boundingRect();
    // The header is 32 bytes: four words here, then the four of the bounding rectangle. One
    // rectangle therefore makes 32 + 16 = 48 bytes, and an empty region gives the header alone
    // with zero bounds.
    Put(out, 32);
    Put(out, RDH_RECTANGLES);
    Put(out, static_cast<uint32_t>(region.rectCount()));
    Put(out, static_cast<uint32_t>(region.rectCount() * 16));
    // QRect's right and bottom are the last pixels inside, hence the + 1: a 10 by 10 rectangle at
    // the origin is written as 0, 0, 10, 10.
    for (int v : {bound.left(), bound.top(), bound.right() + 1, bound.bottom() + 1})
        Put(out, Word(v));
    for (const QRect& r : region)
        for (int v : {r.left(), r.top(), r.right() + 1, r.bottom() + 1})
            Put(out, Word(v));
    return out;
}

// A key for comparing brushes by value. The DC colour is resolved into it, so changing that colour
// while a DC brush is selected counts as a new brush. The pattern image is not in the key;
// SelectBrush marks the recording lossy for such a style.
std::vector<BYTE> DescribeBrush(const Brush& brush, COLORREF dcColor)
{
    std::vector<BYTE> d;
    Put(d, brush.m_style);
    Put(d, brush.m_dcBrush ? dcColor : brush.m_color);
    Put(d, Word(brush.m_hatch));
    return d;
}

} // namespace

EmfRecorder::EmfRecorder(SIZE area)
    : m_area(area)
{}

// The bounds field that the drawing records start with. It names the whole area instead of the
// extent of each drawing, with inclusive edges: an area of 100 by 50 gives 0, 0, 99, 49.
std::vector<uint32_t> EmfRecorder::Bounds() const
{
    return {0, 0, Word(m_area.cx - 1), Word(m_area.cy - 1)};
}

// Every record goes through here, which keeps the size field and m_count right. The size covers
// the 8 bytes of type and size, the words, and the tail rounded up to a multiple of 4: two words
// and a 5-byte tail give 8 + 8 + 8 = 24. The next record starts at that distance, so the zero
// padding has to be part of it.
void EmfRecorder::Add(uint32_t type, const std::vector<uint32_t>& words,
                      const std::vector<BYTE>& tail)
{
    const size_t padded = (tail.size() + 3) / 4 * 4;
    Put(m_body, type);
    Put(m_body, static_cast<uint32_t>(8 + words.size() * 4 + padded));
    for (uint32_t w : words)
        Put(m_body, w);
    m_body.insert(m_body.end(), tail.begin(), tail.end());
    m_body.resize(m_body.size() + (padded - tail.size()), 0);
    ++m_count;
}

void EmfRecorder::AddPoints(uint32_t type, const POINT* points, DWORD count,
                            const std::vector<BYTE>& tail)
{
    std::vector<uint32_t> words = Bounds();
    words.push_back(count);
    for (DWORD i = 0; i < count; ++i) {
        words.push_back(Word(points[i].x));
        words.push_back(Word(points[i].y));
    }
    Add(type, words, tail);
}

// Writes the polygon count, the total point count, each polygon's count, then the points of all
// polygons in one run. Counts of 3 and 4 give 2, 7, 3, 4 and seven points. The points array must
// hold as many entries as the counts add up to.
void EmfRecorder::AddPolyPoints(uint32_t type, const POINT* points, const DWORD* counts,
                                DWORD polys)
{
    std::vector<uint32_t> words = Bounds();
    uint64_t total = 0;
    for (DWORD i = 0; i < polys; ++i)
        total += counts[i];
    words.push_back(polys);
    words.push_back(static_cast<uint32_t>(total));
    words.insert(words.end(), counts, counts + polys);
    for (uint64_t i = 0; i < total; ++i) {
        words.push_back(Word(points[i].x));
        words.push_back(Word(points[i].y));
    }
    Add(type, words);
}

void EmfRecorder::AddText(int x, int y, UINT options, const RECT* rect, const std::u16string& text,
                          const std::vector<INT>& dx)
{
    const auto n = static_cast<uint32_t>(text.size());
    // Bytes of the string after padding, which is where the spacing array begins relative to the
    // string. Three characters take 6 bytes, padded to 8, so the array lies at 76 + 8 = 84. This
    // must agree with PadTo4 below.
    const uint32_t stringBytes = (n * 2 + 3) / 4 * 4;
    std::vector<uint32_t> words = Bounds();
    // Without a rectangle an empty one is written, its right and bottom lying before its left and
    // top.
    const RECT rc = rect ? *rect : RECT{0, 0, -1, -1};
    // These 13 words follow 8 bytes of type and size and 16 of bounds, so the string starts at 24
    // + 52 = 76, counted from the start of the record. Adding or removing a word changes both
    // offsets. n counts UTF-16 units, so a surrogate pair counts as two; an offset of 0 says there
    // is no spacing array.
    for (uint32_t w : {uint32_t(GM_COMPATIBLE), 0u, 0u, Word(x), Word(y), n, 76u,
                       static_cast<uint32_t>(options), Word(rc.left), Word(rc.top), Word(rc.right),
                       Word(rc.bottom), dx.empty() ? 0u : 76u + stringBytes})
        words.push_back(w);
    std::vector<BYTE> tail;
    for (char16_t c : text) {
        tail.push_back(static_cast<BYTE>(c));
        tail.push_back(static_cast<BYTE>(c >> 8));
    }
    PadTo4(tail);
    for (INT d : dx)
        Put(tail, Word(d));
    Add(EMR_EXTTEXTOUTW, words, tail);
}

void EmfRecorder::AddRegion(uint32_t type, const QRegion& region, const Brush* brush, int w, int h)
{
    const std::vector<BYTE> data = RegionData(region);
    std::vector<uint32_t> words = Bounds();
    words.push_back(static_cast<uint32_t>(data.size()));
    if (brush) {
        // Writes the brush's creation record ahead of the region record, which refers to it by
        // slot. For this slot nothing is selected, so the brush current on the played DC stays in
        // place.
        SelectBrush(*brush, brush->m_color, kRegionBrushSlot);
        words.push_back(kRegionBrushSlot);
    }
    // The frame's width and height belong between the brush slot and the region data, and in this
    // record type alone.
    if (type == EMR_FRAMERGN) {
        words.push_back(Word(w));
        words.push_back(Word(h));
    }
    Add(type, words, data);
}

void EmfRecorder::AddDib(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc,
                         int cxSrc, int cySrc, const std::vector<BYTE>& bmi, const BYTE* bits,
                         size_t bitsSize, UINT usage, DWORD rop)
{
    std::vector<BYTE> tail = bmi;
    PadTo4(tail);
    // The fixed part is 24 bytes plus the 14 words below, 80 in all; the DIB header follows, then
    // the bits. A 40-byte header puts the bits at 120, a 42-byte one at 124 because of the
    // padding. The header's size field still gives the unpadded length.
    const auto offBits = static_cast<uint32_t>(80 + tail.size());
    tail.insert(tail.end(), bits, bits + bitsSize);
    std::vector<uint32_t> words = Bounds();
    for (uint32_t w :
         {Word(xDest), Word(yDest), Word(xSrc), Word(ySrc), Word(cxSrc), Word(cySrc), 80u,
          static_cast<uint32_t>(bmi.size()), offBits, static_cast<uint32_t>(bitsSize),
          static_cast<uint32_t>(usage), static_cast<uint32_t>(rop), Word(cxDest), Word(cyDest)})
        words.push_back(w);
    Add(EMR_STRETCHDIBITS, words, tail);
}

void EmfRecorder::AddPatBlt(int x, int y, int cx, int cy, DWORD rop)
{
    // The three groups after the rop are the source origin, an identity source transform, and the
    // source's colour, usage, offsets and sizes. Those last zeros tell a player that no bitmap
    // follows.
    std::vector<uint32_t> words = Bounds();
    for (uint32_t w : {Word(x), Word(y), Word(cx), Word(cy), static_cast<uint32_t>(rop), 0u, 0u,
                       FloatWord(1), 0u, 0u, FloatWord(1), 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        words.push_back(w);
    Add(EMR_BITBLT, words);
}

void EmfRecorder::AddStretchBlt(int x, int y, int cx, int cy, const QImage& source, DWORD rop)
{
    // With four bytes per pixel each row is a multiple of 4 long, so w * h * 4 is the exact size
    // and rows need no padding. The whole image serves as the source rectangle.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const auto bitsSize = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4;
    std::vector<uint32_t> words = Bounds();
    // 24 bytes and these 21 words make 108, the offset of the 40-byte bitmap header; the pixels
    // follow at 148. The last two words are the source extent, which EMR_BITBLT does not have.
    for (uint32_t v :
         {Word(x),      Word(y), Word(cx),     Word(cy), static_cast<uint32_t>(rop),
          0u,           0u,      FloatWord(1), 0u,       0u,
          FloatWord(1), 0u,      0u,           0u,       static_cast<uint32_t>(DIB_RGB_COLORS),
          108u,         40u,     148u,         bitsSize, Word(w),
          Word(h)})
        words.push_back(v);
    std::vector<BYTE> tail;
    // The fourth word packs two 16-bit fields, one plane in the low half and 32 bits per pixel in
    // the high half. The positive height declares bottom-up rows, so the loop below has to start
    // with the last one.
    for (uint32_t v : {40u, Word(w), Word(h), 1u | (32u << 16), uint32_t(BI_RGB), bitsSize, 3780u,
                       3780u, 0u, 0u})
        Put(tail, v);
    // Bottom-up rows, as a DIB keeps them.
    for (int row = h - 1; row >= 0; --row) {
        const auto* line = image.constScanLine(row);
        tail.insert(tail.end(), line, line + static_cast<size_t>(w) * 4);
    }
    Add(EMR_STRETCHBLT, words, tail);
}

// Creates the brush in slot and, except for the region slot, selects it and remembers its key.
// Leaving m_brush alone for the region slot matters: otherwise the next SyncObjects would compare
// against a brush that is not selected.
void EmfRecorder::SelectBrush(const Brush& brush, COLORREF dcColor, uint32_t slot)
{
    if (brush.m_style != BS_SOLID && brush.m_style != BS_NULL && brush.m_style != BS_HATCHED)
        Lose(); // patterns are not written yet: the picture keeps them
    const std::vector<BYTE> d = DescribeBrush(brush, dcColor);
    Add(EMR_CREATEBRUSHINDIRECT,
        {slot, brush.m_style, brush.m_dcBrush ? dcColor : brush.m_color, Word(brush.m_hatch)});
    if (slot != kRegionBrushSlot) {
        Add(EMR_SELECTOBJECT, {slot});
        m_brush = d;
    }
}

// Writes a pen, brush or font when its description differs from the last one selected. Comparing
// contents instead of pointers avoids records for an equal object and notices a new one that
// reuses an old address. The stored descriptions start empty, so the first object of each kind is
// written.
void EmfRecorder::SyncObjects(const DC& dc, const Brush* brushOverride)
{
    const DcState& s = dc.m_s;
    if (const Pen* pen = s.m_pen) {
        std::vector<BYTE> d;
        Put(d, pen->m_ext);
        Put(d, pen->m_style);
        Put(d, Word(pen->m_width));
        Put(d, pen->m_dcPen ? s.m_dcPenColor : pen->m_color);
        for (DWORD v : pen->m_userStyle)
            Put(d, v);
        if (d != m_pen) {
            // Moves to the slot the selected pen does not occupy. m_penSlot starts at 2, so
            // successive pens go to 1, 2, 1 and so on; brushes alternate between 3 and 4 and fonts
            // between 5 and 6 in the same way.
            m_penSlot = m_penSlot == 1 ? 2 : 1;
            const COLORREF color = pen->m_dcPen ? s.m_dcPenColor : pen->m_color;
            if (pen->m_ext) {
                // The four zeros are the offsets and sizes of a brush bitmap, which is absent. The
                // custom dash lengths come last, preceded by their number, which is 0 for a pen
                // without any.
                std::vector<uint32_t> words = {m_penSlot,
                                               0,
                                               0,
                                               0,
                                               0,
                                               pen->m_style,
                                               Word(pen->m_width),
                                               BS_SOLID,
                                               color,
                                               0,
                                               static_cast<uint32_t>(pen->m_userStyle.size())};
                words.insert(words.end(), pen->m_userStyle.begin(), pen->m_userStyle.end());
                Add(EMR_EXTCREATEPEN, words);
            } else {
                Add(EMR_CREATEPEN, {m_penSlot, pen->m_style, Word(pen->m_width), 0, color});
            }
            Add(EMR_SELECTOBJECT, {m_penSlot});
            m_pen = d;
        }
    }
    if (const Brush* brush = brushOverride ? brushOverride : s.m_brush) {
        if (DescribeBrush(*brush, s.m_dcBrushColor) != m_brush) {
            m_brushSlot = m_brushSlot == 3 ? 4 : 3;
            SelectBrush(*brush, s.m_dcBrushColor, m_brushSlot);
        }
    }
    if (const Font* font = s.m_font) {
        const auto* raw = reinterpret_cast<const BYTE*>(&font->m_lf);
        std::vector<BYTE> d(raw, raw + sizeof font->m_lf);
        if (d != m_font) {
            m_fontSlot = m_fontSlot == 5 ? 6 : 5;
            const LOGFONTA& lf = font->m_lf;
            std::vector<uint32_t> words = {m_fontSlot,
                                           Word(lf.lfHeight),
                                           Word(lf.lfWidth),
                                           Word(lf.lfEscapement),
                                           Word(lf.lfOrientation),
                                           Word(lf.lfWeight)};
            std::vector<BYTE> tail = {lf.lfItalic,  lf.lfUnderline,     lf.lfStrikeOut,
                                      lf.lfCharSet, lf.lfOutPrecision,  lf.lfClipPrecision,
                                      lf.lfQuality, lf.lfPitchAndFamily};
            // The ANSI name may fill its array without a terminator, hence strnlen. The record
            // holds a fixed field of LF_FACESIZE UTF-16 units, so the loop cuts the name at 31
            // units and fills the rest with zeros, leaving at least one terminator.
            const std::u16string face =
                Utf16FromAnsi(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
            for (size_t i = 0; i < LF_FACESIZE; ++i) {
                const char16_t c = i < face.size() && i < LF_FACESIZE - 1 ? face[i] : 0;
                tail.push_back(static_cast<BYTE>(c));
                tail.push_back(static_cast<BYTE>(c >> 8));
            }
            Add(EMR_EXTCREATEFONTINDIRECTW, words, tail);
            Add(EMR_SELECTOBJECT, {m_fontSlot});
            m_font = d;
        }
    }
}

// Must run before the call's own record is added, since a player applies records in order. State
// is compared with m_played; the first run writes nearly everything, so the result does not rest
// on the player's defaults. An unchanged DC adds nothing on the second run.
void EmfRecorder::Sync(const DC& dc, const Brush* brush)
{
    const DcState& s = dc.m_s;
    // A metafile played into this one, or spacing the records do not carry.
    if (!s.m_outer.isIdentity() || s.m_textExtra || s.m_breakExtra)
        Lose();
    const bool first = !m_synced;
    m_synced = true;
    DcState& p = m_played;
    // The mapping is written as a whole when any part changes. The mode comes first because
    // setting it can reset the extents, and the window extent precedes the viewport extent because
    // an isotropic mode adjusts the viewport to fit the window.
    if (first || s.m_mapMode != p.m_mapMode || !Same(s.m_windowExt, p.m_windowExt)
        || !Same(s.m_viewportExt, p.m_viewportExt) || !Same(s.m_windowOrg, p.m_windowOrg)
        || !Same(s.m_viewportOrg, p.m_viewportOrg)) {
        Add(EMR_SETMAPMODE, {Word(s.m_mapMode)});
        Add(EMR_SETWINDOWEXTEX, {Word(s.m_windowExt.cx), Word(s.m_windowExt.cy)});
        Add(EMR_SETVIEWPORTEXTEX, {Word(s.m_viewportExt.cx), Word(s.m_viewportExt.cy)});
        Add(EMR_SETWINDOWORGEX, {Word(s.m_windowOrg.x), Word(s.m_windowOrg.y)});
        Add(EMR_SETVIEWPORTORGEX, {Word(s.m_viewportOrg.x), Word(s.m_viewportOrg.y)});
    }
    // On the first run the transform is written just when it is not the identity, which is what a
    // played DC starts with.
    if ((first && !s.m_world.isIdentity()) || (!first && s.m_world != p.m_world)) {
        const QTransform& w = s.m_world;
        Add(EMR_SETWORLDTRANSFORM, {FloatWord(w.m11()), FloatWord(w.m12()), FloatWord(w.m21()),
                                    FloatWord(w.m22()), FloatWord(w.dx()), FloatWord(w.dy())});
    }
    auto value = [&](uint32_t type, auto now, auto was) {
        if (first || now != was)
            Add(type, {static_cast<uint32_t>(now)});
    };
    value(EMR_SETTEXTCOLOR, s.m_textColor, p.m_textColor);
    value(EMR_SETBKCOLOR, s.m_bkColor, p.m_bkColor);
    value(EMR_SETBKMODE, s.m_bkMode, p.m_bkMode);
    value(EMR_SETROP2, s.m_rop2, p.m_rop2);
    value(EMR_SETTEXTALIGN, s.m_textAlign, p.m_textAlign);
    value(EMR_SETPOLYFILLMODE, s.m_fillMode, p.m_fillMode);
    value(EMR_SETSTRETCHBLTMODE, s.m_stretchMode, p.m_stretchMode);
    value(EMR_SETARCDIRECTION, s.m_arcDirection, p.m_arcDirection);
    if (first || !Same(s.m_brushOrg, p.m_brushOrg))
        Add(EMR_SETBRUSHORGEX, {Word(s.m_brushOrg.x), Word(s.m_brushOrg.y)});
    // The position is in logical units, so this record has to come after the mapping and the world
    // transform.
    if (first || !Same(s.m_pos, p.m_pos))
        Add(EMR_MOVETOEX, {Word(s.m_pos.x), Word(s.m_pos.y)});
    // No clip and an empty clip differ: no clip writes a data size of 0, which with RGN_COPY
    // removes the clipping, while an empty region writes a 32-byte header with no rectangles and
    // clips everything away.
    if (first ? s.m_clip.has_value() : s.m_clip != p.m_clip) {
        if (s.m_clip) {
            const std::vector<BYTE> data = RegionData(*s.m_clip);
            Add(EMR_EXTSELECTCLIPRGN, {static_cast<uint32_t>(data.size()), RGN_COPY}, data);
        } else {
            Add(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY});
        }
    }
    SyncObjects(dc, brush);

    // Copies the fields compared above and no others. The pen, brush and font pointers stay out of
    // m_played, as those objects may be deleted later; their descriptions stand for them. A state
    // newly added to Sync needs a line here too, or its record is repeated on each run.
    p.m_mapMode = s.m_mapMode;
    p.m_windowExt = s.m_windowExt;
    p.m_viewportExt = s.m_viewportExt;
    p.m_windowOrg = s.m_windowOrg;
    p.m_viewportOrg = s.m_viewportOrg;
    p.m_world = s.m_world;
    p.m_textColor = s.m_textColor;
    p.m_bkColor = s.m_bkColor;
    p.m_bkMode = s.m_bkMode;
    p.m_rop2 = s.m_rop2;
    p.m_textAlign = s.m_textAlign;
    p.m_fillMode = s.m_fillMode;
    p.m_stretchMode = s.m_stretchMode;
    p.m_arcDirection = s.m_arcDirection;
    p.m_brushOrg = s.m_brushOrg;
    p.m_pos = s.m_pos;
    p.m_clip = s.m_clip;
}

// Keeps a call such as LineTo from causing a needless EMR_MOVETOEX in the next Sync. It relies on
// the call having written its record: a move without one would go unnoticed, because both
// positions then look equal.
void EmfRecorder::AfterCall(const DC& dc)
{
    // The played DC's call moves its current position as the recorded one did.
    m_played.m_pos = dc.m_s.m_pos;
}

// The lock covers the lookup, not the use of the result. The map owns the recorder, so the pointer
// holds until StartRecorder replaces it or the owner that StopRecorder returns lets it go.
EmfRecorder* RecorderOf(const DC* dc)
{
    if (!dc || g_recording.load(std::memory_order_relaxed) == 0)
        return nullptr;
    std::lock_guard lock(Mutex());
    const auto it = Recorders().find(dc);
    return it == Recorders().end() ? nullptr : it->second.get();
}

EmfRecorder* RecorderOf(HDC hdc)
{
    if (!hdc || g_recording.load(std::memory_order_relaxed) == 0)
        return nullptr;
    return RecorderOf(Handle<DC>(hdc));
}

// A depth of 0 means that no RecordScope is open on this DC, so no record accounts for the pixels
// being changed.
void NoteDrawing(const DC& dc)
{
    EmfRecorder* r = RecorderOf(&dc);
    if (r && r->m_depth == 0)
        r->Lose();
}

void StartRecorder(HDC hdc, SIZE area)
{
    const DC* dc = Handle<DC>(hdc);
    if (!dc)
        return;
    std::lock_guard lock(Mutex());
    // Starting again on a DC that already records discards its earlier records; the counter then
    // stays as it is, since the number of entries does not change.
    auto& slot = Recorders()[dc];
    if (!slot)
        ++g_recording;
    slot = std::make_unique<EmfRecorder>(area);
}

// hdc must still resolve to its DC, because the map is keyed by the DC's address. The entry and
// the counter go together under the lock, and the caller becomes the owner of the recorder.
std::unique_ptr<EmfRecorder> StopRecorder(HDC hdc)
{
    if (!hdc || g_recording.load() == 0)
        return nullptr;
    const DC* dc = Handle<DC>(hdc);
    std::lock_guard lock(Mutex());
    const auto it = Recorders().find(dc);
    if (it == Recorders().end())
        return nullptr;
    std::unique_ptr<EmfRecorder> recorder = std::move(it->second);
    Recorders().erase(it);
    --g_recording;
    return recorder;
}

// The depth is raised even for nested calls: the first scope takes it from 0 to 1 and is the outer
// one, a scope inside it goes from 1 to 2 and is not. With no recorder the scope does nothing.
RecordScope::RecordScope(const DC* dc)
    : m_dc(dc)
    , m_recorder(RecorderOf(dc))
{
    if (m_recorder)
        m_outer = m_recorder->m_depth++ == 0;
}

// Undoes the constructor's increment, so scopes must close in reverse order. The DC and the
// recorder both have to outlive the scope, as they are used here.
RecordScope::~RecordScope()
{
    if (!m_recorder)
        return;
    --m_recorder->m_depth;
    if (m_outer)
        m_recorder->AfterCall(*m_dc);
}

} // namespace platform::internal
