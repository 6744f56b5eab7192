#pragma once

#include "Action.h"

#include <Px8ImpExp/FileWrapper.h>

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Plays a sound file; a player does the playing, with the settings held here.
class PX8IMPEXP_EXPORT CWaveAction : public CAction
{
public:
    CWaveAction() = default;

    BEGIN_COM_MAP(CWaveAction)
    END_COM_MAP()

    static const char* _GetType() { return "WaveAction"; }

    STDMETHOD(get_SoundPath)(BSTR* pValue);
    STDMETHOD(put_SoundPath)(BSTR value);
    STDMETHOD(get_Repeat)(short* pValue);
    /// Any value but 0 is 1.
    STDMETHOD(put_Repeat)(short value);

    /// The sound file is taken as beside the document.
    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage* pPage, CPx8View* pView) override;
    CPx8View* GetView() const { return m_pView; }

    /// Streaming is not part of the record, which older versions hold less of.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 5; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CFileWrapper m_path;
    bool m_bRepeat = false;
    bool m_bCancelMidi = false;
    bool m_bCancelWave = false;
    bool m_bUseDirectMusic = false;
    short m_bufferSeconds = 4;
    bool m_bUseStreaming = false;

private:
    CPx8View* m_pView = nullptr;
};
