#pragma once
// Private to platform/: the message delivery's side of the window-procedure hooks.

#include <QCoreApplication>
#include <QThread>

#include "platform/win/Hooks.h"

// Whether the caller runs on the GUI thread (every thread is, before the application exists).
inline bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

// Runs the installed WH_CALLWNDPROC hooks for a message about to reach the window (GUI thread).
void CallWndProcHooks(HWND wnd, const TMessage& msg);
