/*
 * Implements what layout objects share: position, visibility, effects, drawing, storage and
 * scripting properties. Content is rendered into m_pPlug, and m_pObjectSurface adds mask, opacity,
 * shadow and glow to it; a visible object needing none of these draws straight to the target. Both
 * surfaces are reference counted and made on demand, and InvalidateObjectSurface marks what the
 * next GetObjectSurface must redo. Setters bracket their change with StartChangeProperties, which
 * marks the page dirty, and EndChangeProperties, which invalidates the view's buffers. Save and
 * Load use named values, while SaveM7 and LoadM7 use a positional record whose order must match on
 * both sides.
 */
#include "LayoutObject.h"

#include "AlphaWrapper.h"
#include "Shadow.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/StartStopablePlug.h>
#include <Px8ImpExp/Surface.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <cstring>

namespace {

// This and the next four are plain functions of one signature, so that GetEffect can take any of
// them as a pointer and serve the shadow and the glow alike.
LONG LayoutObjectShadowWidth(const CShadow& s)
{
    return s.GetWidth();
}
LONG LayoutObjectShadowBlur(const CShadow& s)
{
    return s.GetBlur();
}
LONG LayoutObjectShadowX(const CShadow& s)
{
    return s.GetXdisplacement();
}
LONG LayoutObjectShadowY(const CShadow& s)
{
    return s.GetYdisplacement();
}
LONG LayoutObjectShadowOpacity(const CShadow& s)
{
    return s.GetOpacity();
}

// The record class of every layout object, whatever its kind.
constexpr GUID kLayoutObjectClassId = {
    0xF9EECD80, 0xD5A9, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The byte is read unsigned, so the result lies in 0 to 255 and a stored 0xFF comes back as 255,
// not -1.
int LayoutObjectReadByte(CJInStreamWrapper& in)
{
    unsigned char value = 0;
    in >> value;
    return value;
}

// Only the low 8 bits are written: 100 stays 100, but 256 would be stored as 0.
void LayoutObjectWriteByte(CJOutStreamWrapper& out, int value)
{
    out << static_cast<unsigned char>(value);
}

// Turns the int that PutEffect passes around back into a COLORREF; the round trip through int
// keeps all 32 bits.
void LayoutObjectSetColor(CShadow& s, int value)
{
    s.SetColor(static_cast<COLORREF>(value));
}

// Holds a view's display lock for a scope. A view without a lock draws on the caller's thread
// and needs none.
class LayoutObjectDisplayLock
{
public:
    // A null view, or a view without a mutex, leaves the handle null; Held() then reports true and
    // the destructor releases nothing.
    LayoutObjectDisplayLock(CPx8View* pView, DWORD timeout)
        : m_hMutex(pView ? pView->GetDisplayMutex() : nullptr)
    {
        if (m_hMutex) {
            const DWORD wait = WaitForSingleObject(m_hMutex, timeout);
            // WAIT_ABANDONED also hands over ownership: the previous owner's thread ended without
            // releasing. Treating it as a failure would leave the mutex owned by this thread and
            // never released.
            m_bHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        }
    }
    // A copy would release the same mutex a second time.
    LayoutObjectDisplayLock(const LayoutObjectDisplayLock&) = delete;
    LayoutObjectDisplayLock& operator=(const LayoutObjectDisplayLock&) = delete;
    ~LayoutObjectDisplayLock()
    {
        if (m_bHeld)
            ReleaseMutex(m_hMutex);
    }
    // Callers must ask this before touching the surfaces, since the constructor gives up silently
    // when the wait times out.
    bool Held() const { return !m_hMutex || m_bHeld; }

private:
    HANDLE m_hMutex;
    bool m_bHeld = false;
};

// Milliseconds: ten seconds for work on the composite, five for rendering the content alone.
constexpr DWORD kLayoutObjectLockWait = 10000;
constexpr DWORD kLayoutObjectPlugLockWait = 5000;

} // namespace

CLayoutObject::CLayoutObject() = default;

// Gives up only the object's own references, so a surface still handed out lives on with its
// holder. Destroy nulls the pointers it has dealt with, so running it first does not free anything
// twice.
CLayoutObject::~CLayoutObject()
{
    if (m_pObjectSurface)
        m_pObjectSurface->Release();
    if (m_pPlug)
        m_pPlug->Release();
    delete m_pAlphaMask;
    delete m_pShadow;
    delete m_pGlow;
}

// Null when the object has no owner or its owner is not a layout object list, so callers must test
// the result.
CLayoutObjectList* CLayoutObject::GetObjectList()
{
    return dynamic_cast<CLayoutObjectList*>(CChild::GetOwner());
}

// Skips one leading tag block enclosed in '#'. "  #a#b" gives "b", and "  b" gives "b" without its
// leading spaces.
CStringEx CLayoutObject::GetNotesWithoutTags()
{
    const char* pszNotes = m_notes.c_str();
    const char* p = pszNotes;
    while (*p == ' ')
        ++p;
    if (*p != '#')
        return CStringEx(p);
    // With no closing '#' the text is not taken as a tag block, and the notes come back whole,
    // leading spaces included.
    const char* pszEnd = std::strchr(p + 1, '#');
    return CStringEx(pszEnd ? pszEnd + 1 : pszNotes);
}

// Integer division drops the half pixel: sides 10 and 21 give 15.
POINT CLayoutObject::GetRotationCenter()
{
    return {(m_position.left + m_position.right) / 2, (m_position.top + m_position.bottom) / 2};
}

RECT CLayoutObject::GetObjectSurfaceRect()
{
    // The shadow and the glow are shaped by the content surface, so they grow from what it
    // covers; for a turned object that is the turned bounds, not the position.
    RECT rect = GetObjectSurfaceRectPlug();
    // The union is carried from one pass to the next, so the glow starts from an area that already
    // includes the shadow. UnionRect keeps the earlier area in the result even when an effect is
    // displaced to one side.
    for (CShadow* pEffect : {m_pShadow, m_pGlow}) {
        if (!pEffect)
            continue;
        RECT grown = rect;
        pEffect->AddShadowRect(&grown);
        UnionRect(&rect, &rect, &grown);
    }
    return rect;
}

// Left and top belong to the object, right and bottom do not: with sides 10 and 20, x = 10 hits
// and x = 20 misses. Two objects sharing an edge never both claim a point on it.
BOOL CLayoutObject::InsideObj(POINT point)
{
    return point.x >= m_position.left && point.x < m_position.right && point.y >= m_position.top
           && point.y < m_position.bottom;
}

// Sets the starting state for showing the object. The position saved here is the 100 percent mark
// that get_Size and put_Size measure against, so later moves and resizes must leave m_prepared
// alone.
BOOL CLayoutObject::Prepare(CPx8View* pView)
{
    // An object that already has a pool keeps it; LoadM7 detaches the pool while it sets the name,
    // and this catches an object that had no page at that time.
    if (!GetNamePool()) {
        if (CPage* pPage = GetPage())
            SetNamePool(pPage);
    }
    m_prepared = m_position;
    m_onTopAnimating = 0;
    m_requestedOnTopAnimating = 0;
    if (CEventList* pEvents = PeekEventList())
        pEvents->Prepare(GetPage(), pView);
    return m_pAlphaMask ? m_pAlphaMask->Prepare(this, pView) : TRUE;
}

BOOL CLayoutObject::UnPrepare(CPx8View* pView)
{
    if (CEventList* pEvents = PeekEventList())
        pEvents->UnPrepare(GetPage(), pView);
    if (m_pAlphaMask)
        m_pAlphaMask->UnPrepare(pView);
    return TRUE;
}

CStringEx CLayoutObject::GetAlphaPath() const
{
    return m_pAlphaMask ? CStringEx(m_pAlphaMask->GetAlphaPath().c_str()) : CStringEx();
}

// Creates the mask wrapper on first use, so objects without a mask carry none.
void CLayoutObject::SetAlphaPath(const char* pszPath)
{
    StartChangeProperties(nullptr);
    if (!m_pAlphaMask)
        m_pAlphaMask = new CAlphaWrapper;
    m_pAlphaMask->SetAlphaPath(pszPath);
    // 12 is 8 + 4: render the content again and composite it again.
    InvalidateObjectSurface(12);
    EndChangeProperties(nullptr);
}

BOOL CLayoutObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    if (m_pAlphaMask)
        m_pAlphaMask->PrepareForScreen(pView, GetDocument(), pPrimary);
    return TRUE;
}

