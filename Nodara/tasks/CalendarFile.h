#pragma once

// Working-time calendars in their XML file: the default calendar that new projects start from
// and the files the calendar dialog imports and exports.

#include <afx.h>

class CCalendar;

/// UserDataPath + "Gantt/Default" + language + ".xml".
CString GetDefaultCalendarPath();
/// The file's calendar into `pCalendar`, through the sheet when one is named; false when the
/// file does not load or its calendar does not read.
bool ReadCalendarFile(CCalendar* pCalendar, const CString& path, const CString& xsl = CString());
/// The calendar alone as a Project; the file's folder is made when missing.
bool WriteCalendarFile(CCalendar* pCalendar, const CString& path);
