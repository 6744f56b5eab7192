/*
 * Returns the fixed class GUID by which the break action names its kind.
 */
#include "BreakAction.h"

namespace {

// {FDBE0D25-748C-11D2-A9DE-080009AB3411}
const GUID CLSID_BreakActionPlug = {
    0xFDBE0D25, 0x748C, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CBreakAction::GetClassIDM7Plug()
{
    return CLSID_BreakActionPlug;
}
