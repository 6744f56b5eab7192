// The view's page stage: the page and its objects drawn into the view's buffers, the frame
// that restores the background under animations and draws them in page order, and the
// collision tests of the page.
#include "PageStage.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AnimateList.h>
#include <Px8ImpExp/HitTestList.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectIteratorAll.h>
#include <Px8ImpExp/LayoutObjectIteratorAllMP.h>
#include <Px8ImpExp/LayoutObjectIteratorOut.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/RectList.h>

// Keeps the animations in page order, one per object, and the page's collision objects. The page
// is not stored but asked from the view at each call, so both lists must be dropped before the
// view turns to another page.
class CViewStage final : public CPageStage
{
public:
    explicit CViewStage(CPx8View& view)
        : m_view(view)
    {}
    ~CViewStage() override
    {
        m_collisions.Clear();
        m_animations.DeleteAll();
    }

    void ReleasePage() override
    {
        if (CPx8Document* pDocument = m_view.GetDocument())
            pDocument->GetPageManager().ReleasePage(Page());
    }
    void PreparePage() override
    {
        m_collisions.Clear();
        CLayoutObjectIteratorAll all(Page()->GetObjectList()->GetFirstObject());
        for (CLayoutObject* pObject = all.Current(); pObject; pObject = ++all)
            if (pObject->GetHitTest())
                m_collisions.Add(pObject);
        m_collisions.Prepare();
        Page()->PreparePage(&m_view);
        Page()->PrepareForScreen(&m_view, nullptr);
    }
    void UnPreparePage() override
    {
        m_animations.Clear(&m_view);
        m_collisions.Clear();
        Page()->UnPreparePage(&m_view);
    }
    void LockPage() override { Page()->LockPage(); }
    void RemoveWinCtrls() override { Page()->RemoveWinCtrls(&m_view); }
    int GetColorResolution() override
    {
        CPx8Document* pDocument = m_view.GetDocument();
        return pDocument ? pDocument->GetColorResolution() : 0;
    }
    SIZE GetViewExt() override
    {
        CPx8Document* pDocument = m_view.GetDocument();
        if (!pDocument || pDocument->GetWindowType() == 0)
            return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return {pDocument->GetWindowWidth(), pDocument->GetWindowHeight()};
    }
    POINT GetViewOrg() override
    {
        CPx8Document* pDocument = m_view.GetDocument();
        // Only type 2 is centred. An 800 by 600 window on a 1024 by 768 screen gives (112, 84); a
        // window larger than the screen gives negative values.
        if (!pDocument || pDocument->GetWindowType() != 2)
            return {0, 0};
        return {(GetSystemMetrics(SM_CXSCREEN) - pDocument->GetWindowWidth()) / 2,
                (GetSystemMetrics(SM_CYSCREEN) - pDocument->GetWindowHeight()) / 2};
    }
    RECT GetSurfaceRect(CLayoutObject* pObject) override { return pObject->GetObjectSurfaceRect(); }
    void DrawPage(CAdvSurface* pTarget, const RECT& rect, DRAWCONTEXT context) override
    {
        Page()->Draw(pTarget, &rect, &m_view, context);
    }
    int Display() override;
    void AddAnimation(CPx8AnimationPlug* pPlug, CLayoutObject* pObject, int channelFlags) override;
    void RemoveAnimation(CPx8AnimationPlug* pPlug) override;
    void CheckOnTop(CLayoutObject* pObject) override;
    CAnimateList& GetAnimations() override { return m_animations; }
    CHitTestList& GetCollisions() override { return m_collisions; }

private:
    CPage* Page() const { return m_view.GetCurrentPage(); }
    // What lies outside the view comes back empty, so callers test with IsRectEmpty. With a view
    // of 0,0,800,600 the rectangle 790,10,820,40 becomes 790,10,800,40.
    RECT ClipToView(const RECT& rect) const
    {
        RECT clipped;
        if (!IntersectRect(&clipped, &rect, &m_view.GetViewRect()))
            SetRectEmpty(&clipped);
        return clipped;
    }
    /// The object's surface grown by a pixel and clipped to the view, to both buffers and the
    /// screen.
    void InvalidateAnimated(CLayoutObject* pObject);
    int DisplayAnimations();

    CPx8View& m_view;
    CAnimateList m_animations;
    CHitTestList m_collisions;
};

CPageStage* MakePageStage(CPx8View& view)
{
    return new CViewStage(view);
}

