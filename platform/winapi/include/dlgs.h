/*
 * Numbers the dialog controls as a shared block base plus the name's index less one. Push buttons
 * start at 0x0400, check boxes at 0x0410 and edit fields at 0x0480, so edt3 is 0x0482.
 */
#pragma once

#pragma GCC visibility push(default)

// Control identifiers of the common dialogs, for templates and hooks that work with them.

#define ctlFirst 0x0400
// Inclusive bound: every identifier below lies between ctlFirst and this value.
#define ctlLast 0x04ff

#define psh1 0x0400
#define psh2 0x0401
#define psh3 0x0402
#define psh4 0x0403
#define psh5 0x0404
#define psh6 0x0405
#define psh7 0x0406
#define psh8 0x0407
#define psh9 0x0408
#define psh10 0x0409
#define psh11 0x040a
#define psh12 0x040b
#define psh13 0x040c
#define psh14 0x040d
#define psh15 0x040e
// An alias: psh15 and pshHelp are one control, so they cannot both be cases of a switch.
#define pshHelp psh15
#define psh16 0x040f

#define chx1 0x0410
#define chx2 0x0411
#define chx3 0x0412
#define chx4 0x0413
#define chx5 0x0414
#define chx6 0x0415
#define chx7 0x0416
#define chx8 0x0417

#define rad1 0x0420
#define rad2 0x0421
#define rad3 0x0422
#define rad4 0x0423
#define rad5 0x0424
#define rad6 0x0425
#define rad7 0x0426
#define rad8 0x0427

#define grp1 0x0430
#define grp2 0x0431
#define grp3 0x0432
#define grp4 0x0433

#define stc1 0x0440
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define stc5 0x0444
// The index jumps but the numbering holds: 0x0440 + 14.
#define stc15 0x044e
#define stc16 0x044f
#define stc17 0x0450
#define stc18 0x0451
#define stc32 0x045f

#define lst1 0x0460
#define lst2 0x0461

#define cmb1 0x0470
#define cmb2 0x0471
#define cmb13 0x047c

#define edt1 0x0480
#define edt2 0x0481
#define edt3 0x0482
#define edt4 0x0483
#define edt5 0x0484
#define edt6 0x0485
#define edt7 0x0486

#pragma GCC visibility pop
