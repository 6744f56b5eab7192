#pragma once

#include "WizPageBase.h"

/// The wizard's "Select Window Size" page: the page width of a presentation.
class CWizPage2 : public CWizPageBase
{
public:
    CWizPage2();
    ~CWizPage2() override = default;

    /// 640, 1024 or else 800, by the checked button.
    int GetPageWidth() const;
    /// Checks the button of that width; any width but 640 and 1024 checks 800.
    void CheckPageWidth(int nWidth);

protected:
    BOOL OnInitDialog() override;
};
