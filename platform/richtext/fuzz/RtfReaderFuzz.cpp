// Feeds arbitrary bytes to the RTF reader: it must refuse or read them, never crash or hang.

#include "RtfReader.h"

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
    (void)reader.Read(rtf, doc, {});
    return 0;
}
