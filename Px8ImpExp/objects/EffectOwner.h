#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CPictureFiles;
class CPx8View;

/// What an alpha mask or a shadow reads of the object it belongs to.
class PX8IMPEXP_EXPORT CEffectOwner
{
public:
    virtual RECT GetObjectSurfaceRect() = 0;
    /// What the content surface covers: the position, or the bounds of the turned content.
    virtual RECT GetObjectSurfaceRectPlug() = 0;
    /// The position, unturned.
    virtual RECT GetPositionRect() = 0;
    virtual CAdvSurface* GetObjectSurfacePlug(CPx8View* pView) = 0;
    virtual void ReleaseObjectSurfacePlug(CAdvSurface* pSurface, BOOL bKeep) = 0;
    /// Degrees.
    virtual double GetRotation() = 0;
    virtual POINT GetRotationCenter() = 0;
    /// The view showing the object's page, or null.
    virtual CPx8View* GetWindow() = 0;
    /// Where the object's pictures are found, or null without a document.
    virtual CPictureFiles* GetPictureFiles() = 0;

protected:
    ~CEffectOwner() = default;
};
