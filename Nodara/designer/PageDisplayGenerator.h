#pragma once

#include <Pagedefs/PageDefinitionGenerator.h>

#include <afxwin.h>

class CFactory;

/// A template root whose page paints itself: previews and thumbnails are drawn with it.
class CPageDisplayGenerator : public virtual CPageDefinitionGenerator
{
public:
    CPageDisplayGenerator() = default;
    ~CPageDisplayGenerator() override = default;

    /// False without a drawable page or when a part of it could not be drawn.
    bool Draw(CDC* pDC);

    /// Draws the page at its width (height three quarters of it) scaled into a `nWidth` x
    /// `nHeight` JPEG at quality 100; false when the picture cannot be written.
    bool SaveThumbnail(const CString& path, int nWidth, int nHeight);

    /// Registers the drawable classes under the template's stored type names, and the
    /// program's file handle under "CFileHandle", so that what a table loads or clones through
    /// the factory can draw itself.
    static void RegisterDisplayClasses(CFactory& factory);
};
