#pragma once

#include <afx.h>

/// DrawInfo::nRenderMode: what the drawing is for. Views test either the whole value or its bits:
/// the low bit is set wherever texts and pictures are drawn, both bits of RENDER_PRINT only when
/// printing.
inline constexpr int RENDER_SCREEN = 1;    ///< the screen and image export
inline constexpr int RENDER_OUTLINE = 2;   ///< boxes in place of pictures, no decoration
inline constexpr int RENDER_PRINT = 0x101; ///< printing and pictures put on the clipboard

/// DrawInfo::nFlags and the draw-object holder's flags: parts left out of a drawing, and how the
/// rest is drawn.
inline constexpr DWORD DRAW_NO_OBJECT_DOTS = 0x01;
inline constexpr DWORD DRAW_NO_TEXT_NOTES = 0x02;
inline constexpr DWORD DRAW_NO_RELATIONS = 0x04;
inline constexpr DWORD DRAW_NO_NOTES = 0x08;
inline constexpr DWORD DRAW_NO_FLOATING_IMAGES = 0x10;
/// The whole map even when a draw node is set, hidden branch relations included when printing.
inline constexpr DWORD DRAW_WHOLE_MAP = 0x20;
inline constexpr DWORD DRAW_NO_SPELLING_MARKS = 0x80;
/// Pictures loaded again from their files at full resolution, as printing does.
inline constexpr DWORD DRAW_FULL_QUALITY_PICTURES = 0x400;
/// Shapes filled plain, without gradients and shading.
inline constexpr DWORD DRAW_NO_GRADIENTS = 0x800;
