#include "TestSeams.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <platform/CommonDialogTest.h>

#include <memory>

namespace platform {

void SetCommonDialogHook(CommonDialogHook hook)
{
    internal::SetCommonDialogHook(std::move(hook));
}

void AnswerNextFileDialog(const std::string& path, int waitMs)
{
    // Polled from the toolkit's loop, which the shown dialog runs.
    auto* timer = new QTimer(QCoreApplication::instance());
    auto left = std::make_shared<int>(waitMs / 20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            dialog->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(dialog)->accept(); // its checks run as for Enter
        }
        if (dialog || --*left <= 0)
            timer->deleteLater();
    });
    timer->start(20);
}

} // namespace platform
