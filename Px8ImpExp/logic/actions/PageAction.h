#pragma once

#include "Action.h"
#include "VelocityGenerator.h"

#include <Px8ImpExp/FileWrapper.h>

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

class CEffectBase;
class CPageReference;

/// Goes to a page by its name, with a transition effect that runs for the delay along the
/// velocity curve.
class PX8IMPEXP_EXPORT CPageAction : public CAction
{
public:
    CPageAction() = default;

    BEGIN_COM_MAP(CPageAction)
    END_COM_MAP()

    static const char* _GetType() { return "PageAction"; }

    /// Made on first use; its names are those of the document's page manager.
    CPageReference* GetPageReference();
    /// Made on first use as the plain effect, owned by the action.
    CEffectBase* GetEffect();
    /// Made on first use as 500 milliseconds.
    CExpression* GetDelayExpression();
    CVelocityGenerator& GetVelocity() { return m_velocity; }
    const CFileWrapper& GetFilePath() const { return m_filePath; }

    int Prepare(CPage* pPage, CPx8View* pView) override;
    bool RemoveChild(CChild* pChild) override;

    // The scripting properties. The name is read without making a reference; the duration
    // answers E_FAIL until the delay exists.
    STDMETHOD(get_PageName)(BSTR* pValue);
    STDMETHOD(put_PageName)(BSTR value);
    STDMETHOD(get_Duration)(long* pValue);
    STDMETHOD(put_Duration)(long value);

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 3; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// Reads the older forms, whose delay is a number; an effect of a kind not known fails
    /// the read.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;

private:
    ExpressionSlot m_delay;
    ObjectSlot m_pageRef;
    ObjectSlot m_effect;
    CVelocityGenerator m_velocity;
    CFileWrapper m_filePath;
};
