#pragma once

// Resource ids of the map styles: the built-in numbering schemes, one string each.

#define IDS_NUMBERING_NONE 462
#define IDS_NUMBERING_DECIMAL 463
#define IDS_NUMBERING_ROMAN_LOWER 464
#define IDS_NUMBERING_ROMAN_UPPER 465
#define IDS_NUMBERING_LETTERS_LOWER 466
#define IDS_NUMBERING_LETTERS_UPPER 467
#define IDS_NUMBERING_DECIMAL_MIXED 468
#define IDS_NUMBERING_ROMAN_MIXED 469

// The boundary's dash styles as the property list offers them, separated by tabs.
#define IDS_BOUNDARY_DASH_STYLES 684
