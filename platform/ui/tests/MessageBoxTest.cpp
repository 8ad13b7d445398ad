// The message box as the user meets it: Ctrl+C copies what it says, as the system's box does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

TEST(MessageBox, CtrlCCopiesItsCaptionTextAndButtons) {
  Clipboard()->SetAsText(u"before");
  WhenModal([](const String&) {
    // Up, and made the active window as the window system does for a box that comes up.
    QWidget* w = QApplication::activeModalWidget();
    w->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != w; ++i) QApplication::processEvents();
    QWindow* box = w->windowHandle();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
      qt_handleKeyEvent(box, type, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), false, 1);
    CloseModal();
  });
  EXPECT_EQ(Application->MessageBox(u"ﾎﾟｰﾄを開けません。\r\n/dev/ttyUSB0: Permission denied", u"Title",
                                    MB_YESNO | MB_ICONEXCLAMATION),
            IDNO);
  EXPECT_EQ(Clipboard()->AsText(),
            u"---------------------------\nTitle\n---------------------------\n"
            u"ﾎﾟｰﾄを開けません。\r\n/dev/ttyUSB0: Permission denied\n---------------------------\n"
            u"Yes   No\n---------------------------\n");
}
