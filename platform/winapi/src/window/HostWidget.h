#pragma once

// The QWidget that shows a window: its back buffer, the caret, and the children's hosts inside.

#include <windows.h>

#include <QWidget>

namespace platform::internal {

class HostWidget : public QWidget
{
public:
    HostWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);

    HWND m_hwnd;
    bool m_settingGeometry = false; // the layer moves it: not a move by the desktop

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

/// The host of a live window, or null.
HostWidget* HostOf(HWND hwnd);

} // namespace platform::internal
