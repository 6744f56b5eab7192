#pragma once

/// The sides of the map's root on which a node lies, or where one is inserted beside another: a
/// horizontal and a vertical bit, 0 for none.
using Location = int;

inline constexpr Location SIDE_LEFT = 1;
inline constexpr Location SIDE_RIGHT = 2;
inline constexpr Location SIDE_TOP = 4;
inline constexpr Location SIDE_BOTTOM = 8;
/// The horizontal bits, for telling left from right.
inline constexpr Location SIDE_LEFT_OR_RIGHT = SIDE_LEFT | SIDE_RIGHT;
/// Inserted before the target rather than after it.
inline constexpr Location SIDE_BEFORE = 0x100;
