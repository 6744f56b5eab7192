#pragma once

#include "PropertyTrack.h"

#include <px8impexp_export.h>

/// A track of a colour property: each colour byte moves linearly from key to key, starting
/// from the colour at binding. The keys' smoothness is kept but not used.
class PX8IMPEXP_EXPORT CColorTrack : public CPropertyTrack
{
public:
    CColorTrack() = default;

    static const char* _GetType() { return "ColorTrack"; }

    void Bind(CLayoutObject* pObject) override;
    void Apply(DWORD time) override;
    BYTE GetTrackType() override { return 2; }
    /// Read from the keys themselves; a rising time walks on from the previous call.
    virtual COLORREF GetColorAt(double time);

    COLORREF GetInitialColor() const { return m_initialColor; }

private:
    CTrackNode* m_pCursor = nullptr;
    double m_passed = 0;
    COLORREF m_currentColor = 0;
    COLORREF m_initialColor = 0;
};