// Decides between the two ways of drawing. The mask counts only when it has a picture, so a
// wrapper with an empty path alone does not force a composite.
bool CLayoutObject::NeedsObjectSurface()
{
    return (m_pAlphaMask && m_pAlphaMask->HasAlphaPicture()) || HasVisibleShadow()
           || HasVisibleGlow() || EffectiveOpacity() != 100;
}

// Draws the finished composite when an effect calls for one, else the content directly.
// DRAW_PLUGSURFACE asks for bare content: it bypasses the effects and is honoured even for a
// hidden object.
void CLayoutObject::Draw(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip,
                         CPx8View* pView, DRAWCONTEXT context)
{
    if (!pTarget)
        return;
    const POINT offset = pOffset ? *pOffset : POINT{0, 0};
    if (m_bShow && context != DRAW_PLUGSURFACE && NeedsObjectSurface()) {
        RECT rect = GetObjectSurfaceRect();
        OffsetRect(&rect, offset.x, offset.y);
        RECT clipped = rect;
        if (pClip && !IntersectRect(&clipped, &rect, pClip))
            return;
        // Without a shown view or the display lock there is no composite; control then falls
        // through and the content is drawn directly, without its effects.
        if (CAdvSurface* pSurface = GetObjectSurface(pView)) {
            pTarget->Blt(rect.left, rect.top, pSurface, nullptr, &clipped);
            ReleaseObjectSurface(pSurface, 0);
            return;
        }
    }
    if (!m_bShow && context != DRAW_PLUGSURFACE)
        return;
    if (pClip) {
        RECT rect = GetObjectSurfaceRect();
        // One pixel is added on the right and bottom before the clip test. IntersectRect reports
        // an empty rectangle as no overlap, so an object of zero width or height would otherwise
        // be skipped here.
        ++rect.right;
        ++rect.bottom;
        OffsetRect(&rect, offset.x, offset.y);
        RECT meet;
        if (!IntersectRect(&meet, &rect, pClip))
            return;
    }
    DrawPlug(pTarget, pOffset, pClip, pView, context);
}

// Draws in surface coordinates with no offset, clipped to the whole target surface.
void CLayoutObject::DrawAnimate(CAdvSurface* pSurface, CPx8View* pView)
{
    if (!pSurface)
        return;
    const RECT clip = {0, 0, pSurface->GetWidth(), pSurface->GetHeight()};
    Draw(pSurface, nullptr, &clip, pView, DRAW_ANIMATE);
}

// Hands out the content surface with a reference of the caller's own, to be returned through
// ReleaseObjectSurfacePlug. The object holds one further reference for itself, and m_nPlugUses
// counts only the hand-outs. Returns null when no surface can be made.
CAdvSurface* CLayoutObject::GetObjectSurfacePlug(CPx8View* pView)
{
    if (!m_pPlug) {
        const RECT rect = GetObjectSurfaceRectPlug();
        CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
        m_pPlug = pManager ? pManager->CreateAdvSurface(rect.right - rect.left,
                                                        rect.bottom - rect.top, NeedAlpha() != 0)
                           : nullptr;
        if (!m_pPlug)
            return nullptr;
        // A fresh surface holds no picture yet; the dirty mark makes the update below render it.
        m_bPlugDirty = TRUE;
    }
    m_pPlug->AddRef();
    ++m_nPlugUses;
    UpdateObjectSurfacePlug(&m_pPlug, pView);
    return m_pPlug;
}

// Exchanges the caller's surface for the current one and renders the content if it is dirty. A
// caller holding an outdated surface thus leaves with the new one. Passing &m_pPlug itself is
// allowed: reference and count go up and down by one, so only the rendering takes effect.
void CLayoutObject::UpdateObjectSurfacePlug(CAdvSurface** ppSurface, CPx8View* pView)
{
    if (!ppSurface)
        return;
    // The new hand-out first, so that giving back the old one cannot free it.
    CAdvSurface* pHeld = *ppSurface;
    if (m_pPlug) {
        m_pPlug->AddRef();
        ++m_nPlugUses;
    }
    if (pHeld) {
        // The count covers only the current surface; an older one drops its reference without
        // touching it.
        if (pHeld == m_pPlug && m_nPlugUses > 0)
            --m_nPlugUses;
        pHeld->Release();
    }
    *ppSurface = m_pPlug;
    if (m_bPlugDirty && m_pPlug) {
        LayoutObjectDisplayLock lock(pView ? pView : GetWindow(), kLayoutObjectPlugLockWait);
        if (lock.Held())
            RenderPlugSurface(pView);
    }
    m_bPlugDirty = FALSE;
}

// Takes back a hand-out. When the last one returns, the object frees its own surface as well and
// the content is rendered anew next time, unless bKeep asks to hold on to it.
void CLayoutObject::ReleaseObjectSurfacePlug(CAdvSurface* pSurface, BOOL bKeep)
{
    if (!pSurface)
        return;
    // Compared before the release, because a surface that is not the object's own may be gone
    // afterwards. For the object's own surface its reference keeps m_pPlug valid.
    const bool bPlug = pSurface == m_pPlug;
    pSurface->Release();
    if (!bPlug)
        return;
    if (m_nPlugUses > 0)
        --m_nPlugUses;
    if (m_nPlugUses == 0 && !bKeep) {
        m_pPlug->Release();
        m_pPlug = nullptr;
    }
}

