#pragma once

#include "DisplayableObject.h"

#include <Vault/PersistentObject.h>

#include <gdiplus.h>
#include <ndbase_export.h>

/// The dates of a node: a start, an optional end, and for each its format resolution (an index
/// into the document time type's formats, -1 = no date). Times are values of the document's
/// time scale. An end exists only while a start does, and the start never lies after it.
class NDBASE_EXPORT CTimeInfo : public CDisplayableObject
{
public:
    CTimeInfo();
    ~CTimeInfo() override;

    virtual double GetStartTime();
    /// Drops the end when there is no start resolution, and pulls a present end along when the
    /// new start passes it. The flag is for task infos.
    virtual void SetStartTime(double time, bool bUserEdit);
    /// The start when there is no end.
    virtual double GetEndTime();
    /// Nothing without a start date; a present start is pulled along when the end passes it.
    virtual void SetEndTime(double time, bool bUserEdit);
    /// 0 without an end.
    virtual double GetTimeSpan();
    virtual void UpdateDuration(bool bUserEdit);
    virtual int GetStartFormatResolution();
    /// False when unchanged; does not redraw.
    virtual bool SetStartFormatResolution(int index);
    virtual int GetEndFormatResolution();
    virtual bool SetEndFormatResolution(int index);
    /// Lets the owning node show the change.
    virtual void UpdateEx();
    virtual void SetIdentifyColor(Gdiplus::Color color);
    virtual Gdiplus::Color GetSetIdentify();
    /// Empty outside a map document or for a resolution the time type lacks.
    virtual CString GetFormattedStartTime();
    virtual CString GetFormattedEndTime();

    bool IsObjectVisible() override;
    /// The region becomes the bounds in whole pixels and the label the tool tip.
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    void UpdateRegion() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    int HasToolTip() override;
    CString GetToolTip() override;

    void SetTimeInfoGroupItemId(const GUID& id);
    const GUID& GetTimeInfoGroupItemId() const { return m_TimeInfoGroupItemId; }
    /// The bar's text, made when first asked for after a change: a layout updates every bar.
    const CString& GetLabel();

protected:
    friend class CTimeType; // brings dates within its range without the setters' side effects

    double m_dStartTime = 0;
    double m_dEndTime = 0;
    Gdiplus::Color m_IdentifyColor;
    CString m_strLabel;
    bool m_bLabelStale = true;
    int m_nStartFormatResolution = -1;
    int m_nEndFormatResolution = -1;
    GUID m_TimeInfoGroupItemId = ID_NULL_OBJECT;
};
