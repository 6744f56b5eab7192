#pragma once

/// The bits an object reports to the graphic engine with Update; the engine ORs them per object
/// until its next update pass.
using DirtyType = unsigned int;

/// The spelling marks of a text view are to be drawn again.
inline constexpr DirtyType DIRTY_SPELLING = 1;
/// The object's appearance changed: its region is drawn again.
inline constexpr DirtyType DIRTY_APPEARANCE = 2;
/// The object follows another object's geometry (selection frame, object dot, attached
/// objects): the engine calls its LateUpdate before the regions are recomputed.
inline constexpr DirtyType DIRTY_LATE_UPDATE = 4;
/// A whole node and its parts are evaluated again.
inline constexpr DirtyType DIRTY_WHOLE_NODE = 8;
/// A node's size or centre changed: the map document lays it out again.
inline constexpr DirtyType DIRTY_NODE_GEOMETRY = 0x1110;