void CLayoutObject::DestroyObjectSurfacePlug()
{
    CPx8View* pView = GetPage() ? GetWindow() : nullptr;
    LayoutObjectDisplayLock lock(pView, kLayoutObjectLockWait);
    if (!lock.Held())
        return;
    // Hand-outs still out keep their own references; the object gives up its own.
    if (m_pPlug)
        m_pPlug->Release();
    m_pPlug = nullptr;
    // Outstanding hand-outs no longer match m_pPlug, so ReleaseObjectSurfacePlug later drops just
    // their reference and leaves this count alone.
    m_nPlugUses = 0;
}

void CLayoutObject::RenderPlugSurface(CPx8View* pView)
{
    if (!m_pPlug)
        return;
    // Shifts page coordinates so that the object's top left corner lands on the surface's origin:
    // an object at 100, 50 is drawn with offset -100, -50.
    const POINT offset = {-m_position.left, -m_position.top};
    DrawPlug(m_pPlug, &offset, nullptr, pView, DRAW_PLUGSURFACE);
}

// Hands out the composite, made or updated as needed, with a reference that the caller returns
// through ReleaseObjectSurface. Null means there is no page window, the display lock was not
// obtained in time or a surface could not be made; Draw then falls back to drawing the content
// directly.
CAdvSurface* CLayoutObject::GetObjectSurface(CPx8View* pView)
{
    CPx8View* pShown = GetPage() ? GetWindow() : nullptr;
    if (!pShown)
        return nullptr;
    LayoutObjectDisplayLock lock(pShown, kLayoutObjectLockWait);
    if (!lock.Held())
        return nullptr;
    // Both kinds of composite read the content surface, so it must exist first. The hand-out goes
    // straight back with bKeep TRUE, which lowers the count but leaves the surface in place.
    if (!m_pPlug) {
        CAdvSurface* pPlug = GetObjectSurfacePlug(pView);
        if (!pPlug)
            return nullptr;
        ReleaseObjectSurfacePlug(pPlug, TRUE);
    }
    CAdvSurface* pResult = nullptr;
    if (m_pObjectSurface) {
        m_pObjectSurface->AddRef();
        ++m_nObjectSurfaceUses;
        pResult = m_pObjectSurface;
        // No pending bits means the cached composite is current and is handed out as it is.
        if (m_surfaceFlags)
            UpdateObjectSurface(&pResult, pView);
        return pResult;
    }
    if (NeedsObjectSurface()) {
        const RECT rect = GetObjectSurfaceRect();
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
        if (!pManager)
            return nullptr;
        CAdvSurface* pSurface = nullptr;
        // A shadow or glow reaches beyond the content and needs pixels of its own, so the surface
        // is separate, sized to the grown rectangle and has an alpha channel.
        if (HasVisibleShadow() || HasVisibleGlow()) {
            pSurface = pManager->CreateAdvSurface(width, height, true);
        } else {
            // Opacity and mask only add an alpha channel to the content's own pixels.
            CAlphaChannel* pAlpha = pManager->CreateAlphaChannel(width, height);
            if (pAlpha) {
                pSurface = new CAdvSurface;
                pSurface->SetSurface(m_pPlug->GetSurface());
                pSurface->SetAlphaChannel(pAlpha);
                pAlpha->Release();
            }
        }
        if (!pSurface)
            return nullptr;
        m_pObjectSurface = pSurface;
        // Bit 4 makes the update below fill in the new surface, whose alpha has not been set yet.
        m_surfaceFlags = 4;
    } else {
        // With no effects the content surface doubles as the composite. It gets a second reference
        // so that m_pPlug and m_pObjectSurface can be released independently.
        m_pObjectSurface = m_pPlug;
        m_pObjectSurface->AddRef();
    }
    m_pObjectSurface->AddRef();
    ++m_nObjectSurfaceUses;
    pResult = m_pObjectSurface;
    UpdateObjectSurface(&pResult, pView);
    return pResult;
}

// Brings the composite up to date according to m_surfaceFlags: 8 refreshes the content, 4
// composites again. When the size no longer fits, everything is thrown away and the caller's
// pointer is replaced, so a caller must go on with *ppSurface and not with an older copy.
void CLayoutObject::UpdateObjectSurface(CAdvSurface** ppSurface, CPx8View* pView)
{
    if (!m_pObjectSurface)
        return;
    const RECT rect = GetObjectSurfaceRect();
    if (rect.right - rect.left != m_pObjectSurface->GetWidth()
        || rect.bottom - rect.top != m_pObjectSurface->GetHeight()) {
        // Destroying first clears m_pObjectSurface, so the release of the caller's surface merely
        // drops its reference and GetObjectSurface builds one of the right size.
        DestroyObjectSurface();
        if (ppSurface) {
            if (*ppSurface)
                ReleaseObjectSurface(*ppSurface, 0);
            *ppSurface = GetObjectSurface(pView);
        }
        return;
    }
    // The content comes before the composite, which is made from its pixels.
    if (m_surfaceFlags & 8)
        UpdateObjectSurfacePlug(&m_pPlug, pView);
    if (!m_pPlug)
        return;
    // SetAlphaPath can add a mask after Prepare and PrepareForScreen have run, so both steps are
    // made up for here.
    if (m_pAlphaMask && m_pAlphaMask->HasAlphaPicture()) {
        if (!m_pAlphaMask->IsPrepared())
            m_pAlphaMask->Prepare(this, pView);
        if (!m_pAlphaMask->IsPreparedForScreen())
            m_pAlphaMask->PrepareForScreen(pView, GetDocument(), nullptr);
    }
    // When the composite is the content surface itself there is nothing to combine.
    if ((m_surfaceFlags & 4) && m_pObjectSurface != m_pPlug) {
        if (!HasVisibleShadow() && !HasVisibleGlow())
            CompositeShared();
        else if (!CompositeOwn(pView))
            return;
    }
    m_surfaceFlags = 0;
}

// Composites without pixels of its own: the surface shares the content's pixels and only the alpha
// channel is computed, as content alpha times mask times opacity, with absent factors left out.
void CLayoutObject::CompositeShared()
{
    // A content surface made again since brings new pixels.
    if (m_pObjectSurface->GetSurface() != m_pPlug->GetSurface())
        m_pObjectSurface->SetSurface(m_pPlug->GetSurface());
    CAlphaChannel* pTarget = m_pObjectSurface->GetAlphaChannel();
    if (!pTarget)
        return;
    // Percent to 0..255, rounded down: 100 gives 255, for which scaling is skipped, and 50 gives
    // 127.
    const int a = EffectiveOpacity() * 255 / 100;
    CAlphaChannel* pContent = m_pPlug->GetAlphaChannel();
    CAlphaChannel* pMask = m_pAlphaMask ? m_pAlphaMask->GetAlphaChannel() : nullptr;
    if (pContent) {
        pTarget->Copy(0, 0, pContent, nullptr, nullptr);
        if (pMask)
            pTarget->Multiply(0, 0, pMask, nullptr, nullptr);
        if (a != 255)
            pTarget->Scale(nullptr, a);
    } else if (pMask) {
        pTarget->Copy(0, 0, pMask, nullptr, nullptr);
        if (a != 255)
            pTarget->Scale(nullptr, a);
    } else {
        // With neither content alpha nor mask the opacity is the same everywhere, except that
        // pixels in the colour key are cleared so they stay see-through.
        pTarget->Fill(nullptr, static_cast<BYTE>(a));
        if (m_pPlug->HasColorKey())
            pTarget->ClearWhereKey(0, 0, m_pPlug->GetSurface(),
                                   static_cast<COLORREF>(m_pPlug->GetColorKey()), nullptr, nullptr);
    }
}

