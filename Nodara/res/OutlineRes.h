#pragma once

// Resource ids of the outline view and its grid: column headings.

#define IDS_OUTLINE_BRANCH_NAME 458
#define IDC_OUTLINE_GRID 100
