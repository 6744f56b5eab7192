/*
 * Supplies the fixed class id that marks this kind of action in M7 plug data.
 */
#include "LogStartAction.h"

namespace {

// {C654CED1-9A13-11D0-A077-080009AB3411}
const GUID CLSID_LogStartActionPlug = {
    0xC654CED1, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CLogStartAction::GetClassIDM7Plug()
{
    return CLSID_LogStartActionPlug;
}
