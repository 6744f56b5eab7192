#pragma once

#include "Action.h"

#include <Px8ImpExp/Track.h>

#include <px8impexp_export.h>

#include <vector>

class CAnimationPathObject;
class CExpression;
class CReference;

/// Breaks an object into bricks that travel along an animation path. Held, prepared and
/// stored here; a player moves the bricks.
class PX8IMPEXP_EXPORT CAnimationEffectAction : public CAction
{
public:
    static constexpr GUID kKindId = {
        0x929578E3, 0x8245, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};
    /// The brick type of a plain grid.
    static constexpr int kGridBricks = 4;

    CAnimationEffectAction();

    BEGIN_COM_MAP(CAnimationEffectAction)
    END_COM_MAP()

    static const char* _GetType() { return "AnimationEffectAction"; }

    /// What is stored beside the references and the duration.
    struct Settings
    {
        /// 0 ends and 1 starts the path at the object; others leave it where it lies.
        WORD type = 0;
        WORD velocityType = 1;
        bool bShuffle = false;
        bool bRotate = false;
        DWORD brickDelay = 100;
        int brickType = kGridBricks;
        long brickWidth = 20;
        long brickHeight = 20;
    };
    Settings& GetSettings() { return m_settings; }
    /// The curve follows at once.
    void SetVelocityType(WORD type);

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();
    CReference* GetAniPathReference();
    /// Made on first use as 1000 milliseconds.
    CExpression* GetDurationExpression();

    /// Resolves the object and the path, stretches the curve to the duration, places the
    /// path and makes the bricks.
    void Initialize();
    /// Forgets the object and the path and drops the bricks.
    void DestroyAni();
    /// The lines, words or characters of an object that splits its text; otherwise a grid
    /// over the object, row by row from the top, whose last row and column reach its edge.
    void MakeBricks();
    /// Swaps pairs of bricks chosen with rand, as many times as there are bricks.
    void Shuffle();

    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 3; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// Versions up to 2 hold the duration as a number; the first has no Rotate.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CTrack& GetVelocityCurve() { return m_curve; }
    CLayoutObject* GetResolvedObject() const { return m_pObject; }
    CAnimationPathObject* GetResolvedPath() const { return m_pPath; }
    POINT GetOffset() const { return m_offset; }
    SIZE GetObjectSize() const { return m_size; }
    /// Relative to the object's top-left corner.
    const std::vector<RECT>& GetBricks() const { return m_bricks; }

protected:
    void Destroy() override;

private:
    void RebuildCurve();

    Settings m_settings;
    ObjectSlot m_object;
    ObjectSlot m_path;
    ExpressionSlot m_duration;
    CTrack m_curve;
    CLayoutObject* m_pObject = nullptr;
    CAnimationPathObject* m_pPath = nullptr;
    SIZE m_size = {};
    RECT m_change = {};
    POINT m_offset = {};
    std::vector<RECT> m_bricks;
};
