#pragma once

#include "Action.h"
#include "StartStopablePlug.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Plays a range of an audio CD, or stops the CD; the one sound action that does its own work.
class PX8IMPEXP_EXPORT CCDAudioAction : public CStartStopablePlug, public CAction
{
public:
    CCDAudioAction() = default;

    BEGIN_COM_MAP(CCDAudioAction)
    END_COM_MAP()

    static const char* _GetType() { return "CDAudioAction"; }

    /// Sends the device's commands without looking at their answers; a From or To longer
    /// than a track, minute, second and frame time is refused (0) and nothing is sent.
    int Start(CPx8View* pView) override;
    int Stop(CPx8View* pView) override;
    int Pause(CPx8View* pView) override;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    bool m_bStart = true;
    bool m_bLeftChannel = true;
    bool m_bRightChannel = true;
    CStringEx m_from = "1:00:00";
    CStringEx m_to = "2:00:00";
};