// Tests collisions first, then takes either the animated path or a plain refresh of the area
// gathered in m_redraw. The plain path returns 0 whether or not it drew.
int CViewStage::Display()
{
    m_collisions.Test(&m_view);
    if (Page()) {
        // The on-top marks hold for one frame. CheckOnTop sets them again for objects still over
        // an animation, and one that is no longer there stays unmarked.
        CLayoutObjectIteratorAllMP all(Page());
        for (CLayoutObject* pObject = all.Current(); pObject; pObject = ++all)
            if (pObject->IsOnTopAnimating())
                pObject->SetOnTopAnimating(0);
    }
    if (!m_animations.IsEmpty())
        return DisplayAnimations();
    if (IsRectEmpty(&m_view.m_redraw))
        return 0;
    if (Page()) {
        CLayoutObjectIteratorAllMP all(Page());
        for (CLayoutObject* pObject = all.Current(); pObject; pObject = ++all) {
            if (pObject->ApplyNewOnTopAnimating()) {
                RECT rect = pObject->GetObjectSurfaceRect();
                m_view.InvalidateAnimationBuffer(&rect);
            }
        }
    }
    m_view.UpdateBackBuffer();
    m_view.UpdateAnimationBuffer();
    const RECT redraw = ClipToView(m_view.m_redraw);
    // The blit follows the wait directly, so that the copy starts in the vertical blank, which
    // limits tearing.
    m_view.WaitForVerticalBlank();
    m_view.ScreenBlt(redraw);
    SetRectEmpty(&m_view.m_redraw);
    return 0;
}

// Advances the animations and marks what lies over them, updates the buffers, restores the changed
// areas from the second buffer, draws, blits, and last deletes ended animations. Restoring must
// precede drawing, or it would wipe the new pictures.
int CViewStage::DisplayAnimations()
{
    CRectList changed;
    const auto collect = [this, &changed](const RECT& rect) {
        const RECT clipped = ClipToView(rect);
        if (!IsRectEmpty(&clipped))
            changed.AddRect(clipped);
    };
    for (CAnimation* pAnimation = m_animations.GetHead(); pAnimation;
         pAnimation = pAnimation->m_pNext) {
        RECT rect = {};
        // Collected before the running test, so an animation that has just ended still gets its
        // last picture wiped from the back buffer.
        if (pAnimation->Animate(rect, &m_view))
            collect(rect);
        if (!pAnimation->IsRunning())
            continue;
        CLayoutObject* pObject = pAnimation->GetObjectA();
        CheckOnTop(pObject);
        // Inside a group, what follows in the group lies over it, and so does what lies over
        // the group.
        CLayoutObjectList* pList = pObject ? pObject->GetObjectList() : nullptr;
        if (CLayoutObject* pGroup = pList ? pList->CPageElement::GetObjectA() : nullptr) {
            // These siblings are marked without an overlap test; CheckOnTop then uses the surface
            // of the whole group, not that of the animated member.
            for (auto* p = dynamic_cast<CLayoutObject*>(pObject->GetNextElement()); p;
                 p = dynamic_cast<CLayoutObject*>(p->GetNextElement()))
                p->SetOnTopAnimating(1);
            CheckOnTop(pGroup);
        }
    }
    if (Page()) {
        CLayoutObjectIteratorAllMP all(Page());
        for (CLayoutObject* pObject = all.Current(); pObject; pObject = ++all) {
            if (pObject->ApplyNewOnTopAnimating()) {
                RECT rect = ClipToView(pObject->GetObjectSurfaceRect());
                m_view.InvalidateAnimationBuffer(&rect);
            }
            // drawOnTop repaints a marked object over the whole view, so its full surface is
            // restored beforehand and blitted afterwards.
            if (pObject->IsOnTopAnimating())
                collect(pObject->GetObjectSurfaceRect());
        }
    }
    m_view.UpdateBackBuffer();
    m_view.UpdateAnimationBuffer();
    CAdvSurface* pBack = m_view.GetBackBuffer();
    CAdvSurface* pClean = m_view.GetBackBuffer2();
    if (pBack && pClean)
        for (const RECT& rect : changed)
            pBack->Copy(rect.left, rect.top, pClean, &rect, nullptr);
    // Added after the copy loop, so this area goes to the screen without itself being restored
    // from the second buffer.
    if (!IsRectEmpty(&m_view.m_redraw)) {
        collect(m_view.m_redraw);
        SetRectEmpty(&m_view.m_redraw);
    }

    // The animations draw in page order, each object over an animation drawn after it.
    if (pBack && Page()) {
        const RECT& viewRect = m_view.GetViewRect();
        CLayoutObjectIteratorOut walk(m_animations.GetHead()->GetObjectA(), Page());
        bool bWalked = false;
        // One walk serves all calls and goes on where the last one stopped. With page order A, B,
        // C, D, animations on A and C, and B and D marked, the drawing order is A, B, C, D. A
        // limit that the walk does not meet lets it run to the end, and bWalked keeps it from
        // being advanced again.
        const auto drawOnTop = [&](const CLayoutObject* pUntil) {
            while (!bWalked) {
                CLayoutObject* pObject = ++walk;
                if (!pObject) {
                    bWalked = true;
                    break;
                }
                if (pObject == pUntil)
                    break;
                if (pObject->IsOnTopAnimating())
                    pObject->Draw(pBack, nullptr, &viewRect, &m_view, DRAW_OVERANIMATIONS);
            }
        };
        for (CAnimation* pAnimation = m_animations.GetHead(); pAnimation;
             pAnimation = pAnimation->m_pNext) {
            // The head needs no call, since the walk starts at its object. An ended animation
            // still moves the walk on, so the marked objects before it are drawn.
            if (pAnimation != m_animations.GetHead())
                drawOnTop(pAnimation->GetObjectA());
            if (!pAnimation->IsRunning())
                continue;
            RECT rect = {};
            pAnimation->Draw(*pBack, rect, &m_view);
            collect(rect);
        }
        drawOnTop(nullptr);
    }

    m_view.WaitForVerticalBlank();
    for (const RECT& rect : changed)
        m_view.ScreenBlt(rect);
    // Ended animations go only now, because the walk above used their objects as stops. The
    // successor is read before the element is deleted.
    for (CAnimation* pAnimation = m_animations.GetHead(); pAnimation;) {
        CAnimation* pNext = pAnimation->m_pNext;
        if (!pAnimation->IsRunning())
            m_animations.DeleteElement(pAnimation);
        pAnimation = pNext;
    }
    return m_animations.AutoSync() ? 0 : 1;
}

