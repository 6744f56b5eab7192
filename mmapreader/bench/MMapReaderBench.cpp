// The converter on a 20 MB map archive of 500 attachments, each referenced from its own topic.

#include "MMapReader.h"

#include <objbase.h>
#include <zipkit.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Built on the first call and kept, so later calls cost nothing. 500 items of 40960 bytes make
// 20480000 bytes before the zip headers.
const std::string& MMapReaderBenchArchive()
{
    static const std::string archive = [] {
        std::mt19937 random(7);
        std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ap:Map "
                               "xmlns:ap=\"urn:bench:map\" xmlns:cor=\"urn:bench:core\">";
        HZIP hZip = CreateZip(nullptr, 0, "");
        for (int i = 0; i < 500; ++i) {
            // Random bytes: the archive keeps its size whatever the compression.
            std::string bytes(40 * 1024, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            const std::string name = "bin/item" + std::to_string(i);
            ZipAdd(hZip, name.c_str(), bytes.data(), static_cast<unsigned int>(bytes.size()));
            document += "<ap:Topic><ap:Text PlainText=\"Topic " + std::to_string(i)
                        + "\"/><cor:Uri>mmarch://" + name + "</cor:Uri></ap:Topic>";
        }
        document += "</ap:Map>";
        ZipAdd(hZip, "Document.xml", document.data(), static_cast<unsigned int>(document.size()));
        void* pData = nullptr;
        unsigned long nSize = 0;
        // Only a pointer comes back, so the bytes are copied into a string while the handle is
        // still open.
        ZipGetMemory(hZip, &pData, &nSize);
        std::string made(static_cast<const char*>(pData), nSize);
        CloseZipZ(hZip);
        return made;
    }();
    return archive;
}

// COM comes first because Convert creates a COM object. The archive is fetched before the loop,
// which keeps its making out of the measured time.
void BM_ConvertArchive(benchmark::State& state)
{
    CoInitialize(nullptr);
    const std::string& archive = MMapReaderBenchArchive();
    std::string xml;
    for (auto _ : state) {
        if (CMMapReader::Convert(reinterpret_cast<const BYTE*>(archive.data()), archive.size(), xml)
            != CMMapReader::kSuccess)
            state.SkipWithError("the archive did not convert");
    }
    // Base64 turns every 3 bytes into 4 characters, so the XML should come out about a third
    // larger than the archive.
    state.counters["archive"] = static_cast<double>(archive.size());
    state.counters["xml"] = static_cast<double>(xml.size());
    CoUninitialize();
}
BENCHMARK(BM_ConvertArchive)->Unit(benchmark::kMillisecond);

} // namespace
