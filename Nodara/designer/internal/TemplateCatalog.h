#pragma once

#include <afx.h>

#include <vector>

// What the template folders offer: categories and templates by the folders' "translations.ini",
// and the template a thumbnail stands for.
namespace nodara::internal {

/// The name "Last Used Template" stands for: the caller's previous template.
inline constexpr const char* kPrevUsedTemplate = "PrevUsedTemplate";
/// The thumbnail of the previous template, in the user template folder; never a template.
inline constexpr const char* kPrevExportThumbnail = "prev_export_tn.jpg";

struct TemplateCatalogEntry
{
    CString name; // the display name
    CString path; // a category's folder (ending in a separator) or a template's thumbnail
};

/// The categories below the template root, in the order of its "translations.ini"; none without
/// that file. In the presentation mode (3) categories marked "ExcludePravex" are left out.
std::vector<TemplateCatalogEntry> ListTemplateCategories(const CString& rootFolder,
                                                         const CString& language, int nMode);
/// The templates of a category folder: by its "translations.ini", leaving out those excluded
/// in the mode, or, without the file, every "*_tn.jpg" but the previous export's thumbnail.
std::vector<TemplateCatalogEntry> ListTemplates(const CString& folder, const CString& language,
                                                int nMode);
/// The template a thumbnail stands for: x/y_tn.jpg gives x/y.tdf, the previous export's
/// thumbnail gives kPrevUsedTemplate; empty for no "_tn.jpg" or one at the start.
CString TemplateOfThumbnail(const CString& thumbnail);
/// The name the template page lists a template file under: its section's name in the folder's
/// "translations.ini", else its file name without the extension.
CString TemplateDisplayName(const CString& templatePath, const CString& language);
/// The folder part of a path, up to and including its last separator; empty when it has none.
CString TemplateFolderOf(const CString& path);

} // namespace nodara::internal
