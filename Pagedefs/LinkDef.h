#pragma once

#include "TextDef.h"

#include <pagedefs_export.h>

/// A text that links somewhere, with its colours when pressed and hovered; underlined when new.
class PAGEDEFS_EXPORT CLinkDef : public virtual CTextDef
{
public:
    CLinkDef() { m_bUnderline = 1; }

    virtual void SetPressedTextColor(DWORD color) { m_pressedTextColor = color; }
    virtual DWORD GetPressedTextColor() { return m_pressedTextColor; }
    virtual void SetHoveredTextColor(DWORD color) { m_hoveredTextColor = color; }
    virtual DWORD GetHoveredTextColor() { return m_hoveredTextColor; }

    int CloneFrom(CPageItemDef* pSource) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    DWORD m_pressedTextColor = 0;
    DWORD m_hoveredTextColor = 0;
};