// Composites on a separate surface: cleared first, then shadow, glow and content on top. Returns
// false only when the surface has no alpha channel, which leaves the update pending in
// UpdateObjectSurface.
bool CLayoutObject::CompositeOwn(CPx8View* pView)
{
    CAlphaChannel* pTarget = m_pObjectSurface->GetAlphaChannel();
    if (!pTarget)
        return false;
    const int a = EffectiveOpacity() * 255 / 100;
    const RECT rect = GetObjectSurfaceRect();
    const RECT content = GetObjectSurfaceRectPlug();
    // Where the content lies inside the grown rectangle: content starting at x = 100 in a
    // rectangle starting at 95 is drawn at 5.
    const int dx = content.left - rect.left;
    const int dy = content.top - rect.top;
    // The surface is reused between updates, so without clearing, the previous shadow and content
    // would show through.
    pTarget->Fill(nullptr, 0);
    m_pObjectSurface->GetSurface()->Fill(nullptr, RGB(0, 0, 0), nullptr);
    // The effects are drawn before the content so that they lie beneath it.
    for (CShadow* pEffect : {m_pShadow, m_pGlow}) {
        if (pEffect && pEffect->GetOpacity() > 0)
            pEffect->Draw(m_pObjectSurface, dx, dy, pView, this, nullptr);
    }
    CAlphaChannel* pContent = m_pPlug->GetAlphaChannel();
    CAlphaChannel* pMask = m_pAlphaMask ? m_pAlphaMask->GetAlphaChannel() : nullptr;
    if (pMask) {
        CAlphaChannel* pUsed = pMask;
        // The mask's channel is kept for later composites, so further factors are multiplied into
        // a temporary copy. With no content alpha and full opacity the mask serves directly, and
        // the release below skips it.
        if (pContent || a != 255) {
            CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
            pUsed = pManager ? pManager->CreateAlphaChannel(pMask->GetWidth(), pMask->GetHeight())
                             : nullptr;
            if (!pUsed)
                return true;
            pUsed->Copy(0, 0, pMask, nullptr, nullptr);
            if (pContent)
                pUsed->Multiply(0, 0, pContent, nullptr, nullptr);
            if (a != 255)
                pUsed->Scale(nullptr, a);
        }
        m_pObjectSurface->BltMasked(dx, dy, m_pPlug, pUsed, nullptr, nullptr);
        if (pUsed != pMask)
            pUsed->Release();
    } else if (a == 255) {
        if (pContent)
            m_pObjectSurface->BltMasked(dx, dy, m_pPlug, pContent, nullptr, nullptr);
        else
            m_pObjectSurface->Blt(dx, dy, m_pPlug, nullptr, nullptr);
    } else {
        m_pObjectSurface->BlendBlt(dx, dy, m_pPlug, a, nullptr, nullptr);
    }
    return true;
}

// Lowers the count only for the current composite; a surface replaced meanwhile just loses its
// reference. The composite itself stays cached even when the count reaches 0.
void CLayoutObject::ReleaseObjectSurface(CAdvSurface* pSurface, int)
{
    if (!pSurface)
        return;
    if (pSurface == m_pObjectSurface && m_nObjectSurfaceUses > 0)
        --m_nObjectSurfaceUses;
    pSurface->Release();
}

// Discards what the effects have built but keeps the CShadow objects, so their settings survive.
void CLayoutObject::DropShapes()
{
    if (m_pShadow)
        m_pShadow->Destroy();
    if (m_pGlow)
        m_pGlow->Destroy();
}

// Drops composite, content surface and effect shapes together. It does nothing at all without a
// composite, so a caller that must also be rid of a lone content surface calls
// DestroyObjectSurfacePlug as well.
void CLayoutObject::DestroyObjectSurface()
{
    if (!m_pObjectSurface)
        return;
    CPx8View* pView = GetPage() ? GetWindow() : nullptr;
    LayoutObjectDisplayLock lock(pView, kLayoutObjectLockWait);
    if (!lock.Held())
        return;
    // This takes the display lock again; a Win32 mutex may be acquired repeatedly by the thread
    // that owns it, so the nested wait does not block.
    DestroyObjectSurfacePlug();
    if (m_pAlphaMask)
        m_pAlphaMask->Invalidate();
    m_nObjectSurfaceUses = 0;
    m_pObjectSurface->Release();
    m_pObjectSurface = nullptr;
    DropShapes();
}

// Marks work for the next GetObjectSurface instead of doing it now. The bits of reasons are 1 for
// the shadow's shape, 2 for the glow's shape, 4 for compositing and 8 for the content; a shadow
// setter passes 5, a glow setter 6. Nothing is marked while the object has no page window.
void CLayoutObject::InvalidateObjectSurface(int reasons)
{
    CPx8View* pView = GetPage() ? GetWindow() : nullptr;
    if (!pView)
        return;
    {
        LayoutObjectDisplayLock lock(pView, kLayoutObjectLockWait);
        if (!lock.Held())
            return;
        if ((reasons & 1) && m_pShadow)
            m_pShadow->Destroy();
        if ((reasons & 2) && m_pGlow)
            m_pGlow->Destroy();
        if (reasons & 8) {
            InvalidateObjectSurfacePlug();
            if (m_pAlphaMask)
                m_pAlphaMask->Invalidate();
        }
        m_surfaceFlags = reasons & 12;
    }
    // A container composites what it holds: it changes with it.
    CLayoutObjectList* pList = GetObjectList();
    if (auto* pContainer = pList ? dynamic_cast<CLayoutObject*>(pList->GetOwner()) : nullptr)
        pContainer->InvalidateObjectSurface(reasons);
}

// Goes further than InvalidateObjectSurface: the surfaces, the effect shapes and the mask's data
// are released at once, not just marked.
void CLayoutObject::Invalidate()
{
    CPx8View* pView = GetPage() ? GetWindow() : nullptr;
    if (!pView)
        return;
    LayoutObjectDisplayLock lock(pView, kLayoutObjectLockWait);
    if (!lock.Held())
        return;
    DestroyObjectSurface();
    // Needed in its own right, since DestroyObjectSurface returns before dropping the shapes when
    // there is no composite.
    DropShapes();
    if (m_pAlphaMask)
        m_pAlphaMask->Destroy();
}

