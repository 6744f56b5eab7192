#pragma once

#include <NdBase/GDIRect.h>

#include <gdiplus.h>

/// The main node of a left-right map over the shape S: branches leave at the right and the
/// left edge, half a tab height below the centre line.
template <class S> class CLRRootNodeT : public S
{
public:
    CLRRootNodeT() = default;
    ~CLRRootNodeT() override = default;

    void UpdateConnectionPoints() override
    {
        const Gdiplus::Point centre = this->m_boundingRect.GetCenter();
        const Gdiplus::Rect rect = this->m_boundingRect.GetRect();
        const int nHalf = static_cast<int>(static_cast<unsigned int>(rect.Width) / 2);
        const int nDrop = this->m_nTabHeight / 2;
        this->m_connectionPoints.clear();
        this->m_connectionPoints.emplace_back(centre.X + nHalf, centre.Y + nDrop);
        this->m_connectionPoints.emplace_back(centre.X - nHalf, centre.Y + nDrop);
    }
};
