/*
 * Keeps a word index as two parallel arrays: the inherited strings and m_keys, where the page list
 * of word i sits at index i. The content comes from an index file through ReadFromFile or from a
 * stream record through LoadM7, and both compare page counts with the bytes that remain before
 * they allocate. Search scans the words for a substring, and SearchMulti repeats it to gather the
 * pages. A word may lack a page list, so readers check the size of m_keys and for null, and treat
 * such a word as having no pages.
 */
#include "WordSearchPool.h"

#include "HResultExcept.h"
#include "JInStreamWrapper.h"
#include "JOutStreamWrapper.h"

#include <Px8ImpExp/PageGroup.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// {A06DCEE1-A769-11D0-B76C-BB1864EE1332}
const GUID CLSID_WordSearchPool = {
    0xA06DCEE1, 0xA769, 0x11D0, {0xB7, 0x6C, 0xBB, 0x18, 0x64, 0xEE, 0x13, 0x32}};

// The word table is written in the string table's newest form, whatever the pool's version.
constexpr int kWordSearchPoolTableVersion = 3;

// Reads exactly count bytes of the file; false on a short read.
bool WordSearchPoolRead(HANDLE hFile, void* pBuffer, DWORD count, DWORD& left)
{
    DWORD read = 0;
    // Refusing counts above left keeps the reads within the size the caller gave, even where the
    // file goes on.
    if (count > left || !ReadFile(hFile, pBuffer, count, &read, nullptr) || read != count)
        return false;
    left -= count;
    return true;
}

} // namespace

CWordSearchPool::~CWordSearchPool()
{
    FreeKeys();
}

WordKey* CWordSearchPool::NewKey(DWORD count)
{
    // WordKey declares one id, but the block is made long enough for all: three pages take 4 + 3 *
    // 16 = 52 bytes. Room for one id is kept even at count 0.
    auto* pKey =
        static_cast<WordKey*>(std::calloc(1, 4 + sizeof(GUID) * std::max<DWORD>(count, 1)));
    if (!pKey)
        throw pravex::CArray<WordKey*>::XOutOfMenory();
    pKey->count = count;
    return pKey;
}

void CWordSearchPool::FreeKeys()
{
    for (int i = 0; i < m_keys.GetSize(); ++i)
        std::free(m_keys.GetAt(i));
    m_keys.Destroy();
}

void CWordSearchPool::Destroy()
{
    FreeKeys();
    CSortedStringArray::Destroy();
}

CStringEx CWordSearchPool::GetWord(int index)
{
    if (index < 0 || index >= GetSize())
        return CStringEx("");
    const char* pWord = GetAt(index);
    return CStringEx(pWord ? pWord : "");
}

bool CWordSearchPool::ReadFromFile(const char* pszPath)
{
    HANDLE hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    // The other overload closes the handle, so it must not be closed again here.
    return ReadFromFile(hFile, GetFileSize(hFile, nullptr));
}

bool CWordSearchPool::ReadFromFile(HANDLE hFile, DWORD size)
{
    DWORD left = size;
    bool ok = false;
    char magic[4];
    DWORD words = 0;
    // After the magic and the word count, each word is a 2-byte length, its characters, a 4-byte
    // page count and the ids. "cat" on two pages takes 2 + 3 + 4 + 32 = 41 bytes.
    if (WordSearchPoolRead(hFile, magic, 4, left) && std::memcmp(magic, "PIX3", 4) == 0
        && WordSearchPoolRead(hFile, &words, 4, left)) {
        ok = true;
        std::vector<char> buffer(4);
        for (DWORD i = 0; i < words && ok; ++i) {
            WORD length = 0;
            DWORD pages = 0;
            ok = WordSearchPoolRead(hFile, &length, 2, left);
            if (ok) {
                // The characters come without a terminator; the zero fill with one byte more than
                // length supplies it.
                buffer.assign(std::max<size_t>(length + 1u, 4), '\0');
                ok = WordSearchPoolRead(hFile, buffer.data(), length, left)
                     && WordSearchPoolRead(hFile, &pages, 4, left);
            }
            // A page count the rest of the file cannot hold is damage, not an allocation.
            if (ok && pages > left / sizeof(GUID))
                ok = false;
            if (!ok)
                break;
            WordKey* pKey = NewKey(pages);
            // The check of pages against left above also keeps this multiplication from
            // overflowing 32 bits.
            if (!WordSearchPoolRead(hFile, pKey->ids, pages * static_cast<DWORD>(sizeof(GUID)),
                                    left)) {
                // m_keys does not own the block yet, so it has to be freed here.
                std::free(pKey);
                ok = false;
                break;
            }
            // Word and page list are appended at the same index in file order, with no sorting, so
            // the binary search relies on a file that is already sorted.
            const int index = GetSize();
            InsertAt(index, buffer.data());
            m_keys.InsertAt(index, pKey);
        }
    }
    CloseHandle(hFile);
    return ok;
}

