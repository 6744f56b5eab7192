#pragma once

#include <minwindef.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform::dialog {

/// A name or ordinal field of a template: text (UTF-8) or an ordinal.
struct TemplateId
{
    bool present = false;
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};

struct ItemTemplate
{
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    TemplateId windowClass;
    TemplateId title;
    const BYTE* creationData = nullptr; // starts with its size word, as controls expect it
};

/// DLGTEMPLATE or DLGTEMPLATEEX with its items, read into one form.
struct DialogTemplate
{
    bool extended = false;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateId menu;
    TemplateId windowClass;
    std::string caption;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string face;
    std::vector<ItemTemplate> items;
};

/// False when the bytes are no template or end before it does; `size` bounds the reading.
bool ParseTemplate(const void* data, size_t size, DialogTemplate& out);

} // namespace platform::dialog
