#pragma once

// Resource ids of the map view's states: undo names and default texts.

#define IDS_STATE_SUBJECT 113
#define IDS_STATE_IDEA 116
#define IDS_STATE_NAME_CHANGED 118
#define IDS_STATE_ADD 126
#define IDS_STATE_DELETE 132
#define IDS_STATE_BRANCH_EXPANDED 203
#define IDS_STATE_CONNECTION_ADDED 220
#define IDS_STATE_BRANCH_SECTION_DELETED 419
#define IDS_STATE_WIDTH_CHANGED 531
