// The map archive converter: the archive named by the one argument as a single XML text on
// standard output, or an exit code that tells why not (see CMMapReader::Result).

#include "MMapReader.h"

#include <Vault/DataBlock.h>

#include <objbase.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return CMMapReader::kUnreadable;
    CoInitialize(nullptr);
    CDataBlock file;
    if (!file.Load(argv[1]))
        return CMMapReader::kUnreadable;
    std::string xml;
    const int result =
        CMMapReader::Convert(file.GetData(), static_cast<size_t>(file.GetSize()), xml);
    if (result != CMMapReader::kSuccess)
        return result;
    // The reader of the output waits for all of it; a failed write is a failed run.
    size_t written = 0;
    while (written < xml.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, xml.data() + written, xml.size() - written);
        if (n <= 0)
            return CMMapReader::kUnreadable;
        written += static_cast<size_t>(n);
    }
    CoUninitialize();
    return CMMapReader::kSuccess;
}
