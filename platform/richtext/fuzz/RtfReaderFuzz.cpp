// Feeds arbitrary bytes to the RTF reader: it must refuse or read them, never crash or hang.
// What it reads is written again and read back, so that the writer sees every table the reader
// can make.

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "RtfReaderFuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QTextDocument doc;
    platform::RtfReader reader;
    const QByteArray rtf(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (reader.Read(rtf, doc, {})) {
        QTextDocument again;
        (void)reader.Read(platform::RtfWriter::Write(doc, 0, -1), again, {});
    }
    return 0;
}
