#pragma once

#include <QPoint>

class LDialog;
class QKeyEvent;
class QObject;

// What dialogs need from the screen they show on: the layer that carries them
// and the system keys (power, hot keys) they pass on. The application provides
// it (its overlay and main window) before main() runs, so the layers below
// show dialogs without knowing the application.
class LDialogHost
{
public:
    virtual ~LDialogHost() = default;

    // The host; null only in a program that links no application.
    static LDialogHost *instance() { return s_provider ? s_provider() : nullptr; }
    // The provider is a function, so that the host is built on first use.
    static void setProvider(LDialogHost *(*provider)()) { s_provider = provider; }

    virtual void showDialog(LDialog *dialog, QPoint pos, QObject *requestor) = 0;
    virtual void closeDialog(LDialog *dialog) = 0;
    virtual void hideAllDialogs() = 0;
    // True when the key was a system key and has been handled.
    virtual bool systemKeyPressEvent(QKeyEvent *event) = 0;
    virtual bool systemKeyReleaseEvent(QKeyEvent *event) = 0;

private:
    static inline LDialogHost *(*s_provider)() = nullptr;
};
