#pragma once

#include <Px8ImpExp/ComTypeInfoHolder2.h>
#include <Px8ImpExp/DrawContext.h>
#include <Px8ImpExp/EffectOwner.h>
#include <Px8ImpExp/EventSource.h>
#include <Px8ImpExp/IScriptLayoutObject.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/Keyword.h>
#include <Px8ImpExp/NamedObject.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentListElement.h>
#include <Px8ImpExp/Px8ComObject.h>
#include <Px8ImpExp/StartStopable.h>
#include <Px8ImpExp/StringEx.h>

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CAlphaWrapper;
class CLayoutObjectList;
class CPOM;
class CPx8View;
class CShadow;
class CStartStopablePlug;

/// Base of every object placed on a page: its name in the page's pool, its place in the
/// page's list, its rectangle, visibility, opacity, notes, shadow and glow. Scripts reach it
/// through its common scripting interface; the table and a script share one reference count.
class PX8IMPEXP_EXPORT CLayoutObject
    : public CNamedObject,
      public CPersistentListElement,
      public CEventSource,
      public CPx8ComObject,
      public CStartStopable,
      public ATL::IDispatchImpl<IScriptLayoutObject, &IID_IScriptLayoutObject,
                                &LIBID_PravexKernelLib, 1, 0, CComTypeInfoHolder2<100>>,
      public CJPersist,
      public CEffectOwner,
      public virtual CPageElement
{
public:
    using CommonDispatch =
        ATL::IDispatchImpl<IScriptLayoutObject, &IID_IScriptLayoutObject, &LIBID_PravexKernelLib, 1,
                           0, CComTypeInfoHolder2<100>>;

    CLayoutObject();
    ~CLayoutObject() override;

    BEGIN_COM_MAP(CLayoutObject)
    COM_INTERFACE_ENTRY2(IDispatch, IScriptLayoutObject)
    COM_INTERFACE_ENTRY(IScriptLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return ""; }

    virtual void FinalRelease() {}
    /// The list that holds the object.
    virtual CLayoutObjectList* GetObjectList();
    /// The objects a container holds; none here.
    virtual CLayoutObjectList* GetSubObjectList() { return nullptr; }
    virtual CStringEx GetNotesWithoutTags();
    /// Blits the composited object surface when the object has mask, shadow, glow or opacity,
    /// else lets the kind draw. The offset moves page to target coordinates; the clip is in
    /// target coordinates.
    virtual void Draw(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip,
                      CPx8View* pView, DRAWCONTEXT context);
    /// The kind's own content; kinds that show something draw it here.
    virtual void DrawPlug(CAdvSurface*, const POINT*, const RECT*, CPx8View*, DRAWCONTEXT) {}
    virtual BOOL CanRotate() { return FALSE; }
    double GetRotation() override { return 0.0; }
    POINT GetRotationCenter() override;
    /// What the content surface covers (a turned object's turned bounds), grown to hold the
    /// shadow and the glow.
    RECT GetObjectSurfaceRect() override;
    /// The composited surface with a reference for the caller, up to date; null without a
    /// shown page, a surface or the display lock.
    virtual CAdvSurface* GetObjectSurface(CPx8View* pView);
    /// Carries out the pending work; a changed size makes a new surface in *ppSurface.
    virtual void UpdateObjectSurface(CAdvSurface** ppSurface, CPx8View* pView);
    virtual void ReleaseObjectSurface(CAdvSurface* pSurface, int flag);
    /// Right and bottom exclusive.
    virtual BOOL InsideObj(POINT point);
    virtual BOOL Prepare(CPx8View* pView);
    virtual BOOL UnPrepare(CPx8View* pView);
    virtual BOOL PrepareWinCtrls(CPx8View*) { return TRUE; }
    /// Loads the mask at the object's size for the screen.
    virtual BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary);
    virtual BOOL RemoveWinCtrls(CPx8View*) { return TRUE; }
    virtual void Show(CPx8View* pView);
    virtual void Hide(CPx8View* pView);
    virtual void PostShow(CPx8View*) {}
    virtual void PostHide(CPx8View*) {}
    virtual BOOL IsAnimating() { return m_nAnimations != 0; }
    virtual void StartAnimation(void* pPlug, CPx8View* pView);
    virtual void StopAnimation(void* pPlug, CPx8View* pView);
    /// Moves and sizes the object to the rectangle.
    virtual void Animate(const RECT& rect, CPx8View* pView);
    virtual BOOL AlphaSupport() { return FALSE; }
    virtual BOOL OpacitySupport() { return FALSE; }
    /// 0: no shadow or glow.
    virtual int ShadowSupport() { return 0; }
    virtual BOOL ResizeSupport() { return TRUE; }
    /// Nothing is redrawn.
    virtual void SetRect(const RECT& rect);
    /// Marks the page changed.
    virtual void StartChangeProperties(CPx8View* pView);
    /// Asks the view (the page's when none is given) to redraw the object's area.
    virtual void EndChangeProperties(CPx8View* pView);
    virtual void DestroyObjectSurface();
    /// Reason flags: 1 shadow, 2 glow, 4 recomposite, 8 content.
    virtual void InvalidateObjectSurface(int reasons);
    /// Drops every cached surface, shape and mask, so all is rebuilt on the next draw.
    virtual void Invalidate();
    RECT GetObjectSurfaceRectPlug() override { return m_position; }
    RECT GetPositionRect() override { return m_position; }
    /// The content surface with a reference and a use for the caller, drawn when dirty.
    CAdvSurface* GetObjectSurfacePlug(CPx8View* pView) override;
    /// Swaps the caller's surface for the current content surface, drawing it when dirty.
    virtual void UpdateObjectSurfacePlug(CAdvSurface** ppSurface, CPx8View* pView);
    /// Without bKeep the last use gives the content surface up.
    void ReleaseObjectSurfacePlug(CAdvSurface* pSurface, BOOL bKeep) override;
    virtual void DestroyObjectSurfacePlug();
    virtual void InvalidateObjectSurfacePlug() { m_bPlugDirty = TRUE; }
    /// Draw into the surface's own area for an animation.
    virtual void DrawAnimate(CAdvSurface* pSurface, CPx8View* pView);

    CLayoutObject* GetObjectA() override { return this; }

    /// Run on the page, locked, when the kind can start; FALSE otherwise.
    int Start(CPx8View* pView) override;
    int Stop(CPx8View* pView) override;
    int Pause(CPx8View* pView) override;

    void DeleteAllChildren() override { CEventSource::DeleteAllChildren(); }
    bool RemoveChild(CChild* pChild) override { return CEventSource::RemoveChild(pChild); }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// One class id for every kind; the kind's data goes in a nested kind record.
    GUID GetClassID() override;
    WORD GetVersion() override { return 8; }
    /// Versions 1 to 8; what was read before a failure stays.
    int LoadM7(CJInStream* pStream, WORD version) override;
    /// Drops an invisible shadow or glow first, so it is not written.
    int SaveM7(CJOutStream* pStream) override;
    // A kind without data of its own still writes its (empty) kind record.
    int LoadM7Plug(CJInStream*, WORD) override { return 1; }
    int SaveM7Plug(CJOutStream*) override { return 1; }
    /// A new, not yet loaded object of the kind of the next record, or null when that kind has
    /// no record form here.
    static CLayoutObject* CreateM7LayoutObject(CJInStream* pStream, CPOM* pPOM);

    // The scripting properties; setters that need a shown page answer E_FAIL without one.
    STDMETHOD(get_Visible)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Visible)(VARIANT_BOOL value) override;
    STDMETHOD(get_X)(LONG* pValue) override;
    STDMETHOD(put_X)(LONG value) override;
    STDMETHOD(get_Y)(LONG* pValue) override;
    STDMETHOD(put_Y)(LONG value) override;
    STDMETHOD(get_Width)(LONG* pValue) override;
    STDMETHOD(put_Width)(LONG value) override;
    STDMETHOD(get_Height)(LONG* pValue) override;
    STDMETHOD(put_Height)(LONG value) override;
    STDMETHOD(get_Name)(BSTR* pValue) override;
    /// Names are changed only by the page: S_FALSE.
    STDMETHOD(put_Name)(BSTR value) override;
    STDMETHOD(get_Opacity)(LONG* pValue) override;
    STDMETHOD(put_Opacity)(LONG value) override;
    STDMETHOD(get_ShadowColor)(ULONG* pValue) override;
    STDMETHOD(put_ShadowColor)(ULONG value) override;
    STDMETHOD(get_ShadowWidth)(LONG* pValue) override;
    STDMETHOD(put_ShadowWidth)(LONG value) override;
    STDMETHOD(get_ShadowBlur)(LONG* pValue) override;
    STDMETHOD(put_ShadowBlur)(LONG value) override;
    STDMETHOD(get_ShadowX)(LONG* pValue) override;
    STDMETHOD(put_ShadowX)(LONG value) override;
    STDMETHOD(get_ShadowY)(LONG* pValue) override;
    STDMETHOD(put_ShadowY)(LONG value) override;
    STDMETHOD(get_ShadowOpacity)(LONG* pValue) override;
    STDMETHOD(put_ShadowOpacity)(LONG value) override;
    STDMETHOD(get_GlowColor)(ULONG* pValue) override;
    STDMETHOD(put_GlowColor)(ULONG value) override;
    STDMETHOD(get_GlowWidth)(LONG* pValue) override;
    STDMETHOD(put_GlowWidth)(LONG value) override;
    STDMETHOD(get_GlowBlur)(LONG* pValue) override;
    STDMETHOD(put_GlowBlur)(LONG value) override;
    STDMETHOD(get_GlowX)(LONG* pValue) override;
    STDMETHOD(put_GlowX)(LONG value) override;
    STDMETHOD(get_GlowY)(LONG* pValue) override;
    STDMETHOD(put_GlowY)(LONG value) override;
    STDMETHOD(get_GlowOpacity)(LONG* pValue) override;
    STDMETHOD(put_GlowOpacity)(LONG value) override;
    STDMETHOD(get_ObjectType)(BSTR* pValue) override;
    /// Percent of the width the object was prepared with; 0 before that.
    STDMETHOD(get_Size)(double* pValue) override;
    STDMETHOD(put_Size)(double value) override;

    BOOL IsVisible() const { return m_bShow; }
    BOOL HasTabStop() const { return m_bTabStop; }
    BOOL IsLocked() const { return m_bLocked; }
    BOOL Search() const { return m_bSearch; }
    BOOL GetHitTest() const { return m_bHitTest; }
    BOOL IsMouseTransparent() const { return m_bMouseTransparent; }
    int GetOpacity() const { return m_opacity; }
    const RECT& GetRect() const { return m_position; }
    const CKeyword& GetKeywords() const { return m_keywords; }
    CStringEx GetNotes() const { return m_notes; }
    /// No redraw, no dirty mark.
    void SetNotes(const char* pszNotes) { m_notes = pszNotes ? pszNotes : ""; }
    BOOL HasVisibleShadow() const;
    BOOL HasVisibleGlow() const;
    /// The alpha mask's picture; empty without a mask.
    CStringEx GetAlphaPath() const;
    /// Makes the mask when there is none and has the object composited again with it.
    virtual void SetAlphaPath(const char* pszPath);
    CAlphaWrapper* GetAlphaMask() const { return m_pAlphaMask; }
    CShadow* GetShadow() const { return m_pShadow; }
    CShadow* GetGlow() const { return m_pGlow; }
    int IsOnTopAnimating() const { return m_onTopAnimating; }
    /// The previous request.
    int SetOnTopAnimating(int state);
    /// Whether the state in force changed.
    int ApplyNewOnTopAnimating();
    /// The view showing the object's page.
    CPx8View* GetWindow() override;
    CPictureFiles* GetPictureFiles() override;
    /// Twice the document's window, or 640 by 480 without a document.
    SIZE GetMaxSize();

