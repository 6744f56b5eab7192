#pragma once

#include "Timing.h"
#include "TrackNode.h"

#include <px8impexp_export.h>
#include <windows.h>

/// How a quantity changes over time, as a few keys; BuildTiming flattens the smoothed curve
/// into a timing that GetValue reads.
class PX8IMPEXP_EXPORT CTrack
{
public:
    CTrack() = default;
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;
    virtual ~CTrack() = default;

    /// Replaces the keys by velocity preset 1 to 11 (1000 ms from 0 to 1); other types leave
    /// the track empty.
    virtual void CreateVelocityCurve(int type);
    virtual void BuildTiming();
    virtual double GetValue(double time) { return m_timing.GetValue(time); }
    virtual COLORREF GetColorValue(double time) { return m_timing.GetColorValue(time); }
    /// Stretches the keys to the new total (0 is taken as 1 ms). A track whose keys add up
    /// to no time keeps its durations: there is nothing to stretch.
    virtual void SetTotalTime(DWORD time);
    /// The track takes ownership.
    virtual void AddNode(CTrackNode* pNode);
    /// Leaves the timing as built.
    virtual void Clear();
    virtual CTrackNodeList& GetNodeList() { return m_nodes; }

    double GetTotalTime() const { return m_totalTime; }
    CTiming& GetTiming() { return m_timing; }
    int GetNodeCount() const;

protected:
    /// The timing nodes of samples after the first, in the plane where the total time is
    /// 1000 wide and values are scaled by 1000.
    void AddSampledNodes(const double x[4], const double y[4], int steps);

    CTrackNodeList m_nodes;
    double m_totalTime = 0;
    CTiming m_timing;
};
