#pragma once

#include <QObject>

#include <functional>

class MapSystem;
class ReplayControl;
class SonarRecorder;

// What the menus need from the application around them: the main window's
// language change, chart plotter, recorder and replay, and the overlay that
// carries the main menu. The application provides it before main() runs, so
// the menus never include the application.
class MenuHost
{
public:
    virtual ~MenuHost() = default;

    // The host; null only in a program that links no application.
    static MenuHost *instance() { return s_provider ? s_provider() : nullptr; }
    // The provider is a function, so that the host is built on first use.
    static void setProvider(MenuHost *(*provider)()) { s_provider = provider; }

    // Calls the form's slot after every language change, while the form lives.
    template <class Form>
    void followLanguage(Form *form, void (Form::*slot)())
    {
        connectLanguageChanged(form, [form, slot] { (form->*slot)(); });
    }
    virtual void connectLanguageChanged(QObject *receiver, std::function<void()> slot) = 0;

    virtual MapSystem *mapSystem() = 0;
    virtual SonarRecorder *sonarRecorder() = 0;
    virtual ReplayControl *replayControl() = 0;
    virtual void setRecordingSonar(bool on) = 0;

    virtual void showMenu() = 0;
    virtual void hideMenu() = 0;
    virtual bool isDialogShowing() = 0;

private:
    static inline MenuHost *(*s_provider)() = nullptr;
};
