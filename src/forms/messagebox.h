#pragma once

#include "widgets/lkeynavwidget.h"

class QLabel;
class LPushButton;

// A question with "OK" and "Cancel": OK closes it with result 0, Cancel
// (or F10) with 1.
class MessageBox : public LKeyNavWidget
{
    Q_OBJECT
public:
    enum Button { Ok = 0x1, Cancel = 0x2 };
    Q_DECLARE_FLAGS(Buttons, Button)

    MessageBox(const QString &title, const QString &message, QWidget *parent = nullptr);

    QString message() const;
    void setMessageBoxButtons(Buttons buttons);
    LPushButton *okButton() const { return m_ok; }
    LPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_title;
    QLabel *m_message;
    LPushButton *m_ok;
    LPushButton *m_cancel;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MessageBox::Buttons)
