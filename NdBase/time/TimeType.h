#pragma once

#include <Vault/Child.h>

#include <afx.h>
#include <ndbase_export.h>

#include <map>
#include <vector>

class CBaseNode;
class CNode;
class CTimeBase;
class CTimeData;
class CTimeInfo;

/// The kind of time axis a map document lives on: one time value of its scale, the formats in
/// which dates are shown (a format resolution indexes them) and the tick resolutions of the
/// time line, read from the time-format file. Concrete types set the value object, limits and
/// built-in formats in their constructor and then call Init.
class NDBASE_EXPORT CTimeType : public CChild
{
public:
    /// One step of the time line: count units of the scale, labelled with formats[format].
    struct TickResolution
    {
        int count = 0;
        CString unit;
        int format = 0;
        bool bSmallTick = true; // may serve as a small tick
    };
    /// Keyed by the step: count units measured from time value 0.
    using TickResolutionMap = std::map<double, TickResolution>;

    CTimeType();
    ~CTimeType() override;
    CTimeType(const CTimeType&) = delete;
    CTimeType& operator=(const CTimeType&) = delete;

    /// Prepares a time info just created for a node.
    virtual void InitializeTimeInfo(CTimeInfo* pInfo) = 0;
    /// Also the section of the time-format file the type reads.
    virtual CString GetTypeName() = 0;
    /// Enters one "count,unit,format,small" resolution; false for an empty text or no step.
    virtual bool ParseTimeRes(CString text);
    /// Finds the time-format file and reads it; the time value object must exist by then.
    virtual void Init();
    /// Null when the object table cannot make a "CTimeInfo".
    virtual CTimeInfo* CreateTimeInfo(CBaseNode* pNode);
    virtual CTimeInfo* GetTimeInfo(CBaseNode* pNode);
    /// The base deletes the time infos of the previous type.
    virtual void ConvertTimeInfos(CTimeType* pPrevious);
    virtual void InitializeTimeType();
    virtual void DeleteAllTimeInfoObjects();
    /// Clears dates after the maximum and brings resolutions within the formats.
    virtual void VerifyAllTimeInfoObjects();
    virtual double GetMin();
    virtual double GetMax();
    virtual double GetInitTime();
    virtual double GetStartGap();
    virtual double GetEndGap();
    virtual CString GetTimeText(CTimeInfo* pInfo);
    /// "MISSING" without a time value object; an empty format means the tick text format.
    virtual CString GetTimeText(double time, CString format);
    virtual CString GetTruncatedTimeText(double time, double other);
    virtual CString GetInfoGroupText(CNode* pNode);
    /// Chooses the big and small ticks of the time line from the tick resolutions.
    virtual void InitializeTicks(CTimeData* pData);
    /// Nothing changes when the file does not exist.
    virtual void LoadSettingsFromIniFile(CString path);
    virtual double GetValidatedBigTick(double time, double step);
    virtual double GetValidatedSmallTick(double time, double step);
    virtual CString GetDescription() = 0;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Empty for -1 or an index outside the formats.
    CString GetFormattedTime(double time, int index);
    const CString& GetTimeTypeName() const { return m_strTimeTypeName; }
    CTimeBase* GetTimeValue() const { return m_pTimeValue; }
    const std::vector<CString>& GetFormats() const { return m_Formats; }
    const TickResolutionMap& GetTickResolutions() const { return m_TickResolutions; }
    const std::vector<CString>& GetSplitters() const { return m_Splitters; }
    bool UseTruncatedText() const { return m_bUseTruncatedText; }
    const CString& GetTickTextFormat() const { return m_strTickTextFormat; }
    const CString& GetBigTickUnit() const { return m_strBigTickUnit; }
    const CString& GetSmallTickUnit() const { return m_strSmallTickUnit; }
    int GetBigTickCount() const { return m_nBigTickCount; }
    int GetSmallTickCount() const { return m_nSmallTickCount; }

    /// The time-format file: `file` when it is set, else "timeformats<language>.ini" in the
    /// resource folder, else "timeformats.ini" there.
    static CString LocateTimeFormatsFile(CString file, CString resourcePath, CString language);

protected:
    /// The first small tick of the run of one unit just below `big` whose length from `minTime`
    /// passes `smallMin`; the small unit and count take its values. False when none does.
    bool ChooseSmallTick(TickResolutionMap::const_iterator big, double minTime, double smallMin,
                         double& small);
    /// Sets the small tick and how many fit between two big ticks `big` apart.
    static void SetSmallTicks(CTimeData* pData, double big, double small);

    bool m_bUseTruncatedText = true;
    std::vector<CString> m_Splitters;
    CTimeBase* m_pTimeValue = nullptr; // owned
    double m_dInitTime = 0;
    double m_dStartGap = 0;
    double m_dEndGap = 0;
    double m_dMin = 0;
    double m_dMax = 100000.0;
    CString m_strText;
    CString m_strTimeTypeName;
    CString m_strTickTextFormat = "%d:%H:%M:%S";
    std::vector<CString> m_Formats;
    TickResolutionMap m_TickResolutions;
    CString m_strBigTickUnit;
    CString m_strSmallTickUnit;
    int m_nBigTickCount = 1;
    int m_nSmallTickCount = 1;
};
