/*
 * Routes each message box. An installed hook answers it; without a QApplication, or on the
 * offscreen platform, the text goes to standard error. The main thread shows a modal box, and
 * other threads hand it to the main thread and block until it is dismissed.
 */
#include "MsgBox.h"

#include "GuiSession.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <mutex>

namespace fw
{

namespace
{

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

MsgBoxHook& hook()
{
    static MsgBoxHook installed;
    return installed;
}

void writeToStandardError(const String& text)
{
    std::fprintf(stderr, "Brenvik: message: %s\n", text.toUtf8().c_str());
}

void showModal(const String& text)
{
    if (GuiSession::isOffscreen()) {
        writeToStandardError(text);
        return;
    }
    // The framework's texts end their lines with CR.
    QString shown = QString::fromStdString(text.toUtf8()).replace(QChar('\r'), QChar('\n'));
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), shown,
                    QMessageBox::Ok);
    box.exec();
}

} // namespace

MsgBoxHook setMsgBoxHook(MsgBoxHook replacement)
{
    std::lock_guard lock(hookMutex());
    return std::exchange(hook(), std::move(replacement));
}

void MsgBox(const String& text)
{
    // The hook is copied under the lock and called outside it, so a hook may itself call
    // setMsgBoxHook, or take long, without blocking other callers.
    MsgBoxHook answer;
    {
        std::lock_guard lock(hookMutex());
        answer = hook();
    }
    if (answer) {
        answer(text);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app)) {
        writeToStandardError(text);
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        showModal(text);
        return;
    }
    QMetaObject::invokeMethod(
        app, [text] { showModal(text); }, Qt::BlockingQueuedConnection);
}

} // namespace fw
