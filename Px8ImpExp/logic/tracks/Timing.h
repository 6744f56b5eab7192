#pragma once

#include "TimeNode.h"

#include <px8impexp_export.h>
#include <windows.h>

/// A curve flattened into linear pieces, evaluated cheaply by a rising time: a cursor keeps
/// the piece reached by the previous call.
class PX8IMPEXP_EXPORT CTiming
{
public:
    CTiming() = default;
    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;
    virtual ~CTiming() = default;

    /// Back to the first piece: its value at time 0.
    virtual void Reset();
    /// An empty timing answers 0.
    virtual double GetValue(double time);
    /// Each of the three colour bytes moves on its own, truncated.
    virtual COLORREF GetColorValue(double time);
    /// Appends a copy and rewinds the cursor.
    virtual void AddNode(const CTimeNode& node);
    virtual void Clear();

    double GetTotal() const { return m_total; }
    const CTimeNodeList& GetNodes() const { return m_nodes; }
    int GetCount() const;

private:
    /// Walks to the piece holding time; false when the timing is used up.
    bool Advance(double time);
    void Pass();

    CTimeNodeList m_nodes;
    double m_total = 0;
    CTimeNode* m_pCursor = nullptr;
    double m_passed = 0;
    double m_current = 0;
};