int CLayoutObject::Start(CPx8View* pView)
{
    return RunPlug(pView, &CStartStopablePlug::Start);
}

int CLayoutObject::Stop(CPx8View* pView)
{
    return RunPlug(pView, &CStartStopablePlug::Stop);
}

int CLayoutObject::Pause(CPx8View* pView)
{
    return RunPlug(pView, &CStartStopablePlug::Pause);
}

// Runs one of the three controls on kinds that also derive from CStartStopablePlug, with the page
// locked for the length of the call. Other kinds, and objects without a page, return FALSE.
int CLayoutObject::RunPlug(CPx8View* pView, int (CStartStopablePlug::*pRun)(CPx8View*))
{
    auto* pPlug = dynamic_cast<CStartStopablePlug*>(this);
    CPage* pPage = GetPage();
    if (!pPlug || !pPage)
        return FALSE;
    pPage->LockPage();
    const int result = (pPlug->*pRun)(pView);
    pPage->UnlockPage();
    return result;
}

void CLayoutObject::Show(CPx8View* pView)
{
    if (m_bShow)
        return;
    m_bShow = 1;
    if (pView)
        pView->InvalidateObject(this, 0);
}

void CLayoutObject::Hide(CPx8View* pView)
{
    if (!m_bShow)
        return;
    m_bShow = 0;
    if (pView)
        pView->InvalidateObject(this, 0);
}

// Counts running animations, so each start needs its matching stop to bring the number back.
void CLayoutObject::StartAnimation(void*, CPx8View*)
{
    ++m_nAnimations;
}

void CLayoutObject::StopAnimation(void*, CPx8View*)
{
    --m_nAnimations;
}

void CLayoutObject::Animate(const RECT& rect, CPx8View*)
{
    m_position = rect;
}

void CLayoutObject::SetRect(const RECT& rect)
{
    m_position = rect;
}

// Only records the wish and returns the previously requested state; ApplyNewOnTopAnimating makes
// it current. Several requests before that collapse into the last one.
int CLayoutObject::SetOnTopAnimating(int state)
{
    const int previous = m_requestedOnTopAnimating;
    m_requestedOnTopAnimating = state;
    return previous;
}

// Returns 1 only if the state really changed, so requesting a state and withdrawing it again
// reports 0.
int CLayoutObject::ApplyNewOnTopAnimating()
{
    const bool bChanged = m_onTopAnimating != m_requestedOnTopAnimating;
    m_onTopAnimating = m_requestedOnTopAnimating;
    return bChanged ? 1 : 0;
}

BOOL CLayoutObject::HasVisibleShadow() const
{
    return m_pShadow && m_pShadow->IsVisible();
}

BOOL CLayoutObject::HasVisibleGlow() const
{
    return m_pGlow && m_pGlow->IsVisible();
}

// The object keeps ownership of what it returns; callers must not delete it.
CShadow* CLayoutObject::MakeShadow()
{
    if (!m_pShadow)
        m_pShadow = new CShadow;
    return m_pShadow;
}

CPx8View* CLayoutObject::GetWindow()
{
    CPage* pPage = GetPage();
    return pPage ? pPage->GetPx8Window() : nullptr;
}

CPictureFiles* CLayoutObject::GetPictureFiles()
{
    return GetDocument();
}

CPx8View* CLayoutObject::ShownView()
{
    return GetWindow();
}

// The upper limit for resizing by script: twice the document's window in each direction, so 800 by
// 600 allows 1600 by 1200. Without a document a fixed size stands in.
SIZE CLayoutObject::GetMaxSize()
{
    CPx8Document* pDocument = GetDocument();
    if (!pDocument)
        return {640, 480};
    return {2 * pDocument->GetWindowWidth(), 2 * pDocument->GetWindowHeight()};
}

void CLayoutObject::StartChangeProperties(CPx8View*)
{
    if (CPage* pPage = GetPage())
        pPage->SetDirty();
}

void CLayoutObject::EndChangeProperties(CPx8View* pView)
{
    // The display lock is the caller's business: nothing here took it, so nothing here
    // gives it back.
    CPage* pPage = GetPage();
    if (!pView && pPage)
        pView = pPage->GetPx8Window();
    if (!pPage || !pView)
        return;
    RECT rect = GetObjectSurfaceRect();
    // One pixel of margin on each side is repainted along with the object's area, effects
    // included.
    InflateRect(&rect, 1, 1);
    pView->InvalidateAnimationBuffer(&rect);
    pView->InvalidateBackBuffer(&rect);
    pView->InvalidateRedraw(&rect);
}

// The mask and effects are deleted after the surfaces, because DestroyObjectSurface still calls on
// them. DestroyObjectSurfacePlug follows separately for the case of content without a composite.
void CLayoutObject::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
    CNamedObject::Destroy();
    DestroyObjectSurface();
    DestroyObjectSurfacePlug();
    delete m_pAlphaMask;
    m_pAlphaMask = nullptr;
    delete m_pShadow;
    m_pShadow = nullptr;
    delete m_pGlow;
    m_pGlow = nullptr;
}

// Writes named values. Effects are stored only while visible, and the ExistShadow and ExistGlow
// entries tell Load whether their values follow.
bool CLayoutObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CNamedObject::Save(pStorage, bDeep) || !CPersistentListElement::Save(pStorage, bDeep)
        || !CEventSource::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Show", static_cast<LONG>(m_bShow));
    pStorage->Save("Keywords", m_keywords.c_str());
    pStorage->Save("Search", static_cast<LONG>(m_bSearch));
    pStorage->Save("Opacity", static_cast<LONG>(m_opacity));
    pStorage->Save("TabStop", static_cast<LONG>(m_bTabStop));
    pStorage->Save("Locked", static_cast<LONG>(m_bLocked));
    pStorage->Save("Notes", m_notes.c_str());
    pStorage->Save("Position", m_position);
    pStorage->Save("HitTest", static_cast<LONG>(m_bHitTest));
    pStorage->Save("MouseTransparent", static_cast<LONG>(m_bMouseTransparent));
    if (m_pAlphaMask)
        pStorage->Save("AlphaPathWrapper", m_pAlphaMask->GetAlphaPath().c_str());
    const bool bShadow = HasVisibleShadow();
    if (bShadow)
        m_pShadow->Save(pStorage, "Shadow");
    pStorage->Save("ExistShadow", static_cast<LONG>(bShadow ? 1 : 0));
    const bool bGlow = HasVisibleGlow();
    if (bGlow)
        m_pGlow->Save(pStorage, "Glow");
    pStorage->Save("ExistGlow", static_cast<LONG>(bGlow ? 1 : 0));
    return true;
}

