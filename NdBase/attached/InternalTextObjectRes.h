#pragma once

#include "ObjectRes.h"

#include <ndbase_export.h>

#include <map>
#include <memory>

/// A formatted text kept inside the map, either as RTF text or as the rich-text control's own
/// block (which wins when both exist), with the pictures embedded in it as file handles.
class NDBASE_EXPORT CInternalTextObjectRes : public CObjectRes
{
public:
    CInternalTextObjectRes();
    ~CInternalTextObjectRes() override;

    virtual CString GetInternalTextRTF();
    /// Derived classes may bring the block up to date first; Save calls it before storing the
    /// block. Null without a block; owned by this object.
    virtual BYTE* GetInternalTextTER();

    /// The RTF text's characters; null when it is empty.
    const char* GetInternalRTFLegacyText();
    int GetInternalTextTERSize() const { return m_nTerSize; }
    /// Replaces the text; a native block there is released, so that this text is the one
    /// saved.
    void SetInternalText(CString rtf);
    /// Replaces the text with a copy of the native block and empties the RTF text.
    void SetInternalTextTER(const BYTE* pData, int nLength);

    int GetImageFileCount() const { return static_cast<int>(m_pictures.size()); }
    /// The index-th picture in ascending id order; 0, with the outputs untouched, for an index
    /// out of range.
    int GetImageFile(int index, int& id, CString& path, CString& hyperlink);
    /// Rebuilds the picture table from three parallel arrays; 0 when it holds the same
    /// pictures already (paths and hyperlinks compared ignoring case), else 1.
    int SetImageFileHandles(const int* pIds, const CString* pPaths, const CString* pHyperlinks,
                            int count);
    /// 0 when there were no pictures.
    int ClearAllImageFileHandles();

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    struct PictureEntry
    {
        CFileHandle* pHandle = nullptr; // a child of this object
        CString hyperlink;
    };

    void DeletePictureHandles();

    CString m_strRtf;
    int m_nTerSize = 0;
    std::unique_ptr<BYTE[]> m_pTer;
    std::map<int, PictureEntry> m_pictures;
};
