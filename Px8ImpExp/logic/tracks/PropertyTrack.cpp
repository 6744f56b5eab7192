#include "PropertyTrack.h"

#include "BezierSampler.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool PropertyTrackSameSign(double a, double b)
{
    return (a >= 0) == (b >= 0);
}

} // namespace

void CPropertyTrack::BuildTiming()
{
    m_timing.Clear();
    CTrackNode* pTemporary = nullptr;
    CTrackNode* pHead = m_nodes.GetHead();
    if (!pHead || pHead->m_duration > 0) {
        pTemporary = new CTrackNode(0, m_initialValue, 0);
        m_nodes.AddFirst(pTemporary);
    }
    const double total = m_totalTime;
    m_timing.AddNode(CTimeNode(0, m_nodes.GetHead()->m_value));
    double passed = 0;
    CTrackNode* p = nullptr;
    for (CTrackNode* a = m_nodes.GetHead(); a && a->m_pNext; p = a, a = a->m_pNext) {
        CTrackNode* b = a->m_pNext;
        if (a->m_smooth == 0 && b->m_smooth == 0) {
            m_timing.AddNode(CTimeNode(b->m_duration, b->m_value));
            passed += b->m_duration;
            continue;
        }
        const double x0 = passed / total * 1000;
        const double x3 = (passed + b->m_duration) / total * 1000;
        const double y0 = a->m_value * 1000;
        const double y3 = b->m_value * 1000;
        const double w = b->m_duration / total * 1000;
        const double h = (b->m_value - a->m_value) * 1000;
        const double lc = std::sqrt(w * w + h * h);
        double x[4] = {x0, x0, x3, x3};
        double y[4] = {y0, y0, y3, y3};
        if (int k = a->m_smooth) {
            if (!p) {
                x[1] = x0 + (x3 - x0) * k * 0.1;
            } else {
                const double u = a->m_duration / total * 1000;
                const double v = (a->m_value - p->m_value) * 1000;
                const double lp = std::sqrt(u * u + v * v);
                const double length = k * std::min(lp, lc) * 0.1;
                const double weight = std::fabs(v) + std::fabs(h);
                // Both rises 0 leave no angle to weigh: the handle stays flat.
                if (PropertyTrackSameSign(v, h) && weight > 0) {
                    double angle =
                        (std::fabs(v) * std::atan(h / w) + std::fabs(h) * std::atan(v / u))
                        / weight;
                    x[1] = x0 + length * std::cos(angle);
                    y[1] = y0 + length * std::sin(angle);
                    if (x[1] > x3) {
                        y[1] -= (x[1] - x3) * v / u;
                        x[1] = x3;
                    }
                } else {
                    x[1] = std::min(x0 + std::fabs(u) * k * 0.1, x3);
                }
            }
        }
        if (int m = b->m_smooth) {
            CTrackNode* c = b->m_pNext;
            if (!c) {
                x[2] = x3 - (x3 - x0) * m * 0.1;
            } else {
                const double aw = c->m_duration / total * 1000;
                const double n = (c->m_value - b->m_value) * 1000;
                const double ln = std::sqrt(aw * aw + n * n);
                const double length = m * std::min(lc, ln) * 0.1;
                const double weight = std::fabs(n) + std::fabs(h);
                if (PropertyTrackSameSign(h, n) && weight > 0) {
                    double angle =
                        (std::fabs(h) * std::atan(n / aw) + std::fabs(n) * std::atan(h / w))
                        / weight;
                    x[2] = x3 - length * std::cos(angle);
                    y[2] = y3 - length * std::sin(angle);
                    if (x[2] < x0) {
                        y[2] -= (x[2] - x0) * n / aw;
                        x[2] = x0;
                    }
                } else {
                    x[2] = std::max(x3 - std::fabs(aw) * m * 0.1, x0);
                }
            }
        }
        AddSampledNodes(x, y, 15);
        passed += b->m_duration;
    }
    if (pTemporary)
        m_nodes.DeleteElement(pTemporary);
    m_timing.Reset();
}

