#pragma once

#include <windows.h>

#include "atlcomcli.h"
