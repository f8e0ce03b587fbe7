/*
 * Fills the key dialog's grid with two plain-text lines across both columns, an 8 pixel spacer
 * row, and OK and Cancel side by side below it, each closing the dialog with its own result.
 */
#include "okcancel.h"

#include "widgets/lpushbutton.h"

#include <QGridLayout>
#include <QLabel>

OkCancel::OkCancel(const QString &title, const QString &line1, const QString &line2,
                   QWidget *parent)
    : KeyDialog(QStringLiteral("OkCancel"), title, parent)
    , m_line1(new QLabel(line1, this))
    , m_line2(new QLabel(line2, this))
{
    // Names from the keypad, a GPX file or a card: never rich text.
    m_line1->setTextFormat(Qt::PlainText);
    m_line2->setTextFormat(Qt::PlainText);
    // An empty second line is hidden, and message then returns the first line alone instead of
    // joining both lines with a newline.
    m_line2->setVisible(!line2.isEmpty());
    grid()->addWidget(m_line1, 0, 0, 1, 2);
    grid()->addWidget(m_line2, 1, 0, 1, 2);
    grid()->setRowMinimumHeight(2, 8);
    addCloseButton(tr("OK"), Accepted, 3, 0)->setMinimumWidth(130);
    QWidget *cancel = addCloseButton(tr("Cancel"), Cancelled, 3, 1);
    cancel->setMinimumWidth(130);
    setMinimumWidth(340);
    adjustSize();
    setInitialWidget(cancel);
}

QString OkCancel::message() const
{
    return m_line2->isHidden() ? m_line1->text() : m_line1->text() + '\n' + m_line2->text();
}
