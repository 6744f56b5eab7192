#pragma once

#include "WizPageBase.h"

#include <afxcmn.h>

#include <vector>

/// The wizard's "Select Map to Export" page: the maps of the document, one to pick.
class CWizPage1 : public CWizPageBase
{
public:
    CWizPage1();
    ~CWizPage1() override = default;

    /// The names listed; given before the page's window exists.
    void SetMapNames(const std::vector<CString>& names) { m_names = names; }
    /// The index of the selected map, or -1.
    int GetSelectedMap() const;

protected:
    BOOL OnInitDialog() override;

private:
    std::vector<CString> m_names;
    CListCtrl m_list;
    CImageList m_images;
};
