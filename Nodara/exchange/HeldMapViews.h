#pragma once

#include <windows.h>

#include <vector>

class CMindMapDoc;

/// The views of a map kept from drawing while an import fills it: they show the page as it was
/// when held, and the whole map once released. A view painted between two steps of an import
/// would show half a map, laid out again at every step.
class CHeldMapViews
{
public:
    CHeldMapViews() = default;
    /// Releases what is still held.
    ~CHeldMapViews();
    CHeldMapViews(const CHeldMapViews&) = delete;
    CHeldMapViews& operator=(const CHeldMapViews&) = delete;

    /// Draws the map's views once more as they are, then holds them.
    void Hold(CMindMapDoc& document);
    /// Lets the views that are still there draw again, the whole of each invalidated.
    void Release();

private:
    std::vector<HWND> m_views;
};
