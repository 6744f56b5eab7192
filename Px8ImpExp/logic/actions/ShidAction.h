#pragma once

#include "Action.h"
#include "VelocityGenerator.h"

#include <Px8ImpExp/FileWrapper.h>

#include <px8impexp_export.h>

class CEffectBase;
class CReference;

/// Shows or hides one object of the page with a transition effect that runs for the delay
/// along the velocity curve.
class PX8IMPEXP_EXPORT CShidAction : public CAction
{
public:
    CShidAction() = default;

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();
    /// Made on first use as the plain effect, owned by the action.
    CEffectBase* GetEffect() { return GetSlotEffect(m_effect); }
    /// Made on first use as 500 milliseconds.
    CExpression* GetDelayExpression();
    CVelocityGenerator& GetVelocity() { return m_velocity; }
    const CFileWrapper& GetFilePath() const { return m_filePath; }

    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage*, CPx8View*) override { return 1; }
    bool RemoveChild(CChild* pChild) override;

    WORD GetVersionPlug() override { return 3; }
    /// The delay as it stands: one that holds only its text writes no tree.
    int SaveM7Plug(CJOutStream* pStream) override;
    /// Reads the older forms, whose delay is a number; an effect of a kind not known fails
    /// the read.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;

    ObjectSlot m_effect;

private:
    ExpressionSlot m_delay;
    ObjectSlot m_object;
    CVelocityGenerator m_velocity;
    CFileWrapper m_filePath;
};
