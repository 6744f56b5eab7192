#pragma once

#include "SortedStringArray.h"
#include "StringEx.h"

#include <px8impexp_export.h>
#include <windows.h>

class CPageGroup;

/// The pages on which one word occurs: a count, then that many page ids, in one heap block.
struct WordKey
{
    DWORD count;
    GUID ids[1];
};

/// A word index (".KIX" keywords, ".SIX" full text): words in ascending order without regard
/// to case, each with the pages it occurs on.
class PX8IMPEXP_EXPORT CWordSearchPool : public CSortedStringArray
{
public:
    CWordSearchPool() = default;
    ~CWordSearchPool() override;

    /// Frees the page lists, then the words.
    void Destroy() override;
    /// "" out of range.
    virtual CStringEx GetWord(int index);
    /// Reads the index file open in hFile, of size bytes, and closes it. A damaged file keeps
    /// the words read before the damage, each with its page list.
    virtual bool ReadFromFile(HANDLE hFile, DWORD size);
    virtual bool ReadFromFile(const char* pszPath);

    /// From *pIndex on, the first word that holds text in any letter case: its index in
    /// *pIndex and 1; -1 and 0 when none does. Words count with their first 255 characters.
    int Search(int* pIndex, const char* pszText, int flag);
    /// A new group (the caller's) of the pages of every word that holds text; 0.
    int SearchMulti(CPageGroup** ppGroup, const char* pszText, int flag);
    /// Copies up to *pCount page ids of the word (none when pPages is null) and sets *pCount
    /// to the word's page count; 0 for an index out of range.
    int GetPagesAtIndex(GUID* pPages, int* pCount, int index);
    int GetCount() const { return GetSize(); }

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

private:
    static WordKey* NewKey(DWORD count);
    void FreeKeys();

    pravex::CArray<WordKey*> m_keys; // at the index of their word, owned
};
