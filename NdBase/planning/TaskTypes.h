#pragma once

/// How a link ties its successor to its predecessor.
enum LinkType : int {
    LT_FINISH_TO_FINISH = 0,
    LT_FINISH_TO_START = 1,
    LT_START_TO_FINISH = 2,
    LT_START_TO_START = 3,
};

/// The unit of a duration or lag, as the project exchange format numbers it. An odd value is
/// working time, an even one elapsed time; DF_ESTIMATED may be added to any unit.
enum DurationFormat : int {
    DF_MINUTES = 3,
    DF_ELAPSED_MINUTES = 4,
    DF_HOURS = 5,
    DF_ELAPSED_HOURS = 6,
    DF_DAYS = 7,
    DF_ELAPSED_DAYS = 8,
    DF_WEEKS = 9,
    DF_ELAPSED_WEEKS = 10,
    DF_MONTHS = 11,
    DF_ELAPSED_MONTHS = 12,
    DF_PERCENT = 19,
    DF_ELAPSED_PERCENT = 20,
    DF_NONE = 21, // never planned
    DF_ESTIMATED = 0x20,
};

/// What a task's constraint date means. Types 3, 6 and 7 bind the finish, the others the start.
enum ConstraintType : int {
    CT_AS_SOON_AS_POSSIBLE = 0,
    CT_AS_LATE_AS_POSSIBLE = 1,
    CT_MUST_START_ON = 2,
    CT_MUST_FINISH_ON = 3,
    CT_START_NO_EARLIER_THAN = 4,
    CT_START_NO_LATER_THAN = 5,
    CT_FINISH_NO_EARLIER_THAN = 6,
    CT_FINISH_NO_LATER_THAN = 7,
};
