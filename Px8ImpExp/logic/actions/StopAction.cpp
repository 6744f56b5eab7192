/*
 * Supplies the fixed class id by which a stop action is identified as an M7 plug.
 */
#include "StopAction.h"

namespace {

// {D9F63BA1-F749-11CF-A799-444553540000}
const GUID CLSID_StopActionPlug = {
    0xD9F63BA1, 0xF749, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CStopAction::GetClassIDM7Plug()
{
    return CLSID_StopActionPlug;
}
