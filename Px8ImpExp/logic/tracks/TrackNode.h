#pragma once

#include <Px8ImpExp/JList.h>

#include <px8impexp_export.h>

/// A key of a track: the value reached `duration` ms after the previous key. A non-zero
/// smooth makes the curve pass through the key without a corner.
class PX8IMPEXP_EXPORT CTrackNode : public pravex::JListElement<CTrackNode>
{
public:
    CTrackNode() = default;
    CTrackNode(double duration, double value, int smooth)
        : m_duration(duration)
        , m_value(value)
        , m_smooth(smooth)
    {}
    CTrackNode(const CTrackNode& other)
        : pravex::JListElement<CTrackNode>()
        , m_duration(other.m_duration)
        , m_value(other.m_value)
        , m_smooth(other.m_smooth)
        , m_start(other.m_start)
    {}
    CTrackNode& operator=(const CTrackNode&) = delete;

    /// The list owns its nodes.
    int DeleteHook(pravex::JList<CTrackNode>*) override
    {
        delete this;
        return 1;
    }
    virtual CTrackNode* Clone() const { return new CTrackNode(*this); }

    double m_duration = 0;
    double m_value = 0;
    int m_smooth = 0;
    /// Time from the start of the track, kept by the track.
    double m_start = 0;
};

using CTrackNodeList = pravex::JList<CTrackNode>;
