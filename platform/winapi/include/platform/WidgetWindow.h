#pragma once

#pragma GCC visibility push(default)

// Windows whose client area is a Qt widget (the standard controls). No Qt type is named here:
// the control's .cpp includes Qt itself.
//
// How a control class uses it:
// - Register the class as usual, then call SetWidgetBackedClass once.
// - In WM_CREATE (or WM_NCCREATE) of the class procedure, create the widget with
//   GetHostWidget(hWnd) as its Qt parent and hand it to SetWindowWidget. From then on the layer
//   keeps it on the window's client area, shows, hides and enables it with the window, mirrors
//   SetFocus to it, and deletes it with the window.
// - Qt input that reaches the widget (or any widget inside it) is held with the message it
//   stands for; the class procedure calls ForwardInputToWidget for the input messages it does not
//   act on itself, which lets the held event through. A subclass procedure that takes the message
//   swallows the event. Keys with text travel with WM_CHAR (after TranslateMessage); keys without
//   text with WM_KEYDOWN.
// - Signals come back as Windows notifications: connect them to code that sends WM_COMMAND or
//   WM_NOTIFY to GetParent(hWnd), as the control class defines; use IsForwardingInput to tell
//   a change a person made from one made by a message.

#include "../minwindef.h"

class QWidget;

namespace platform {

/// Marks windows of the class (registered under lpClassName by hInstance, or a global class
/// when hInstance is null) as widget-backed. FALSE when no such class exists.
BOOL SetWidgetBackedClass(LPCSTR lpClassName, HINSTANCE hInstance);

/// Makes hWnd see-through where it does not paint, as a group box is: its back buffer starts
/// transparent, the parent and the siblings beneath it show through, and Qt's mouse input passes
/// to them. FALSE when hWnd is no window.
BOOL SetWindowTransparentBackground(HWND hWnd);

/// Shows what is drawn into hWnd's back buffer on top of its client-area widget, as marks over
/// a control's text: the back buffer starts see-through (kept so where nothing is drawn) and each
/// BeginPaint clears the part it repaints. FALSE when hWnd has no client-area widget.
BOOL SetWidgetOverlay(HWND hWnd, BOOL enable);

/// The QWidget hosting hWnd, owned by the layer (null for a handle that is not a window). Its
/// origin is the window's top-left corner, not the client area's.
QWidget* GetHostWidget(HWND hWnd);

/// Makes pWidget the client-area widget of hWnd; the layer takes ownership (it is deleted with
/// the window). FALSE, with pWidget left to the caller, when hWnd is not a live window.
BOOL SetWindowWidget(HWND hWnd, QWidget* pWidget);

/// The widget given to SetWindowWidget, or null.
QWidget* GetWindowWidget(HWND hWnd);

/// Delivers the Qt event held with the message now being dispatched to hWnd, if msg is that
/// message. TRUE when an event went to the widget.
BOOL ForwardInputToWidget(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

/// True while ForwardInputToWidget is delivering an event: a widget signal raised now comes from
/// a person's input.
bool IsForwardingInput();

/// The window whose client-area widget is pWidget or contains it, or null.
HWND WindowFromWidget(const QWidget* pWidget);

} // namespace platform

#pragma GCC visibility pop
