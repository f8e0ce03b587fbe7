#pragma once

#include "widgets/ldialoghost.h"

#include <QDialog>
#include <QPoint>

class LDialog;
class MainMenu;

// The transparent layer above the main window that carries the main menu and
// every dialog. It is visible exactly while the menu or a dialog is shown,
// and shaped to them.
// It is the host of every dialog; the system keys it hands to the main window.
class Overlay : public QDialog, public LDialogHost
{
    Q_OBJECT
public:
    explicit Overlay(QWidget *parent = nullptr);

    void showMenu();
    void hideMenu();
    void showDialog(LDialog *dialog, QPoint pos, QObject *requestor) override;
    void closeDialog(LDialog *dialog) override;
    void hideAllDialogs() override;
    bool systemKeyPressEvent(QKeyEvent *event) override;
    bool systemKeyReleaseEvent(QKeyEvent *event) override;
    void hideAll();
    bool isDialogShowing() const;
    void tryHideOverlay();

    QWidget *dialogLayer() const { return m_dialogLayer; }
    bool isMenuShowing() const;

public slots:
    void unpauseSonar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pauseSonar();
    // An X server without a compositor shows the see-through rest black.
    void updateShape();

    QWidget *m_dialogLayer;
    MainMenu *m_mainMenu;
};

Overlay *_Overlay();
