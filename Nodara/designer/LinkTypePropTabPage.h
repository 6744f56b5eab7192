#pragma once

#include "designer/PropTabPage.h"

class CContentAreaDef;

/// The "Link Type" page: whether branch connections, sounds and text documents of a page are
/// linked from hypertext or from buttons.
class CLinkTypePropTabPage : public CPropTabPage
{
public:
    CLinkTypePropTabPage();

    void Show(CContentAreaDef& area);
    void Write(CContentAreaDef& area);

private:
    void TickPair(int nTextID, int nButtonID, bool bOnButton);
};