bool CLayoutObject::Load(CStorage* pStorage)
{
    // Fetched before the base parts load, since loading can change the owner.
    CPersistentList* pPlace = GetStandingList();
    if (!CNamedObject::Load(pStorage) || !CPersistentListElement::Load(pStorage)
        || !CEventSource::Load(pStorage))
        return false;
    // The events' part reads the owner too: an object standing in a list stays that list's.
    if (pPlace && CChild::GetOwner() != static_cast<COwner*>(pPlace))
        CChild::SetOwner(pPlace);
    // The two helpers leave the member untouched when an entry is missing, so storage lacking a
    // newer name keeps the current value.
    auto loadInt = [pStorage](const char* pszName, int& target) {
        LONG value = 0;
        if (pStorage->Load(pszName, value))
            target = value;
    };
    auto loadText = [pStorage](const char* pszName, CStringEx& target) {
        CString text;
        if (pStorage->Load(pszName, text))
            target = text.GetString();
    };
    loadInt("Show", m_bShow);
    loadText("Keywords", m_keywords);
    loadInt("Search", m_bSearch);
    loadInt("Opacity", m_opacity);
    loadInt("TabStop", m_bTabStop);
    loadInt("Locked", m_bLocked);
    loadText("Notes", m_notes);
    pStorage->Load("Position", m_position);
    loadInt("HitTest", m_bHitTest);
    loadInt("MouseTransparent", m_bMouseTransparent);
    CStringEx alphaPath;
    loadText("AlphaPathWrapper", alphaPath);
    if (!alphaPath.IsEmpty()) {
        if (!m_pAlphaMask)
            m_pAlphaMask = new CAlphaWrapper;
        m_pAlphaMask->SetAlphaPath(alphaPath.c_str());
    }
    int bExists = 0;
    loadInt("ExistShadow", bExists);
    if (bExists) {
        if (!m_pShadow)
            m_pShadow = new CShadow;
        m_pShadow->Load(pStorage, "Shadow");
    }
    // Reset so that a missing ExistGlow entry does not inherit the shadow's answer.
    bExists = 0;
    loadInt("ExistGlow", bExists);
    if (bExists) {
        if (!m_pGlow)
            m_pGlow = new CShadow;
        m_pGlow->Load(pStorage, "Glow");
    }
    return true;
}

GUID CLayoutObject::GetClassID()
{
    return kLayoutObjectClassId;
}

