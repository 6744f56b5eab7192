#pragma once

#define IDB_THREE_BY_TWO 101
#define IDI_TWO 102
