// Reads arbitrary bytes as a .docx package, then walks and changes what was read as an import
// walks it: paragraph by paragraph, deleting what it took, floating shapes with their paragraphs.
#include "WordPackage.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")
                                    + "/nodara-docx-fuzz-" + std::to_string(getpid()) + ".docx";
    if (FILE* pFile = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, pFile);
        std::fclose(pFile);
    }
    using namespace platform::office::word;
    DocumentModel model;
    DocumentParts parts;
    std::string error;
    if (ReadDocxPackage(path, model, parts, error)) {
        for (const BookmarkMark& mark : model.bookmarks)
            (void)model.Text(mark.start, mark.end);
        // A floating shape's picture is copied alone, as selecting and copying it does.
        for (const ShapeMark& shape : model.shapes) {
            DocumentModel alone;
            alone.pictures.push_back(model.pictures.at(static_cast<size_t>(shape.picture)));
            Cell cell;
            cell.ch = u'\uFFFC';
            cell.picture = 0;
            alone.Insert(0, {cell});
            (void)RtfText(alone, 0, 1);
            (void)model.Text(shape.start, shape.start + 1);
        }
        model.UpdateFields(0, model.Length());
        while (model.Length() > 1) {
            const long end = model.ParagraphEnd(0);
            (void)model.StyleAt(0);
            (void)model.Text(0, end + 1);
            model.Erase(0, end + 1 < model.Length() ? end + 1 : model.EndOfText());
            if (end + 1 >= model.Length())
                break;
        }
    }
    std::remove(path.c_str());
    return 0;
}
