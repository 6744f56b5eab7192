#pragma once

#include <windows.h>

/// The bricks a text object splits into, allocated by the caller: the count, then that many
/// rectangles relative to the object's top-left corner.
struct SplitTextBricks
{
    LONG count;
    RECT bricks[1];
};

/// 0 lines, 1 words, 2 characters.
using BrickType = int;
inline constexpr BrickType BrickLines = 0;
inline constexpr BrickType BrickWords = 1;
inline constexpr BrickType BrickCharacters = 2;

/// A text object that the brick animation can split into lines, words or characters.
class CPx8SplitText
{
public:
    /// 0: the object cannot be split now.
    virtual int BrickCount(BrickType kind) = 0;
    /// The caller sets the count to what BrickCount answered.
    virtual void SplitText(SplitTextBricks* pBricks, BrickType kind) = 0;

protected:
    ~CPx8SplitText() = default;
};
