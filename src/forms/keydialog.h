#pragma once

#include "widgets/lkeynavwidget.h"

class QGridLayout;
class QLabel;
class LPushButton;

// A framed pop-up worked with the keys: a bold title over a grid of controls,
// in the colours of the menu scheme. The map forms' dialogs build on it.
class KeyDialog : public LKeyNavWidget
{
    Q_OBJECT
public:
    KeyDialog(const QString &objectName, const QString &title, QWidget *parent = nullptr);

    QString titleText() const;
    // The control that has the focus when the dialog first shows.
    void setInitialWidget(QWidget *widget) { m_initial = widget; }

protected:
    QGridLayout *grid() const { return m_grid; }
    // A button in the grid that closes the dialog with a result.
    LPushButton *addCloseButton(const QString &text, DialogResult result, int row, int column,
                                int columnSpan = 1);
    LPushButton *addButton(const QString &text, int row, int column, int columnSpan = 1);

    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_initial = nullptr;
    QLabel *m_title;
    QGridLayout *m_grid;
};
