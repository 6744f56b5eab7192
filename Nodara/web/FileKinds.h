#pragma once

// What a file becomes when it is attached, dropped or linked, told from its name. The kinds
// are the program's file-dialog filters, so a translated string table changes both together.

#include <afx.h>

bool IsPictureFile(const CString& path);
bool IsVideoFile(const CString& path);
bool IsSoundFile(const CString& path);
bool IsFlashFile(const CString& path);
bool IsDocumentFile(const CString& path);
bool IsShapesFile(const CString& path);
bool IsStyleFile(const CString& path);
