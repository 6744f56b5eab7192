#pragma once

#include <afxstr.h>
#include <gdiplus.h>

#include <map>

/// Collects the pictures a web export copies, with the largest size any page shows each at,
/// and afterwards rewrites them: BMP and JPEG-named pictures become ".jpg" files, and a picture
/// larger than its largest display size both ways is scaled down.
class CImageOptimizer
{
public:
    struct Entry
    {
        CString outputName; // the registered name with its extension normalised
        int nWidth = -1;    // -1 by -1: no display size known
        int nHeight = -1;
    };

    CImageOptimizer() = default;
    virtual ~CImageOptimizer() = default;

    /// `folder` is what the registered names are relative to; a trailing "/" is added.
    void SetOutputFolder(const CString& folder);
    /// Forgets the pictures of the previous run.
    void Clear()
    {
        m_pictures.clear();
        m_position = m_pictures.end();
    }
    /// Registers a picture shown at `nWidth` x `nHeight`; on true `name` is replaced by the
    /// name the pages must use. False, with `name` as it was, for a type not handled.
    bool AddImage(CString& name, int nWidth, int nHeight);
    void BeginProcessing() { m_position = m_pictures.begin(); }
    /// Rewrites the next picture; false when none remains. A picture that cannot be read keeps
    /// its file and name.
    bool ProcessNext();
    bool IsOptimizable(const CString& name) const;
    static void NormalizeName(CString& name);
    /// Writes `image` as the type of `path`'s extension, replacing a file there.
    bool SaveImage(Gdiplus::Image& image, const CString& path) const;
    /// True when no file of that name is left, read-only or not.
    static bool DeleteFileForce(const CString& path);

    const std::map<CString, Entry>& GetPictures() const { return m_pictures; }
    int GetCount() const { return static_cast<int>(m_pictures.size()); }

    bool m_bJpeg = true;
    bool m_bGif = false;
    bool m_bBmp = true;
    bool m_bPng = true;
    int m_nQuality = 70;

private:
    void Process(const CString& key, const Entry& entry) const;

    std::map<CString, Entry> m_pictures;
    std::map<CString, Entry>::iterator m_position = m_pictures.end();
    CString m_outputFolder;
};
