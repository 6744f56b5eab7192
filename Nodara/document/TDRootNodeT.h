#pragma once

#include <NdBase/GDIRect.h>

#include <gdiplus.h>

/// The main node of a top-down map over the shape S: branches leave at the middle of the
/// bottom and of the top edge, and the info box sits beside the node, not below it.
template <class S> class CTDRootNodeT : public S
{
public:
    CTDRootNodeT() = default;
    ~CTDRootNodeT() override = default;

    void UpdateConnectionPoints() override
    {
        const Gdiplus::Point centre = this->m_boundingRect.GetCenter();
        const Gdiplus::Rect rect = this->m_boundingRect.GetRect();
        const unsigned int nHalf = static_cast<unsigned int>(rect.Height) / 2;
        this->m_connectionPoints.clear();
        this->m_connectionPoints.emplace_back(centre.X, centre.Y + static_cast<int>(nHalf));
        this->m_connectionPoints.emplace_back(centre.X, centre.Y - static_cast<int>(nHalf));
    }

    Gdiplus::Point GetInfoViewPos() override
    {
        const Gdiplus::Rect rect = this->GetBoundingRect().GetRect();
        return Gdiplus::Point(rect.X + rect.Width + 2, rect.Y + 2);
    }
};
