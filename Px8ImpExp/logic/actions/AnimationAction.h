#pragma once

#include "Action.h"

#include <Px8ImpExp/Track.h>

#include <px8impexp_export.h>

class CAnimationPathObject;
class CExpression;
class CReference;

/// Moves an object along an animation path with a velocity curve. Held, prepared and
/// stored here; a player moves the object.
class PX8IMPEXP_EXPORT CAnimationAction : public CAction
{
public:
    static constexpr GUID kKindId = {
        0x47FDE060, 0x994F, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

    CAnimationAction();

    BEGIN_COM_MAP(CAnimationAction)
    END_COM_MAP()

    static const char* _GetType() { return "AnimationAction"; }

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();
    CReference* GetAniPathReference();
    /// Made on first use as 1000 milliseconds.
    CExpression* GetDurationExpression();

    /// Resolves the object and the path of its page and places the path against the object
    /// as the type says.
    void Initialize();
    void DestroyAnimation();

    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 5; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// Versions up to 4 hold the duration as a number.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// What is stored beside the references and the duration.
    struct Settings
    {
        /// How the path lies against the object: 1 approaches its start, 2 ends and 3 starts
        /// at the object, others as it lies.
        WORD type = 0;
        WORD velocityType = 1;
        bool bAutoShow = false;
        bool bRepeat = false;
        bool bReverse = false;
        bool bFollowAngle = false;
    };
    Settings& GetSettings() { return m_settings; }
    /// The curve follows at once.
    void SetVelocityType(WORD type);

    CTrack& GetVelocityCurve() { return m_curve; }
    CLayoutObject* GetResolvedObject() const { return m_pObject; }
    CAnimationPathObject* GetResolvedPath() const { return m_pPath; }
    POINT GetOffset() const { return m_offset; }
    POINT GetObjectCentre() const { return m_objectCentre; }
    POINT GetPathStart() const { return m_pathStart; }
    double GetApproachRatio() const { return m_approach; }
    int GetState() const { return m_state; }

protected:
    void Destroy() override;

private:
    /// The velocity curve of the stored type, over a second.
    void RebuildCurve();

    Settings m_settings;
    ObjectSlot m_object;
    ObjectSlot m_path;
    ExpressionSlot m_duration;
    CTrack m_curve;
    CLayoutObject* m_pObject = nullptr;
    CAnimationPathObject* m_pPath = nullptr;
    int m_state = 0;
    RECT m_change = {};
    POINT m_objectCentre = {};
    POINT m_pathStart = {};
    POINT m_offset = {};
    double m_approach = 0;
};
