#pragma once

#include "forms/keydialog.h"

// A question: a title and two message lines over "OK" (result 0) and
// "Cancel" (result 1, also F10). Opens on "Cancel", so a stray F12 changes
// nothing.
class OkCancel : public KeyDialog
{
    Q_OBJECT
public:
    OkCancel(const QString &title, const QString &line1, const QString &line2,
             QWidget *parent = nullptr);

    QString message() const;

private:
    QLabel *m_line1;
    QLabel *m_line2;
};
