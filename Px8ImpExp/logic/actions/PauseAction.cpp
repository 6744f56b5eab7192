/*
 * Supplies the fixed class id that marks this kind of action in M7 plug data.
 */
#include "PauseAction.h"

namespace {

// {B70BC4A4-1C77-11D2-A229-080009AB3411}
const GUID CLSID_PauseActionPlug = {
    0xB70BC4A4, 0x1C77, 0x11D2, {0xA2, 0x29, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CPauseAction::GetClassIDM7Plug()
{
    return CLSID_PauseActionPlug;
}
