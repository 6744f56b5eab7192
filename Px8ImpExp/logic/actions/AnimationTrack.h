#pragma once

#include "Action.h"

#include <px8impexp_export.h>

class CAnimationPathObject;
class CExpression;
class CPropertyTrackList;
class CReference;

/// Drives script properties of an object through property tracks, along an animation path
/// when a "PathPosition" track asks for one. Held, prepared and stored here.
class PX8IMPEXP_EXPORT CAnimationTrack : public CAction
{
public:
    static constexpr GUID kKindId = {
        0xA36C89A2, 0x9691, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

    CAnimationTrack() = default;

    BEGIN_COM_MAP(CAnimationTrack)
    END_COM_MAP()

    static const char* _GetType() { return "AnimationTrack"; }

    /// What is stored beside the references, the duration and the tracks.
    struct Settings
    {
        /// 1 ends and 2 starts the path at the object; others leave it where it lies.
        WORD type = 0;
        bool bAutoShow = false;
        bool bRepeat = false;
    };
    Settings& GetSettings() { return m_settings; }

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();
    CReference* GetAniPathReference();
    /// Made on first use as 1000 milliseconds.
    CExpression* GetDurationExpression();
    /// Made on first use, empty.
    CPropertyTrackList* GetProperTrackList();

    /// Resolves the object (and the path for a "PathPosition" track), stretches every track
    /// to the duration and binds it to the object.
    void Initialize();
    void DestroyAniTrack();

    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 3; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// Versions up to 2 hold the duration as a number.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CLayoutObject* GetResolvedObject() const { return m_pObject; }
    CAnimationPathObject* GetResolvedPath() const { return m_pPath; }
    POINT GetOffset() const { return m_offset; }
    DWORD GetDuration() const { return m_duration; }

protected:
    void Destroy() override;

private:
    Settings m_settings;
    ObjectSlot m_object;
    ObjectSlot m_path;
    ExpressionSlot m_durationExpression;
    ObjectSlot m_tracks;
    CLayoutObject* m_pObject = nullptr;
    CAnimationPathObject* m_pPath = nullptr;
    DWORD m_duration = 1000;
    RECT m_change = {};
    POINT m_offset = {};
};
