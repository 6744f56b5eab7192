#pragma once

#include "document/IMapProject.h"

#include <NdBase/ProjectBase.h>

/// The project of a map: the planning settings with the Gantt chart's time-scale tiers, the
/// width of its outline pane and the language the tiers were chosen in.
class CNdProject : public CProjectBase, public IMapProject
{
public:
    static constexpr int kDefaultOutlineWidth = 300;

    CNdProject();

    /// Empties the calendar and starts it from the default calendar; the quantities come from
    /// the profile.
    bool InitializeCalendar(CalendarType type) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    void ResetGanttOutlineSplitterWidth() override;
    void UpdateAppLanguage(const CString& language) override;

    void SetTopTierUnitId(const CString& id);
    void SetBottomTierUnitId(const CString& id);
    void SetTopTierFormatId(const CString& id);
    void SetBottomTierFormatId(const CString& id);
    void SetGanttOutlineSplitterWidth(int width);
    void SetAppLanguage(const CString& language);
    const CString& GetTopTierUnitId() const { return m_strTopTierUnitId; }
    const CString& GetBottomTierUnitId() const { return m_strBottomTierUnitId; }
    const CString& GetTopTierFormatId() const { return m_strTopTierFormatId; }
    const CString& GetBottomTierFormatId() const { return m_strBottomTierFormatId; }
    int GetGanttOutlineSplitterWidth() const { return m_nGanttOutlineSplitterWidth; }
    const CString& GetAppLanguage() const { return m_strAppLanguage; }

protected:
    /// The default calendar file into the project; false when it is missing or unreadable.
    virtual bool ReadDefaultCalendar();

private:
    void Change(CString& member, const CString& value);

    CString m_strTopTierUnitId;
    CString m_strBottomTierUnitId;
    CString m_strTopTierFormatId;
    CString m_strBottomTierFormatId;
    int m_nGanttOutlineSplitterWidth = kDefaultOutlineWidth;
    CString m_strAppLanguage;
};
