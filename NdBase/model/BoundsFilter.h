#pragma once

/// The filter of GetFilteredBoundingRect: the parts of a node and its branch left out of the
/// bounds, and the few bits that take more in.
using BoundsFilter = unsigned long;

inline constexpr BoundsFilter BOUNDS_NO_OBJECT_DOTS = 0x1;
inline constexpr BoundsFilter BOUNDS_NO_TEXT_NOTES = 0x2;
inline constexpr BoundsFilter BOUNDS_NO_RELATIONS = 0x4;
inline constexpr BoundsFilter BOUNDS_NO_NOTES = 0x8;
inline constexpr BoundsFilter BOUNDS_NO_FLOATING_IMAGES = 0x10;
/// The document node's own tree even when the engine draws another node.
inline constexpr BoundsFilter BOUNDS_WHOLE_MAP = 0x20;
inline constexpr BoundsFilter BOUNDS_NO_SUBNODES = 0x40;
/// The control points of the visible branch relations.
inline constexpr BoundsFilter BOUNDS_RELATION_HANDLES = 0x100;
/// Hidden branch relations too, together with BOUNDS_WHOLE_MAP.
inline constexpr BoundsFilter BOUNDS_HIDDEN_RELATIONS = 0x200;
inline constexpr BoundsFilter BOUNDS_NO_COLLAPSE_MARKER = 0x1000;
inline constexpr BoundsFilter BOUNDS_NO_INFO_VIEW = 0x2000;
/// Set by the styles when they outline a boundary; nothing in the model reads it.
inline constexpr BoundsFilter BOUNDS_FOR_BOUNDARY = 0x4000;
/// What a boundary surrounds: the branch without its relations, notes and floating pictures.
inline constexpr BoundsFilter BOUNDS_BOUNDARY_OUTLINE =
    BOUNDS_FOR_BOUNDARY | BOUNDS_NO_FLOATING_IMAGES | BOUNDS_NO_NOTES | BOUNDS_NO_RELATIONS;
