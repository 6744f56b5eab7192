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
        // The dialog runs inside a frame of the layer's, not as the toolkit's modal window.
        QFileDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* shown = qobject_cast<QFileDialog*>(widget);
            if (shown && shown->isVisible()) {
                dialog = shown;
                break;
            }
        }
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