int CWordSearchPool::Search(int* pIndex, const char* pszText, int)
{
    if (!pIndex)
        return 0;
    std::string text = pszText ? pszText : "";
    CharLowerA(text.data());
    for (int i = std::max(*pIndex, 0); i < GetSize(); ++i) {
        char word[256] = {};
        if (const char* pWord = GetAt(i))
            std::strncpy(word, pWord, 255);
        CharLowerA(word);
        // An empty search text is found in every word, so it stops at the first index tried.
        if (std::strstr(word, text.c_str())) {
            *pIndex = i;
            return 1;
        }
    }
    *pIndex = -1;
    return 0;
}

int CWordSearchPool::SearchMulti(CPageGroup** ppGroup, const char* pszText, int flag)
{
    auto* pGroup = new CPageGroup;
    int index = 0;
    while (Search(&index, pszText, flag)) {
        // The ids are handed over from last to first, and a page listed under two matching words
        // is handed over twice.
        if (index < m_keys.GetSize())
            if (const WordKey* pKey = m_keys.GetAt(index))
                for (DWORD i = pKey->count; i > 0; --i)
                    pGroup->AddToGroup(pKey->ids[i - 1]);
        // Steps past the hit, as Search would otherwise find the same word again.
        ++index;
    }
    if (ppGroup)
        *ppGroup = pGroup;
    else
        delete pGroup;
    return 0;
}

int CWordSearchPool::GetPagesAtIndex(GUID* pPages, int* pCount, int index)
{
    if (!pCount || index < 0 || index >= GetSize())
        return 0;
    const WordKey* pKey = index < m_keys.GetSize() ? m_keys.GetAt(index) : nullptr;
    if (!pKey) {
        *pCount = 0;
        return 1;
    }
    if (pPages) {
        // With room for 2 ids and a word on 5 pages, 2 are copied and *pCount becomes 5. A first
        // call with null pPages thus tells how much room is needed.
        const DWORD n = std::min<DWORD>(static_cast<DWORD>(std::max(*pCount, 0)), pKey->count);
        std::memcpy(pPages, pKey->ids, n * sizeof(GUID));
    }
    *pCount = static_cast<int>(pKey->count);
    return 1;
}

GUID CWordSearchPool::GetClassID()
{
    return CLSID_WordSearchPool;
}

int CWordSearchPool::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveToStream(out);
        for (int i = 0; i < GetSize(); ++i) {
            // A word without a page list still gets a count of 0, because LoadM7 reads one count
            // for each word.
            const WordKey* pKey = i < m_keys.GetSize() ? m_keys.GetAt(i) : nullptr;
            const unsigned int count = pKey ? pKey->count : 0;
            out << count;
            for (unsigned int page = 0; page < count; ++page)
                out << pKey->ids[page];
        }
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
}

int CWordSearchPool::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        FreeKeys();
        LoadFromStream(in, kWordSearchPoolTableVersion);
        for (int i = 0; i < GetSize(); ++i) {
            DWORD count = 0;
            // Records before version 2 hold 16-bit page counts, later ones 32-bit.
            if (version < 2) {
                unsigned short narrow = 0;
                in >> narrow;
                count = narrow;
            } else {
                unsigned int wide = 0;
                in >> wide;
                count = wide;
            }
            // Each id takes 16 bytes of the record: a count it cannot hold is damage.
            if (count > in.GetRemainder() / sizeof(GUID))
                throw CHResultExcept(E_FAIL);
            WordKey* pKey = NewKey(count);
            // The block joins m_keys before its ids are read, so if a read throws, FreeKeys still
            // releases it later. Ids not reached stay zero from calloc.
            m_keys.InsertAt(i, pKey);
            for (DWORD page = 0; page < count; ++page)
                in >> pKey->ids[page];
        }
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    } catch (const pravex::CArray<char*>::XArray&) {
        // Each CArray instantiation has an XArray type of its own, so the words and the page lists
        // need separate handlers.
        return E_OUTOFMEMORY;
    } catch (const pravex::CArray<WordKey*>::XArray&) {
        return E_OUTOFMEMORY;
    }
}
