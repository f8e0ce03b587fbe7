#pragma once

#include "widgets/ldialog.h"

#include <navsdk/chartobject.h>

class LPushButton;
class LTextEdit;

// A port's pilot book read one section at a time, as plain text; the buttons
// step through the sections and are enabled only where there is a section to
// go to.
class PilotBookView : public LDialog
{
    Q_OBJECT
public:
    PilotBookView(const QString &portName, const navsdk::PilotBook &book,
                  QWidget *parent = nullptr);

    const navsdk::PilotBook &book() const { return m_book; }
    LPushButton *previousButton() const { return m_previous; }
    LPushButton *nextButton() const { return m_next; }
    LTextEdit *text() const { return m_text; }

    // A section's HTML as the text it shows; nothing it names is loaded.
    static QString plainText(const QString &html);

public slots:
    void slotPrevious();
    void slotNext();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showSection();

    navsdk::PilotBook m_book;
    LTextEdit *m_text;
    LPushButton *m_previous;
    LPushButton *m_next;
};
