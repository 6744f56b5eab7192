#pragma once

#include "WordDocument.h"

#include <array>
#include <map>
#include <string>

// Exported for the layer's fuzz target, which reads packages without the automation object.
#pragma GCC visibility push(default)

namespace platform::office::word {

/// What a document takes from its template package.
struct TemplateParts
{
    std::string styles;    ///< word/styles.xml
    std::string numbering; ///< word/numbering.xml, may be empty
    bool hasTableOfContents = false;
};

/// Everything SaveAs writes besides the text.
struct DocumentParts
{
    TemplateParts base;
    /// Heading levels 1 to 9 whose style was unlinked from the outline numbering.
    std::array<bool, 10> unnumbered{};
    std::map<std::string, std::string> properties; ///< "Title", "Author" …
    std::string application;
};

/// A picture file's size in points (pixels at 96 to the inch unless it says otherwise); false
/// when it is no picture.
bool PictureSize(const std::string& data, float& width, float& height);

/// Reads a template package; false with the reason when it is no readable package.
bool ReadTemplatePackage(const std::string& path, TemplateParts& parts, std::string& error);

/// Writes the document as .docx, through a temporary file beside it so that a failed write
/// leaves the previous file as it was.
bool WriteDocxPackage(const std::string& path, const DocumentModel& model,
                      const DocumentParts& parts, std::string& error);

/// Reads a .docx package into a document: paragraphs with their built-in styles, text, tabs and
/// breaks, bookmarks, comments, hyperlinks, REF and TOC fields and inline pictures; the styles
/// and numbering go into `parts` so that a save keeps them. False with the reason for a file that
/// is no readable package.
bool ReadDocxPackage(const std::string& path, DocumentModel& model, DocumentParts& parts,
                     std::string& error);

/// The text of [from, to) with its paragraphs, styles' looks and pictures as RTF.
std::string RtfText(const DocumentModel& model, long from, long to);

/// Writes the document's text, paragraphs, styles' looks and pictures as RTF.
bool WriteRtfFile(const std::string& path, const DocumentModel& model, std::string& error);

/// Reads an RTF file into cells to insert: paragraphs in the Normal style (or a heading style for
/// a paragraph with an outline level), runs with their formats, pictures as PNG.
bool ReadRtfCells(const std::string& path, DocumentModel& model, std::vector<Cell>& cells,
                  std::string& error);

} // namespace platform::office::word

#pragma GCC visibility pop
