// Feeds arbitrary bytes to the control's own-format loader and to its HTML reader: each must
// refuse or read them, never crash or hang. A block read must write back to a block that reads.

#include "TerStorage.h"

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
        static char name[] = "TerStorageFuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    if (platform::richtext::TerStorage::Read(bytes, doc)) {
        QTextDocument again;
        if (!platform::richtext::TerStorage::Read(platform::richtext::TerStorage::Write(doc),
                                                  again))
            abort();
    }
    QTextDocument html;
    (void)platform::richtext::TerStorage::ReadHtml(bytes, html);
    return 0;
}
