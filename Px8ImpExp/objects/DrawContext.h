#pragma once

/// What a drawing is for: the view's passes, an object's own content surface, an animation.
enum DRAWCONTEXT : int {
    DRAW_BACKBUFFER = 1,
    DRAW_ANIMATIONBUFFER = 2,
    DRAW_PLUGSURFACE = 3,
    DRAW_ANIMATE = 4,
    DRAW_OVERANIMATIONS = 5,
};
