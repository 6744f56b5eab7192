// The column layout comes back from the registry, where anyone can edit it.

#include "GridCtrlEx.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class CFuzzCell : public CGridCell
{
    DECLARE_DYNCREATE(CFuzzCell)
};
IMPLEMENT_DYNCREATE(CFuzzCell, CGridCell)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGridCtrlEx grid;
    grid.SetRowCount(3);
    grid.SetFixedRowCount(1);
    for (int i = 0; i < 5; ++i)
        grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CFuzzCell), 0,
                                       i % 2 == 0, i != 0, 0));
    grid.UpdateColumns();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (grid.ParseColumnState(text.c_str())) {
        // Whatever was accepted writes back as what is now shown.
        const CString again = grid.FormatColumnState();
        if (!grid.ParseColumnState(again))
            __builtin_trap();
    }
    return 0;
}
