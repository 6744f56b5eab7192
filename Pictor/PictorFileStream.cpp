#include "PictorFileStream.h"

CPictorFileStream::~CPictorFileStream()
{
    Close();
}

BOOL CPictorFileStream::Open(HANDLE file, long size)
{
    Close();
    if (!file || file == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    SetFilePointerEx(file, zero, &position, FILE_CURRENT);
    m_hFile = file;
    m_base = position.QuadPart;
    m_size = size;
    return TRUE;
}

BOOL CPictorFileStream::Open(const char* path)
{
    Close();
    if (!path)
        return FALSE;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return FALSE;
    }
    m_hFile = file;
    m_base = 0;
    m_size = size.QuadPart;
    return TRUE;
}

void CPictorFileStream::Close()
{
    if (m_hFile)
        CloseHandle(m_hFile);
    m_hFile = nullptr;
    m_base = m_size = 0;
}

long CPictorFileStream::Read(void* buffer, long count)
{
    if (!m_hFile || !buffer || count < 0)
        return -1;
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, static_cast<DWORD>(count), &read, nullptr))
        return -1;
    return static_cast<long>(read);
}

long CPictorFileStream::Seek(long offset, int origin)
{
    if (!m_hFile)
        return -1;
    long long target = 0;
    switch (origin) {
    case 0:
        target = m_base + offset;
        break;
    case 1: {
        LARGE_INTEGER zero{};
        LARGE_INTEGER position{};
        if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
            return -1;
        target = position.QuadPart + offset;
        break;
    }
    case 2:
        target = m_base + m_size + offset;
        break;
    default:
        return -1;
    }
    LARGE_INTEGER to{};
    to.QuadPart = target;
    LARGE_INTEGER now{};
    if (target < 0 || !SetFilePointerEx(m_hFile, to, &now, FILE_BEGIN))
        return -1;
    return static_cast<long>(now.QuadPart - m_base);
}
