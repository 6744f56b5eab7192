#pragma once

#include <Px8ImpExp/DrawContext.h>

#include <windows.h>

class CAdvSurface;
class CAnimateList;
class CHitTestList;
class CLayoutObject;
class CPage;
class CPx8AnimationPlug;
class CPx8View;

/// What a view does with its page, the page's objects and their animations. Pages and objects
/// know the view; the view reaches them only through this, and the page stage that
/// MakePageStage makes (ViewStage.cpp) alone knows both sides. The view calls it under its
/// display lock where the view's operation takes one.
class CPageStage
{
public:
    virtual ~CPageStage() = default;

    /// The document's page manager takes the page back.
    virtual void ReleasePage() = 0;
    /// Collects the objects that report collisions, then prepares the page for the view and
    /// the screen.
    virtual void PreparePage() = 0;
    /// Drops the animations and the collision tests, then unprepares the page.
    virtual void UnPreparePage() = 0;
    virtual void LockPage() = 0;
    virtual void RemoveWinCtrls() = 0;
    /// The document's colours, 0 without a document.
    virtual int GetColorResolution() = 0;
    virtual SIZE GetViewExt() = 0;
    virtual POINT GetViewOrg() = 0;
    virtual RECT GetSurfaceRect(CLayoutObject* pObject) = 0;
    /// The page within the rectangle.
    virtual void DrawPage(CAdvSurface* pTarget, const RECT& rect, DRAWCONTEXT context) = 0;
    /// One frame (CPx8View::Display).
    virtual int Display() = 0;
    virtual void AddAnimation(CPx8AnimationPlug* pPlug, CLayoutObject* pObject,
                              int channelFlags) = 0;
    virtual void RemoveAnimation(CPx8AnimationPlug* pPlug) = 0;
    virtual void CheckOnTop(CLayoutObject* pObject) = 0;
    virtual CAnimateList& GetAnimations() = 0;
    virtual CHitTestList& GetCollisions() = 0;
};

/// The page stage of the view; the view deletes it.
CPageStage* MakePageStage(CPx8View& view);
