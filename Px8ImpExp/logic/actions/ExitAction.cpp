/*
 * Returns the fixed class GUID by which the exit action names its kind.
 */
#include "ExitAction.h"

namespace {

// {5DD80660-F524-11CF-A799-444553540000}
const GUID CLSID_ExitActionPlug = {
    0x5DD80660, 0xF524, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CExitAction::GetClassIDM7Plug()
{
    return CLSID_ExitActionPlug;
}
