// Writes the program's stock templates into the template folder given on the command line.

#include "document/MindMapDoc.h"
#include "stock/StockMaps.h"

#include <cstdio>
#include <filesystem>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (int i = 0; i < stockmaps::kStockTemplateCount; ++i) {
        const stockmaps::StockTemplate& stock = stockmaps::kStockTemplates[i];
        const std::filesystem::path path = folder / stock.file;
        std::error_code error;
        // stock.file may name a subfolder, so its parent is created first; an error here is left
        // to show up as a failed write below.
        std::filesystem::create_directories(path.parent_path(), error);
        auto pDocument = std::make_unique<CMindMapDoc>();
        // The unique_ptr owns the document. MFC would otherwise let a document delete itself when
        // its last view goes, and it would be freed twice.
        pDocument->m_bAutoDelete = FALSE;
        if (!stockmaps::BuildMindMap(*pDocument, stock.topic, stock.nView, stock.rootClass)
            || !stockmaps::WriteTemplate(*pDocument, path.string().c_str())) {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            // The first failure ends the run with 1; templates written before it stay on disk.
            return 1;
        }
        // The picture the new-map page or the template preview shows for it.
        const std::filesystem::path picture = folder / stock.picture;
        // The comparison is exact: only ".jpg" gives a JPEG, and any other extension, ".jpeg" and
        // ".JPG" included, is written as a BMP.
        const bool bJpeg = picture.extension() == ".jpg";
        auto pPicture =
            stockmaps::RenderPreview(*pDocument, stock.nPictureWidth, stock.nPictureHeight);
        if (!pPicture
            || !stockmaps::SavePicture(*pPicture, bJpeg ? "image/jpeg" : "image/bmp",
                                       picture.string().c_str())) {
            std::fprintf(stderr, "could not write %s\n", picture.string().c_str());
            return 1;
        }
    }
    return 0;
}