// Reads the positional record in the order SaveM7 writes it. Version 2 added mask, shadow and
// opacity, 4 the glow, 5 the tab stop, 6 the lock, 7 the hit test and 8 the notes; fields newer
// than the record keep their values. Success is 1, not S_OK; after a CHResultExcept its code is
// returned and the fields read so far stay changed.
int CLayoutObject::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        CStringEx name;
        in >> name;
        // Straight into the name: the page's pool takes the object back below.
        SetNamePool(nullptr);
        SetName(name.c_str(), FALSE);
        // The sides are signed 16-bit numbers in the record, so they range from -32768 to 32767.
        SHORT sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        m_position = {sides[0], sides[1], sides[2], sides[3]};
        m_bShow = LayoutObjectReadByte(in);
        // SaveM7 writes a zero here; it must be read to keep the stream in step, though the value
        // is not used.
        unsigned int reserved = 0;
        in >> reserved;
        CStringEx keywords;
        in >> keywords;
        m_keywords = keywords.c_str();
        m_bSearch = LayoutObjectReadByte(in);
        // The kind's own data sits in the middle of the common record, between the search flag and
        // the events.
        pStream->LoadObjectPlug(this);
        if (LayoutObjectReadByte(in)) {
            CEventList* pEvents = GetEventList(1);
            if (!pEvents)
                throw CHResultExcept(E_FAIL);
            in.Load(pEvents);
        }
        if (CPage* pPage = GetPage())
            SetNamePool(pPage);
        if (version >= 2) {
            if (LayoutObjectReadByte(in)) {
                if (!m_pAlphaMask)
                    m_pAlphaMask = new CAlphaWrapper;
                CStringEx path;
                in >> path;
                m_pAlphaMask->SetAlphaPath(path.c_str());
                // With a document at hand, the path as stored is replaced by the one AdjustPath
                // returns; otherwise the stored path stays.
                if (CPx8Document* pDocument = GetDocument())
                    m_pAlphaMask->SetAlphaPath(pDocument->AdjustPath(path.c_str()).c_str());
            }
            if (LayoutObjectReadByte(in)) {
                if (!m_pShadow)
                    m_pShadow = new CShadow;
                m_pShadow->LoadFromStream(pStream, version);
            }
            m_opacity = LayoutObjectReadByte(in);
        }
        if (version >= 4 && LayoutObjectReadByte(in)) {
            if (!m_pGlow)
                m_pGlow = new CShadow;
            m_pGlow->LoadFromStream(pStream, version);
        }
        if (version >= 5)
            m_bTabStop = LayoutObjectReadByte(in);
        if (version >= 6)
            m_bLocked = LayoutObjectReadByte(in);
        if (version >= 7)
            m_bHitTest = LayoutObjectReadByte(in);
        if (version >= 8) {
            CStringEx notes;
            in >> notes;
            m_notes = notes;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Writes the current layout, including all fields up to version 8, so a new field goes at the end
// here and behind a version test in LoadM7.
int CLayoutObject::SaveM7(CJOutStream* pStream)
{
    // Saving changes the object: a mask without a picture and invisible effects are deleted first,
    // so the presence bytes below can simply test the pointers. The settings of a dropped effect
    // are lost, and its getters return 0 from then on.
    if (m_pAlphaMask && !m_pAlphaMask->HasAlphaPicture()) {
        delete m_pAlphaMask;
        m_pAlphaMask = nullptr;
    }
    if (m_pShadow && !HasVisibleShadow()) {
        delete m_pShadow;
        m_pShadow = nullptr;
    }
    if (m_pGlow && !HasVisibleGlow()) {
        delete m_pGlow;
        m_pGlow = nullptr;
    }
    try {
        CJOutStreamWrapper out(pStream);
        // The record has room for 16 bits a side: a left of 70000 would be stored as 4464.
        out << CStringEx(GetName());
        // Coordinates beyond 16 bits keep their low 16 bits.
        out << static_cast<short>(m_position.left) << static_cast<short>(m_position.top)
            << static_cast<short>(m_position.right) << static_cast<short>(m_position.bottom);
        LayoutObjectWriteByte(out, m_bShow);
        out << static_cast<unsigned int>(0);
        out << static_cast<const CStringEx&>(m_keywords);
        LayoutObjectWriteByte(out, m_bSearch);
        if (!pStream->SaveObjectPlug(this))
            throw CHResultExcept(E_FAIL);
        const bool bHasEvents = HasEvents();
        LayoutObjectWriteByte(out, bHasEvents ? 1 : 0);
        if (bHasEvents)
            out.Save(PeekEventList());
        LayoutObjectWriteByte(out, m_pAlphaMask ? 1 : 0);
        if (m_pAlphaMask)
            out << static_cast<const CStringEx&>(m_pAlphaMask->GetAlphaPath());
        LayoutObjectWriteByte(out, m_pShadow ? 1 : 0);
        if (m_pShadow)
            m_pShadow->SaveToStream(pStream);
        LayoutObjectWriteByte(out, m_opacity);
        LayoutObjectWriteByte(out, m_pGlow ? 1 : 0);
        if (m_pGlow)
            m_pGlow->SaveToStream(pStream);
        LayoutObjectWriteByte(out, m_bTabStop);
        LayoutObjectWriteByte(out, m_bLocked);
        LayoutObjectWriteByte(out, m_bHitTest);
        out << m_notes;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Creates the object for the next record in a stream: class id to type name by the factory, then
// type name to object by the pPOM. It does not load the record. Null is returned for a null or
// unreadable id, an unknown type or a type that is not a layout object.
CLayoutObject* CLayoutObject::CreateM7LayoutObject(CJInStream* pStream, CPOM* pPOM)
{
    if (!pStream || !pPOM)
        return nullptr;
    GUID id = GUID{};
    if (!pStream->PeekObjectClassID(&id) || std::memcmp(&id, &GUID_NULL, sizeof(GUID)) == 0)
        return nullptr;
    auto* pFactory = dynamic_cast<CPx8Factory*>(pPOM->GetCreator());
    if (!pFactory)
        return nullptr;
    const CString type = pFactory->GetTypeFromClsid(id);
    if (type.IsEmpty())
        return nullptr;
    CPersistentObject* pMade = pPOM->CreateObject(type.GetString(), ID_NULL_OBJECT);
    auto* pObject = dynamic_cast<CLayoutObject*>(pMade);
    // The factory can know types of other families; such an object is of no use here and is
    // deleted instead of leaked.
    if (!pObject && pMade)
        pMade->Delete();
    return pObject;
}

HRESULT CLayoutObject::get_Visible(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<short>(m_bShow);
    return S_OK;
}

// Any nonzero value shows the object. Without a view the call fails and changes nothing.
HRESULT CLayoutObject::put_Visible(VARIANT_BOOL value)
{
    if (value == m_bShow)
        return S_OK;
    CPx8View* pView = ShownView();
    if (!pView)
        return E_FAIL;
    StartChangeProperties(pView);
    if (value) {
        Show(pView);
        EndChangeProperties(pView);
        // Comes after EndChangeProperties, so the new state is set and the view invalidated before
        // the change is announced; hiding follows the same order.
        PostShow(pView);
    } else {
        Hide(pView);
        EndChangeProperties(pView);
        PostHide(pView);
    }
    return S_OK;
}

HRESULT CLayoutObject::get_X(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_position.left;
    return S_OK;
}

// Moves without resizing: sides 10 and 60 with a new x of 30 shift by 20 to 30 and 80.
HRESULT CLayoutObject::put_X(LONG value)
{
    if (value == m_position.left)
        return S_OK;
    CPx8View* pView = ShownView();
    StartChangeProperties(pView);
    RECT rect = m_position;
    OffsetRect(&rect, static_cast<int>(value - rect.left), 0);
    Animate(rect, pView);
    EndChangeProperties(pView);
    return S_OK;
}

HRESULT CLayoutObject::get_Y(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_position.top;
    return S_OK;
}

HRESULT CLayoutObject::put_Y(LONG value)
{
    if (value == m_position.top)
        return S_OK;
    CPx8View* pView = ShownView();
    StartChangeProperties(pView);
    RECT rect = m_position;
    OffsetRect(&rect, 0, static_cast<int>(value - rect.top));
    Animate(rect, pView);
    EndChangeProperties(pView);
    return S_OK;
}

HRESULT CLayoutObject::get_Width(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_position.right - m_position.left;
    return S_OK;
}

// Negative widths become 0 and large ones are cut to GetMaxSize: in an 800 pixel wide window, 5000
// becomes 1600. The left side stays where it is.
HRESULT CLayoutObject::put_Width(LONG value)
{
    if (m_position.left + value == m_position.right)
        return S_OK;
    const SIZE most = GetMaxSize();
    value = value < 0 ? 0 : (value > most.cx ? most.cx : value);
    CPx8View* pView = ShownView();
    StartChangeProperties(pView);
    // The surfaces were made for the old size, so they go before the position changes.
    DestroyObjectSurface();
    RECT rect = m_position;
    rect.right = static_cast<LONG>(rect.left + value);
    // Without a view the side is set directly and nothing is animated.
    if (pView)
        Animate(rect, pView);
    else
        m_position.right = rect.right;
    EndChangeProperties(pView);
    return S_OK;
}

HRESULT CLayoutObject::get_Height(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_position.bottom - m_position.top;
    return S_OK;
}

HRESULT CLayoutObject::put_Height(LONG value)
{
    if (m_position.top + value == m_position.bottom)
        return S_OK;
    const SIZE most = GetMaxSize();
    value = value < 0 ? 0 : (value > most.cy ? most.cy : value);
    CPx8View* pView = ShownView();
    StartChangeProperties(pView);
    DestroyObjectSurface();
    RECT rect = m_position;
    rect.bottom = static_cast<LONG>(rect.top + value);
    if (pView)
        Animate(rect, pView);
    else
        m_position.bottom = rect.bottom;
    EndChangeProperties(pView);
    return S_OK;
}

// The string is newly allocated and, by COM rules, the caller frees it with SysFreeString.
HRESULT CLayoutObject::get_Name(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(GetName()).AllocSysString();
    return S_OK;
}

// Scripts cannot rename an object. S_FALSE is a success code, so the attempt is ignored without
// raising an error.
HRESULT CLayoutObject::put_Name(BSTR)
{
    return S_FALSE;
}

HRESULT CLayoutObject::get_Opacity(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_opacity;
    return S_OK;
}

// Limits the value to 0 to 100 before comparing, so 150 on a fully opaque object counts as no
// change.
HRESULT CLayoutObject::put_Opacity(LONG value)
{
    value = value < 0 ? 0 : (value > 100 ? 100 : value);
    if (value == m_opacity)
        return S_OK;
    CPx8View* pView = ShownView();
    if (!pView)
        return E_FAIL;
    StartChangeProperties(pView);
    // At 100 the composite may be the content surface itself, which UpdateObjectSurface never
    // composites. Destroying it lets GetObjectSurface build one with its own alpha channel;
    // otherwise the new opacity would not show.
    if (m_opacity == 100 && OpacitySupport() == 1)
        DestroyObjectSurface();
    m_opacity = static_cast<int>(value);
    // Only the composite depends on opacity, so the content is not marked for rendering.
    InvalidateObjectSurface(4);
    EndChangeProperties(pView);
    return S_OK;
}

// A missing effect reads as 0 and is not created by asking.
HRESULT CLayoutObject::GetEffect(const CShadow* pEffect, LONG (*pGet)(const CShadow&), LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = pEffect ? pGet(*pEffect) : 0;
    return S_OK;
}

// Common path of the shadow and glow setters. The effect is taken by reference to the pointer, so
// the first setting can create it; the object then owns it. The view is tested first, so a failed
// call creates nothing.
HRESULT CLayoutObject::PutEffect(CShadow*& pEffect, int reason, void (CShadow::*pSet)(int),
                                 int value)
{
    CPx8View* pView = ShownView();
    if (!pView)
        return E_FAIL;
    if (!pEffect)
        pEffect = new CShadow;
    StartChangeProperties(pView);
    // A null setter stands for the colour, whose setter takes a COLORREF and does not fit the int
    // signature.
    if (pSet)
        (pEffect->*pSet)(value);
    else
        LayoutObjectSetColor(*pEffect, value);
    InvalidateObjectSurface(reason);
    EndChangeProperties(pView);
    return S_OK;
}

// Separate from GetEffect because the colour is an unsigned value; 0 means either black or no
// shadow.
HRESULT CLayoutObject::get_ShadowColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_pShadow ? m_pShadow->GetColor() : 0;
    return S_OK;
}

HRESULT CLayoutObject::put_ShadowColor(ULONG value)
{
    // 5 is 1 + 4: discard the shadow's shape and composite again.
    return PutEffect(m_pShadow, 5, nullptr, static_cast<int>(value));
}

HRESULT CLayoutObject::get_ShadowWidth(LONG* pValue)
{
    return GetEffect(m_pShadow, LayoutObjectShadowWidth, pValue);
}

HRESULT CLayoutObject::put_ShadowWidth(LONG value)
{
    return PutEffect(m_pShadow, 5, &CShadow::SetWidth, static_cast<int>(value));
}

HRESULT CLayoutObject::get_ShadowBlur(LONG* pValue)
{
    return GetEffect(m_pShadow, LayoutObjectShadowBlur, pValue);
}

HRESULT CLayoutObject::put_ShadowBlur(LONG value)
{
    return PutEffect(m_pShadow, 5, &CShadow::SetBlur, static_cast<int>(value));
}

HRESULT CLayoutObject::get_ShadowX(LONG* pValue)
{
    return GetEffect(m_pShadow, LayoutObjectShadowX, pValue);
}

HRESULT CLayoutObject::put_ShadowX(LONG value)
{
    return PutEffect(m_pShadow, 5, &CShadow::SetXdisplacement, static_cast<int>(value));
}

HRESULT CLayoutObject::get_ShadowY(LONG* pValue)
{
    return GetEffect(m_pShadow, LayoutObjectShadowY, pValue);
}

HRESULT CLayoutObject::put_ShadowY(LONG value)
{
    return PutEffect(m_pShadow, 5, &CShadow::SetYdisplacement, static_cast<int>(value));
}

HRESULT CLayoutObject::get_ShadowOpacity(LONG* pValue)
{
    return GetEffect(m_pShadow, LayoutObjectShadowOpacity, pValue);
}

HRESULT CLayoutObject::put_ShadowOpacity(LONG value)
{
    return PutEffect(m_pShadow, 5, &CShadow::SetOpacity, static_cast<int>(value));
}

HRESULT CLayoutObject::get_GlowColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_pGlow ? m_pGlow->GetColor() : 0;
    return S_OK;
}

HRESULT CLayoutObject::put_GlowColor(ULONG value)
{
    // 6 is 2 + 4: the same for the glow, whose shape is rebuilt without touching the shadow's.
    return PutEffect(m_pGlow, 6, nullptr, static_cast<int>(value));
}

HRESULT CLayoutObject::get_GlowWidth(LONG* pValue)
{
    return GetEffect(m_pGlow, LayoutObjectShadowWidth, pValue);
}

HRESULT CLayoutObject::put_GlowWidth(LONG value)
{
    return PutEffect(m_pGlow, 6, &CShadow::SetWidth, static_cast<int>(value));
}

HRESULT CLayoutObject::get_GlowBlur(LONG* pValue)
{
    return GetEffect(m_pGlow, LayoutObjectShadowBlur, pValue);
}

HRESULT CLayoutObject::put_GlowBlur(LONG value)
{
    return PutEffect(m_pGlow, 6, &CShadow::SetBlur, static_cast<int>(value));
}

HRESULT CLayoutObject::get_GlowX(LONG* pValue)
{
    return GetEffect(m_pGlow, LayoutObjectShadowX, pValue);
}

HRESULT CLayoutObject::put_GlowX(LONG value)
{
    return PutEffect(m_pGlow, 6, &CShadow::SetXdisplacement, static_cast<int>(value));
}

HRESULT CLayoutObject::get_GlowY(LONG* pValue)
{
    return GetEffect(m_pGlow, LayoutObjectShadowY, pValue);
}

HRESULT CLayoutObject::put_GlowY(LONG value)
{
    return PutEffect(m_pGlow, 6, &CShadow::SetYdisplacement, static_cast<int>(value));
}

HRESULT CLayoutObject::get_GlowOpacity(LONG* pValue)
{
    return GetEffect(m_pGlow, LayoutObjectShadowOpacity, pValue);
}

HRESULT CLayoutObject::put_GlowOpacity(LONG value)
{
    return PutEffect(m_pGlow, 6, &CShadow::SetOpacity, static_cast<int>(value));
}

HRESULT CLayoutObject::get_ObjectType(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(GetType()).AllocSysString();
    return S_OK;
}

// Current width as a percentage of the width at Prepare: 300 against 200 gives 150. A prepared
// width of zero gives 0 and avoids the division.
HRESULT CLayoutObject::get_Size(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    const LONG prepared = m_prepared.right - m_prepared.left;
    *pValue = prepared == 0 ? 0.0 : (m_position.right - m_position.left) * 100.0 / prepared;
    return S_OK;
}

// Scales both sides from the size at Prepare, not the current one, so repeated calls do not build
// on each other: 200 by 100 at 150 gives 300 by 150 each time. Fractions are cut off and the top
// left corner stays put.
HRESULT CLayoutObject::put_Size(double value)
{
    CPx8View* pView = ShownView();
    if (!pView)
        return E_FAIL;
    StartChangeProperties(pView);
    const SIZE most = GetMaxSize();
    LONG width = static_cast<LONG>((m_prepared.right - m_prepared.left) * value * 0.01);
    LONG height = static_cast<LONG>((m_prepared.bottom - m_prepared.top) * value * 0.01);
    // Each side is capped by itself, so at the limit the proportions can change.
    width = width > most.cx ? most.cx : width;
    height = height > most.cy ? most.cy : height;
    DestroyObjectSurface();
    RECT rect = m_position;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    Animate(rect, pView);
    EndChangeProperties(pView);
    return S_OK;
}
