#pragma once

#include "DisplayableObject.h"

#include <ndbase_export.h>

/// The resize frame of a displayable object: a rectangle with eight handles round its owner,
/// drawn while the owner is selected. A rectangle set on the frame reaches the owner.
class NDBASE_EXPORT CSelectRect : public CDisplayableObject
{
public:
    CSelectRect();
    ~CSelectRect() override = default;

    /// The eight handles, d by d, round `rect`: corners, then the middles of the sides; a
    /// handle left out on a small rectangle is empty. Nothing for an empty rectangle.
    virtual void GetHandles(Gdiplus::Rect rect, Gdiplus::Rect handles[8], int d);

    bool IsVisible() override { return m_bFrameVisible; }
    /// Whatever the type, the frame follows its owner in the late update.
    void Update(DirtyType type) override;
    void LateUpdate() override;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    /// Also gives the owner the rectangle; true.
    bool SetBoundingRect(Gdiplus::Rect rect) override;
    void Draw(const DrawInfo& info) override;
    void UpdateRegion() override;

    /// In screen pixels.
    int GetHandleSize() const { return m_nHandleSize; }
    void LockAspectRatio(bool bLock) { m_bLockAspectRatio = bLock; }
    bool IsAspectRatioLocked() const { return m_bLockAspectRatio; }
    int GetSelectMinWidth() const { return m_nSelectMinWidth; }
    void MakeVisible(bool bVisible) { m_bFrameVisible = bVisible; }
    void SetMinWidth(int nWidth) { m_nMinWidth = nWidth; }
    void SetMaxWidth(int nWidth) { m_nMaxWidth = nWidth; }
    void SetMinHeight(int nHeight) { m_nMinHeight = nHeight; }
    void SetMaxHeight(int nHeight) { m_nMaxHeight = nHeight; }
    int CheckWidth(int nWidth) const;
    int CheckHeight(int nHeight) const;
    void CheckSize(Gdiplus::Size& size) const;

private:
    CDisplayableObject* GetOwnerObject() const;
    /// The owner's rectangle, truncated to integers.
    Gdiplus::Rect GetOwnerRect() const;

    bool m_bFrameVisible = false;
    int m_nSelectMinWidth = 8;
    bool m_bLockAspectRatio = true;
    int m_nMinWidth = 20;
    int m_nMaxWidth = 1000;
    int m_nMinHeight = 20;
    int m_nMaxHeight = 1000;
    int m_nHandleSize = 6;
};
