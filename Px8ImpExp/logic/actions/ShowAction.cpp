/*
 * Supplies the fixed class id by which a show action is identified as an M7 plug.
 */
#include "ShowAction.h"

namespace {

// {E1522F80-1549-11D0-A799-444553540000}
const GUID CLSID_ShowActionPlug = {
    0xE1522F80, 0x1549, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CShowAction::GetClassIDM7Plug()
{
    return CLSID_ShowActionPlug;
}
