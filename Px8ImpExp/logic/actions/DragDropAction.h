#pragma once

#include "Action.h"

#include <px8impexp_export.h>

class CLayoutObject;
class CReference;

/// Makes an object draggable. Held and stored here; a player does the dragging.
class PX8IMPEXP_EXPORT CDragDropAction : public CAction
{
public:
    static constexpr GUID kKindId = {
        0xE5AA9501, 0x7662, 0x11D2, {0xB7, 0x64, 0xE4, 0x47, 0x29, 0x71, 0x25, 0x09}};

    CDragDropAction() = default;

    BEGIN_COM_MAP(CDragDropAction)
    END_COM_MAP()

    static const char* _GetType() { return "DragDropAction"; }

    struct Settings
    {
        int type = 0;
        bool bClip = true;
        bool bBringToFront = false;
    };
    Settings& GetSettings() { return m_settings; }

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();

    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    /// The type as one byte.
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The object being dragged and where it was taken, for the one drag at a time.
    static CLayoutObject* s_pObject;
    static POINT s_Offset;

protected:
    void Destroy() override;

private:
    Settings m_settings;
    ObjectSlot m_object;
};
