#pragma once

#include <windows.h>

#include <QPainter>
#include <QRectF>

#include <vector>

namespace Gdiplus {

/// The drawing records of an enhanced metafile's EMF+ comments, played with a painter: what
/// a metafile recorded by GDI+ draws, antialiased and with transparency, which GDI's player
/// skips. Objects (solid and linear-gradient brushes, pens, paths), rectangles, ellipses,
/// polygons, lines, curves and paths, the world and page transforms, save and restore, and
/// rectangle clips; other records are passed over.
class EmfPlusPlayer
{
public:
    /// The EMF+ records of a checked enhanced metafile, in order, or nothing when its first
    /// EMF+ record is not the EMF+ header.
    static std::vector<BYTE> Extract(const BYTE* emf, size_t size);
    /// Plays the records in the painter's coordinates: one record unit is one pixel of the
    /// metafile at the header's resolution. The painter's state is kept.
    static void Play(QPainter& painter, const std::vector<BYTE>& records);
};

} // namespace Gdiplus
