#pragma once

#include <QDialog>
#include <QPoint>

class LDialog;
class MainMenu;

// The transparent layer above the main window that carries the main menu and
// every dialog. It is visible exactly while the menu or a dialog is shown.
class Overlay : public QDialog
{
    Q_OBJECT
public:
    explicit Overlay(QWidget *parent = nullptr);

    void showMenu();
    void hideMenu();
    void showDialog(LDialog *dialog, QPoint pos, QObject *requestor);
    void closeDialog(LDialog *dialog);
    void hideAllDialogs();
    void hideAll();
    bool isDialogShowing() const;
    void tryHideOverlay();

    QWidget *dialogLayer() const { return m_dialogLayer; }
    bool isMenuShowing() const;

public slots:
    void unpauseSonar();

private:
    void pauseSonar();

    QWidget *m_dialogLayer;
    MainMenu *m_mainMenu;
};

Overlay *_Overlay();
