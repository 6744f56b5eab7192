#pragma once

#include <gdiplus.h>

#include <memory>

/// A shape's outline, kept while its box stays. Every pass draws every node, and building an
/// outline of arcs costs about as much as filling it; a kept path also keeps the form the
/// drawing layer converted it to. A copy starts without one.
class CKeptOutline
{
public:
    CKeptOutline() = default;
    CKeptOutline(const CKeptOutline&) {}
    CKeptOutline& operator=(const CKeptOutline&)
    {
        m_pPath.reset();
        return *this;
    }

    /// The outline for the box (left, top, width, height); build(path) makes it into a new
    /// path when the box changed.
    template <class Build>
    const Gdiplus::GraphicsPath& For(int nLeft, int nTop, int nWidth, int nHeight, Build build)
    {
        if (!m_pPath || nLeft != m_nLeft || nTop != m_nTop || nWidth != m_nWidth
            || nHeight != m_nHeight) {
            m_pPath = std::make_unique<Gdiplus::GraphicsPath>();
            build(*m_pPath);
            m_nLeft = nLeft;
            m_nTop = nTop;
            m_nWidth = nWidth;
            m_nHeight = nHeight;
        }
        return *m_pPath;
    }

private:
    std::unique_ptr<Gdiplus::GraphicsPath> m_pPath;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