void CViewStage::InvalidateAnimated(CLayoutObject* pObject)
{
    RECT rect = pObject->GetObjectSurfaceRect();
    InflateRect(&rect, 1, 1);
    rect = ClipToView(rect);
    if (IsRectEmpty(&rect))
        return;
    m_view.InvalidateAnimationBuffer(&rect);
    m_view.InvalidateBackBuffer(&rect);
    m_view.AddRedraw(rect);
}

// An object has one animation whose channels hold the plugs. A plug is put into the channels
// given; a null plug asks for their removal, and without an animation there is then nothing to do.
void CViewStage::AddAnimation(CPx8AnimationPlug* pPlug, CLayoutObject* pObject, int channelFlags)
{
    CAnimation* pAnimation = m_animations.GetHead();
    while (pAnimation && pAnimation->GetObjectA() != pObject)
        pAnimation = pAnimation->m_pNext;
    if (!pAnimation) {
        if (!pPlug)
            return;
        pAnimation = new CAnimation(pObject);
        // After the last animation whose object comes before this one on the page.
        CAnimation* pAfter = nullptr;
        bool bMet = false;
        if (CAnimation* pCursor = m_animations.GetHead(); pCursor && Page()) {
            // Page A, B, C, D with animations on A and D: adding C passes A, so pAfter is A, and
            // meets C before D. The walk starts at the head's object, so an object before it is
            // not met and null goes to Insert.
            CLayoutObjectIteratorAllMP all(pCursor->GetObjectA(), Page());
            for (CLayoutObject* p = all.Current(); p && !bMet; p = ++all) {
                if (pCursor && p == pCursor->GetObjectA()) {
                    pAfter = pCursor;
                    pCursor = pCursor->m_pNext;
                }
                bMet = p == pObject;
            }
        }
        m_animations.Insert(bMet ? pAfter : nullptr, pAnimation);
    }
    if (pPlug) {
        pAnimation->AddPlug(pPlug, channelFlags, &m_view);
        InvalidateAnimated(pObject);
    } else {
        pAnimation->RemovePlug(channelFlags, &m_view);
    }
}

// Takes the plug from the first animation that holds it. The animation stays in the list;
// DisplayAnimations deletes it once it no longer runs.
void CViewStage::RemoveAnimation(CPx8AnimationPlug* pPlug)
{
    for (CAnimation* pAnimation = m_animations.GetHead(); pAnimation;
         pAnimation = pAnimation->m_pNext) {
        if (pAnimation->RemovePlug(pPlug, &m_view)) {
            if (pAnimation->GetObjectA())
                InvalidateAnimated(pAnimation->GetObjectA());
            break;
        }
    }
}

// Marks what must be drawn again over the object. Only later objects on the page can cover it;
// animating ones are left out because they draw themselves in page order. The recursion follows
// chains: if B lies over the animated A, and C over B alone, redrawing B would cover C, so C is
// marked too.
void CViewStage::CheckOnTop(CLayoutObject* pObject)
{
    if (!pObject || !Page())
        return;
    const RECT rect = pObject->GetObjectSurfaceRect();
    CLayoutObjectIteratorOut later(pObject, Page());
    for (CLayoutObject* p = ++later; p; p = ++later) {
        if (!p->IsVisible() || p->IsAnimating()
            || !CRectList::Touches(p->GetObjectSurfaceRect(), rect))
            continue;
        // An object already asked for has had what lies over it examined this frame.
        if (!p->SetOnTopAnimating(1))
            CheckOnTop(p);
    }
}
