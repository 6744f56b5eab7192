#pragma once

#include "presentation/Px8PageItem.h"

#include <Pagedefs/TextDef.h>

/// A template text as a plain text box in the text's font, centred vertically; with a link id
/// it shows that node's page when clicked.
class CPx8Text : public virtual CTextDef, public CPx8PageItem
{
public:
    CPx8Text() = default;
    ~CPx8Text() override = default;

    bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName) override;
    /// Deletes the item itself.
    void DeleteCreatedItems() override;
};
