#include "Track.h"

#include "BezierSampler.h"

#include <cmath>

namespace {

struct VelocityKey
{
    double duration;
    double value;
    int smooth;
};

// Every preset spans 1000 ms and rises from 0 to 1.
const VelocityKey kVelocity1[] = {{0, 0.0, 0}, {1000, 1.0, 0}};
const VelocityKey kVelocity2[] = {{0, 0.0, 1}, {500, 0.125, 8}, {300, 0.512, 4}, {200, 1.0, 1}};
const VelocityKey kVelocity3[] = {{0, 0.0, 1}, {200, 0.488, 4}, {300, 0.875, 8}, {500, 1.0, 1}};
const VelocityKey kVelocity4[] = {{0, 0.0, 1}, {200, 0.04, 8}, {200, 0.2, 1}, {600, 1.0, 1}};
const VelocityKey kVelocity5[] = {{0, 0.0, 1}, {100, 0.3, 8}, {100, 0.4, 1}, {800, 1.0, 1}};
const VelocityKey kVelocity6[] = {{0, 0.0, 1}, {600, 0.3, 1}, {200, 0.512, 5}, {200, 1.0, 1}};
const VelocityKey kVelocity7[] = {{0, 0.0, 1}, {600, 0.8, 1}, {200, 0.96, 8}, {200, 1.0, 1}};
const VelocityKey kVelocity8[] = {{0, 0.0, 1},   {200, 0.04, 8}, {200, 0.2, 1},
                                  {400, 0.5, 1}, {100, 0.65, 8}, {100, 1.0, 1}};
const VelocityKey kVelocity9[] = {{0, 0.0, 1},   {200, 0.04, 8}, {200, 0.2, 1},
                                  {200, 0.8, 1}, {200, 0.96, 8}, {200, 1.0, 1}};
const VelocityKey kVelocity10[] = {{0, 0.0, 1},   {100, 0.3, 8},  {100, 0.4, 1},
                                   {400, 0.8, 1}, {200, 0.96, 8}, {200, 1.0, 1}};
const VelocityKey kVelocity11[] = {{0, 0.0, 1},   {100, 0.3, 8}, {100, 0.4, 1},
                                   {600, 0.6, 1}, {100, 0.7, 8}, {100, 1.0, 1}};

struct VelocityPreset
{
    const VelocityKey* keys;
    int count;
};

template <int N> VelocityPreset MakeVelocityPreset(const VelocityKey (&keys)[N])
{
    return {keys, N};
}

const VelocityPreset kVelocityPresets[] = {
    MakeVelocityPreset(kVelocity1),  MakeVelocityPreset(kVelocity2), MakeVelocityPreset(kVelocity3),
    MakeVelocityPreset(kVelocity4),  MakeVelocityPreset(kVelocity5), MakeVelocityPreset(kVelocity6),
    MakeVelocityPreset(kVelocity7),  MakeVelocityPreset(kVelocity8), MakeVelocityPreset(kVelocity9),
    MakeVelocityPreset(kVelocity10), MakeVelocityPreset(kVelocity11)};

} // namespace

void CTrack::CreateVelocityCurve(int type)
{
    Clear();
    if (type < 1 || type > 11)
        return;
    const VelocityPreset& preset = kVelocityPresets[type - 1];
    for (int i = 0; i < preset.count; ++i)
        AddNode(
            new CTrackNode(preset.keys[i].duration, preset.keys[i].value, preset.keys[i].smooth));
}

void CTrack::AddNode(CTrackNode* pNode)
{
    pNode->m_start = m_totalTime;
    m_totalTime += pNode->m_duration;
    m_nodes.AddLast(pNode);
}

void CTrack::Clear()
{
    m_nodes.DeleteAll();
    m_totalTime = 0;
}

void CTrack::SetTotalTime(DWORD time)
{
    double requested = time == 0 ? 1.0 : static_cast<double>(time);
    // A track of no time has nothing to stretch; dividing by its total would spoil the keys.
    double factor = m_totalTime > 0 ? requested / m_totalTime : 1.0;
    double sum = 0;
    for (CTrackNode* p = m_nodes.GetHead(); p; p = p->m_pNext) {
        p->m_start = sum;
        p->m_duration *= factor;
        sum += p->m_duration;
    }
    m_totalTime = requested;
}

int CTrack::GetNodeCount() const
{
    int count = 0;
    for (const CTrackNode* p = m_nodes.GetHead(); p; p = p->m_pNext)
        ++count;
    return count;
}

void CTrack::AddSampledNodes(const double x[4], const double y[4], int steps)
{
    BezierPoints points;
    SampleBezier(x, y, steps, points);
    for (size_t i = 1; i < points.size(); ++i)
        m_timing.AddNode(CTimeNode((points[i].first - points[i - 1].first) * m_totalTime * 0.001,
                                   points[i].second * 0.001));
}

void CTrack::BuildTiming()
{
    m_timing.Clear();
    CTrackNode* pFirst = m_nodes.GetHead();
    if (!pFirst)
        return;
    m_timing.AddNode(CTimeNode(0, pFirst->m_value));
    const double total = m_totalTime;
    double passed = 0;
    CTrackNode* pPrev = nullptr;
    for (CTrackNode* a = pFirst; a && a->m_pNext; pPrev = a, a = a->m_pNext) {
        CTrackNode* b = a->m_pNext;
        if (a->m_smooth == 0 && b->m_smooth == 0) {
            m_timing.AddNode(CTimeNode(b->m_duration, b->m_value));
            passed += b->m_duration;
            continue;
        }
        double x[4] = {passed / total * 1000, 0, 0, (passed + b->m_duration) / total * 1000};
        double y[4] = {a->m_value * 1000, 0, 0, b->m_value * 1000};
        x[1] = x[0];
        y[1] = y[0];
        x[2] = x[3];
        y[2] = y[3];
        double dx = b->m_duration / total * 1000;
        double dy = (b->m_value - a->m_value) * 1000;
        double handle = std::sqrt(dx * dx + dy * dy) / 3;
        if (a->m_smooth != 0 && pPrev) {
            double in = (a->m_value - pPrev->m_value) * 1000 / (a->m_duration / total * 1000);
            double theta = std::atan((in + dy / dx) / 2);
            x[1] = x[0] + handle * std::cos(theta);
            y[1] = y[0] + handle * std::sin(theta);
        }
        if (b->m_smooth != 0 && b->m_pNext) {
            CTrackNode* c = b->m_pNext;
            double out = (c->m_value - b->m_value) * 1000 / (c->m_duration / total * 1000);
            double theta = std::atan((dy / dx + out) / 2);
            x[2] = x[3] - handle * std::cos(theta);
            y[2] = y[3] - handle * std::sin(theta);
        }
        AddSampledNodes(x, y, 10);
        passed += b->m_duration;
    }
    m_timing.Reset();
}
