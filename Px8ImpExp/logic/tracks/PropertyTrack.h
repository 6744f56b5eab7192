#pragma once

#include "Track.h"

#include <Px8ImpExp/PersistentListElement.h>
#include <Px8ImpExp/StringEx.h>

#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;
class CLayoutObject;

/// A track that moves one script property of a layout object, named by its script name. The
/// object's dispatch is borrowed: the object outlives the action that plays the track.
class PX8IMPEXP_EXPORT CPropertyTrack : public CTrack, public CPersistentListElement
{
public:
    CPropertyTrack() = default;

    /// The smoothed curve from the property's value at binding, when the first key comes
    /// after a delay, through every key.
    void BuildTiming() override;

    /// Total time, then each key; throws CHResultExcept(E_FAIL) on a short read or a failed
    /// write.
    virtual void SaveTrackM7(CJOutStreamWrapper& out);
    virtual void LoadTrackM7(CJInStreamWrapper& in);
    virtual void Bind(CLayoutObject* pObject) = 0;
    /// Writes the value at the time to the bound property; nothing while unbound.
    virtual void Apply(DWORD time) = 0;
    virtual BYTE GetTrackType() = 0;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const CStringEx& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const char* pszName) { m_propertyName = pszName; }
    int GetInitialValue() const { return m_initialValue; }

protected:
    /// Finds the property on the object's dispatch and reads its value; false without a
    /// dispatch.
    bool BindDispatch(CLayoutObject* pObject, long& value);
    void PutValue(long value);

    CStringEx m_propertyName;
    int m_initialValue = 0;
    IDispatch* m_pDispatch = nullptr;
    DISPID m_dispId = DISPID_UNKNOWN;
};
