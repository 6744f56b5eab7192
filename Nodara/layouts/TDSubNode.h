#pragma once

#include "layouts/SubNode.h"

/// The box of a top-down sub topic: filled by level from a palette of six, with a drop shadow;
/// branches leave at the bottom and arrive at the top.
class CTDSubNode : public CSubNode
{
public:
    CTDSubNode();
    ~CTDSubNode() override = default;

    bool GetProperties(CString& properties) override;
    void Draw(const DrawInfo& info) override;
    void UpdateConnectionPoints() override;
    void ResetGaps() override;
    Gdiplus::Point GetInfoViewPos() override;
    bool ResolveColors() override;

    DWORD GetFillColor() const { return m_fillColor; }
    /// The palette entry of a level: 2 to 7 take the entries in turn, deeper levels start over.
    static DWORD PaletteColor(int nLevel);

private:
    DWORD m_fillColor = 0xFF000000;
};
