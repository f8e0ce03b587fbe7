#pragma once

#include "widgets/lkeypad.h"

#include <QPointer>
#include <QWidget>

enum DialogResult { Accepted = 0, Cancelled = 1 };
Q_DECLARE_METATYPE(DialogResult)

// The base of every dialog. Dialogs are shown and closed through the overlay;
// the requestor gets the focus back when the dialog closes.
class LDialog : public QWidget, public LKeypad
{
    Q_OBJECT
public:
    explicit LDialog(const QString &objectName, QWidget *parent = nullptr);

    QObject *requestor() const { return m_requestor; }
    void setRequestor(QObject *requestor) { m_requestor = requestor; }

    void closeDialog(DialogResult result);
    // Blocks or unblocks every descendant's signals while a form fills them.
    void blockAllSignals(bool block);

signals:
    void signalDialogClosed(LDialog *dialog, DialogResult result);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool isInsideMainMenu() const;

    QPointer<QObject> m_requestor;
};