protected:
    void Destroy() override;
    virtual void RenderPlugSurface(CPx8View* pView);
    /// Whether the content surface is made with an alpha channel.
    virtual BOOL NeedAlpha() { return FALSE; }
    /// The shadow, made when there is none, for readers of older records on pages not shown.
    CShadow* MakeShadow();

private:
    /// The view of the shown page, or null.
    CPx8View* ShownView();
    int RunPlug(CPx8View* pView, int (CStartStopablePlug::*pRun)(CPx8View*));
    /// The opacity in force: the object's where the kind supports it, else 100.
    int EffectiveOpacity() { return OpacitySupport() == 1 ? m_opacity : 100; }
    bool NeedsObjectSurface();
    void CompositeShared();
    /// False when the surface has no alpha channel: the work stays pending.
    bool CompositeOwn(CPx8View* pView);
    void DropShapes();
    HRESULT PutEffect(CShadow*& pEffect, int reason, void (CShadow::*pSet)(int), int value);
    static HRESULT GetEffect(const CShadow* pEffect, LONG (*pGet)(const CShadow&), LONG* pValue);

    RECT m_prepared = {0, 0, 100, 100};
    RECT m_position = {0, 0, 100, 100};
    BOOL m_bShow = 1;
    CKeyword m_keywords;
    BOOL m_bSearch = 1;
    int m_opacity = 100;
    BOOL m_bTabStop = 0;
    BOOL m_bLocked = 0;
    BOOL m_bHitTest = 0;
    BOOL m_bMouseTransparent = 0;
    CStringEx m_notes;
    CAlphaWrapper* m_pAlphaMask = nullptr;
    CShadow* m_pShadow = nullptr;
    CShadow* m_pGlow = nullptr;
    int m_onTopAnimating = 0;
    int m_requestedOnTopAnimating = 0;
    int m_nAnimations = 0;
    int m_surfaceFlags = 0;
    int m_nObjectSurfaceUses = 0;
    CAdvSurface* m_pObjectSurface = nullptr; // one reference
    BOOL m_bPlugDirty = 0;
    int m_nPlugUses = 0;
    CAdvSurface* m_pPlug = nullptr; // one reference
};
