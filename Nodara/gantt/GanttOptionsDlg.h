#pragma once

#include "editing/ColorButton.h"

#include <winext/EDialog.h>

#include <gdiplus.h>

class CMindMapDoc;

/// "Gantt Chart Customization": what the map's Gantt chart writes beside its bars, its grid and
/// today lines and its colours. It can make the choice the default of new maps, and bring back
/// the installed defaults.
class CGanttOptionsDlg : public EDialog
{
public:
    /// The choice as the map and the profile keep it.
    struct Settings
    {
        bool bShowTaskNames = false;
        bool bShowResources = false;
        bool bShowHrzLines = true;
        bool bShowVrtLines = true;
        bool bShowToday = false;
        Gdiplus::ARGB taskbarColor = 0xFF0033FF;
        Gdiplus::ARGB taskbarFillColor = 0xFF0033FF;
        Gdiplus::ARGB todayColor = 0xFFFF0000;
        Gdiplus::ARGB critPathColor = 0xFFFF0000;

        bool operator==(const Settings&) const = default;
    };

    /// The section of the defaults of new maps, and of the installed ones Restore Defaults
    /// brings back.
    static constexpr const char* kNewMapSection = "Options\\Gantt";
    static constexpr const char* kDefaultSection = "Options\\Gantt\\Default";

    explicit CGanttOptionsDlg(CMindMapDoc* pDocument, CWnd* pParent = nullptr);

    /// A section's values; a missing value, a flag other than 1 or a colour of another length
    /// than 4 bytes gives the default.
    static Settings ReadProfile(const char* pszSection);
    static void WriteProfile(const char* pszSection, const Settings& settings);
    static Settings FromDocument(const CMindMapDoc& document);
    /// Gives the map the settings; true when that changed it.
    static bool ApplyTo(CMindMapDoc& document, const Settings& settings);

    const Settings& GetSettings() const { return m_settings; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRestoreDefaults();
    DECLARE_MESSAGE_MAP()

    void FillControls();

    CMindMapDoc* m_pDocument; // not owned
    Settings m_settings;
    nodara::CColorButton m_btnTaskbarColor;
    nodara::CColorButton m_btnTaskbarFillColor;
    nodara::CColorButton m_btnTodayColor;
    nodara::CColorButton m_btnCritPathColor;
};
