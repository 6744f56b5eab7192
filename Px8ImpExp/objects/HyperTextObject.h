#pragma once

#include "ComTypeInfoHolder2.h"
#include "IHyperTextObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "TextTypeLibrary.h"

#include <px8impexp_export.h>

/// The clickable area of a hyperlink run in a rich text: it has events and actions like any
/// layout object and marks itself not at all, by inverting, or by filling with a colour.
class PX8IMPEXP_EXPORT CHyperTextObject
    : public IPx8DispatchImpl<CLayoutObject, IHyperTextObject, &IID_IHyperTextObject,
                              &LIBID_DTEXTLib, 1, 0, CComTypeInfoHolder2<kTextTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0xF89834C0, 0x7055, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

    CHyperTextObject() = default;

    BEGIN_COM_MAP(CHyperTextObject)
    COM_INTERFACE_ENTRY(IHyperTextObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "HyperText"; }

    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_Color)(ULONG* pValue) override;
    STDMETHOD(put_Color)(ULONG value) override;
    STDMETHOD(get_Type)(_HyperTextType* pValue) override;
    STDMETHOD(put_Type)(_HyperTextType value) override;

    WORD GetHyperTextType() const { return m_type; }
    COLORREF GetColor() const { return m_color; }

private:
    WORD m_type = HyperTextUnmarked;
    COLORREF m_color = 0x0000C0;
};
