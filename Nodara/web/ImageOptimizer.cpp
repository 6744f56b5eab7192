/*
 * Pictures are registered while an export's pages are written and rewritten afterwards. AddImage
 * files a picture under its original name, keeps the largest width and height asked for, and hands
 * back the name to link. BeginProcessing then sets the cursor m_position to the first entry, and
 * repeated ProcessNext calls rewrite one picture at a time in the output folder. The folder must
 * be set and GDI+ started before that second phase.
 */
#include "web/ImageOptimizer.h"

#include "web/ImageExport.h"

#include <Tools/FileString.h>

#include <fileapi.h>

#include <algorithm>
#include <memory>

// An empty folder stays empty: adding the separator would turn relative names into paths from the
// drive's root.
void CImageOptimizer::SetOutputFolder(const CString& folder)
{
    m_outputFolder = folder;
    if (!m_outputFolder.IsEmpty() && m_outputFolder.Right(1) != "/"
        && m_outputFolder.Right(1) != "\\")
        m_outputFolder += "/";
}

bool CImageOptimizer::IsOptimizable(const CString& name) const
{
    CString extension = CFileString::GetFileExt(name);
    extension.MakeLower();
    if (extension == "jpg" || extension == "jpeg")
        return m_bJpeg;
    if (extension == "gif")
        return m_bGif;
    if (extension == "png")
        return m_bPng;
    if (extension == "bmp")
        return m_bBmp;
    return false;
}

// "img/Photo.JPEG" becomes "img/Photo.jpg". A dot at or before the last separator belongs to a
// folder name, so the new extension is then added at the end.
void CImageOptimizer::NormalizeName(CString& name)
{
    const int nSeparator = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    int nDot = name.ReverseFind('.');
    if (nDot <= nSeparator)
        nDot = name.GetLength();
    CString extension = name.Mid(nDot + 1);
    extension.MakeLower();
    if (extension == "jpeg" || extension == "bmp")
        extension = "jpg";
    name = name.Left(nDot) + "." + extension;
}

bool CImageOptimizer::AddImage(CString& name, int nWidth, int nHeight)
{
    if (!IsOptimizable(name))
        return false;
    // The map key keeps the name the file has on disk; NormalizeName changes `name` itself on the
    // next line.
    const CString key = name;
    NormalizeName(name);
    const auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        m_pictures[key] = Entry{name, nWidth, nHeight};
    } else {
        name = found->second.outputName;
        // Width and height grow independently: 200 x 100 followed by 150 x 300 leaves 200 x 300.
        // An unknown -1 gives way to a known size.
        found->second.nWidth = std::max(found->second.nWidth, nWidth);
        found->second.nHeight = std::max(found->second.nHeight, nHeight);
    }
    return true;
}

// The result tells whether another picture waits, so the call that rewrites the last one already
// returns false. An empty map returns false at once.
bool CImageOptimizer::ProcessNext()
{
    if (m_position == m_pictures.end())
        return false;
    Process(m_position->first, m_position->second);
    ++m_position;
    return m_position != m_pictures.end();
}

void CImageOptimizer::Process(const CString& key, const Entry& entry) const
{
    const CString source = m_outputFolder + key;
    const CString destination = m_outputFolder + entry.outputName;
    // Another picture already holds the name this one would take: it stays as it is.
    if (destination != source && ::GetFileAttributesA(destination) != INVALID_FILE_ATTRIBUTES)
        return;
    const CString temporary =
        CFileString::GetFilePath(source) + "_tmp." + CFileString::GetFileExt(source);
    // The source moves aside because source and destination may be the same path. A leftover
    // temporary goes first, as MoveFileA fails when its target exists.
    if (!DeleteFileForce(temporary) || !::MoveFileA(source, temporary))
        return;
    bool bWritten = false;
    {
        // GDI+ keeps the file open while the Bitmap lives. This block ends before the temporary is
        // deleted or moved back, which would otherwise fail.
        auto pPicture = std::make_unique<Gdiplus::Bitmap>(CStringW(temporary).GetString());
        if (pPicture->GetLastStatus() == Gdiplus::Ok) {
            const int nPictureWidth = static_cast<int>(pPicture->GetWidth());
            const int nPictureHeight = static_cast<int>(pPicture->GetHeight());
            const bool bKeepSize = (entry.nWidth == -1 && entry.nHeight == -1)
                                   || entry.nWidth > nPictureWidth
                                   || entry.nHeight > nPictureHeight;
            if (bKeepSize) {
                bWritten = SaveImage(*pPicture, destination);
            } else {
                float fScale = 1.0f;
                // The larger ratio wins, so the result still covers the display size: 800 x 600
                // shown at 200 x 300 gives 0.25 and 0.5, hence 400 x 300. If either side is equal,
                // the scale stays 1.
                if (entry.nWidth < nPictureWidth && entry.nHeight < nPictureHeight)
                    fScale = std::max(
                        static_cast<float>(entry.nWidth) / static_cast<float>(nPictureWidth),
                        static_cast<float>(entry.nHeight) / static_cast<float>(nPictureHeight));
                const int nWidth =
                    std::max(1, static_cast<int>(static_cast<float>(nPictureWidth) * fScale));
                const int nHeight =
                    std::max(1, static_cast<int>(static_cast<float>(nPictureHeight) * fScale));
                CString extension = CFileString::GetFileExt(source);
                extension.MakeLower();
                Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB;
                // An indexed format cannot be drawn into, so such pictures scale in 32 bits.
                if ((extension == "gif" || extension == "png")
                    && !Gdiplus::IsIndexedPixelFormat(pPicture->GetPixelFormat()))
                    format = pPicture->GetPixelFormat();
                Gdiplus::Bitmap scaled(nWidth, nHeight, format);
                {
                    Gdiplus::Graphics graphics(&scaled);
                    graphics.DrawImage(pPicture.get(), 0, 0, nWidth, nHeight);
                }
                bWritten = SaveImage(scaled, destination);
            }
        }
    }
    if (bWritten)
        DeleteFileForce(temporary);
    else
        // The site links this picture by its name: without a rewritten copy it keeps its own.
        ::MoveFileA(temporary, source);
}

// The extension of `path` chooses the encoder, which is how a BMP given a ".jpg" output name
// becomes a JPEG.
bool CImageOptimizer::SaveImage(Gdiplus::Image& image, const CString& path) const
{
    if (!DeleteFileForce(path))
        return false;
    CString extension = CFileString::GetFileExt(path);
    extension.MakeLower();
    const CStringW mimeType = ImageMimeType(extension);
    return CImageExport::SaveImage(image, path, mimeType, m_nQuality);
}

// DeleteFileA refuses read-only files, so the attributes are replaced first. Success is judged by
// looking for the file again.
bool CImageOptimizer::DeleteFileForce(const CString& path)
{
    if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return true;
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_ARCHIVE);
    ::DeleteFileA(path);
    return ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}