void CPropertyTrack::SaveTrackM7(CJOutStreamWrapper& out)
{
    out << m_totalTime;
    for (CTrackNode* p = m_nodes.GetHead(); p; p = p->m_pNext) {
        out << static_cast<unsigned char>(1);
        // The record holds 32-bit durations; a stretched one beyond that is written clamped.
        const double duration = std::isnan(p->m_duration) ? 0.0 : p->m_duration;
        out << static_cast<int>(
            std::clamp(duration, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
        out << p->m_value;
        out << static_cast<short>(p->m_smooth);
    }
    out << static_cast<unsigned char>(0);
}

void CPropertyTrack::LoadTrackM7(CJInStreamWrapper& in)
{
    m_nodes.DeleteAll();
    in >> m_totalTime;
    for (;;) {
        unsigned char marker = 0;
        in >> marker;
        if (marker == 0)
            break;
        unsigned int duration = 0;
        double value = 0;
        short smooth = 0;
        in >> duration >> value >> smooth;
        m_nodes.AddLast(new CTrackNode(duration, value, smooth));
    }
    // A stored track may sum to any value: outside the range of a duration it is clamped.
    const double total = std::isnan(m_totalTime) ? 0.0 : std::clamp(m_totalTime, 0.0, 4294967295.0);
    SetTotalTime(static_cast<DWORD>(total));
}

bool CPropertyTrack::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage || !CPersistentListElement::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Property", m_propertyName.GetString());
    pStorage->Save("TotalTime", m_totalTime);
    int i = 1;
    char name[32];
    for (CTrackNode* p = m_nodes.GetHead(); p; p = p->m_pNext, ++i) {
        std::snprintf(name, sizeof name, "Delay%i", i);
        pStorage->Save(name, static_cast<DWORD>(p->m_duration));
        std::snprintf(name, sizeof name, "X%i", i);
        pStorage->Save(name, p->m_value);
        std::snprintf(name, sizeof name, "Smooth%i", i);
        pStorage->Save(name, static_cast<SHORT>(p->m_smooth));
    }
    return true;
}

bool CPropertyTrack::Load(CStorage* pStorage)
{
    if (!pStorage || !CPersistentListElement::Load(pStorage))
        return false;
    CString name;
    if (pStorage->Load("Property", name))
        m_propertyName = name.GetString();
    double total = 0;
    pStorage->Load("TotalTime", total);
    m_nodes.DeleteAll();
    m_totalTime = total;
    char key[32];
    for (int i = 1;; ++i) {
        std::snprintf(key, sizeof key, "Delay%i", i);
        DWORD delay = 0;
        if (!pStorage->HasProperty(key) || !pStorage->Load(key, delay))
            break;
        double value = 0;
        SHORT smooth = 0;
        std::snprintf(key, sizeof key, "X%i", i);
        pStorage->Load(key, value);
        std::snprintf(key, sizeof key, "Smooth%i", i);
        pStorage->Load(key, smooth);
        m_nodes.AddLast(new CTrackNode(delay, value, smooth));
    }
    SetTotalTime(static_cast<DWORD>(static_cast<long long>(m_totalTime)));
    return true;
}

bool CPropertyTrack::BindDispatch(CLayoutObject* pObject, long& value)
{
    m_pDispatch = nullptr;
    value = 0;
    if (!pObject)
        return false;
    IDispatch* pDispatch = nullptr;
    if (FAILED(pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch)))
        || !pDispatch)
        return false;
    // Borrowed: the object outlives the action that plays the track.
    pDispatch->Release();
    m_pDispatch = pDispatch;
    std::u16string wide;
    for (const char* c = m_propertyName.GetString(); *c; ++c)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    LPOLESTR names[1] = {wide.data()};
    m_dispId = DISPID_UNKNOWN;
    m_pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &m_dispId);
    CPx8Variant result;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    m_pDispatch->Invoke(m_dispId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                        nullptr);
    value = result.GetInteger();
    return true;
}

void CPropertyTrack::PutValue(long value)
{
    if (!m_pDispatch)
        return;
    CPx8Variant argument(value);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&argument, &named, 1, 1};
    m_pDispatch->Invoke(m_dispId, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                        nullptr);
}
