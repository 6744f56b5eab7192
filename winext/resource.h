#pragma once

// Resources of winext itself.
#define IDI_WINEXT_HELP 101
#define IDI_WINEXT_FOLDER 102
#define IDI_WINEXT_DOCUMENT 103
#define IDI_WINEXT_FORMULA 104
#define IDC_WINEXT_HAND 106
