/*
 * Lays out a framed dialog page: a bold title, a word-wrapped message and a right-aligned row with
 * OK and Cancel, which close it with the Accepted and Cancelled results. setMessageBoxButtons
 * shows each button only if its flag is set, so a caller can keep just one of them.
 */
#include "messagebox.h"

#include "widgets/lfonts.h"
#include "widgets/lpushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MessageBox::MessageBox(const QString &title, const QString &message, QWidget *parent)
    : LKeyNavWidget(QStringLiteral("MessageBox"), parent)
    , m_title(new QLabel(title, this))
    , m_message(new QLabel(message, this))
    , m_ok(new LPushButton(this))
    , m_cancel(new LPushButton(this))
{
    setTitle(title);
    // A plain QWidget subclass paints the style sheet's background, border and radius only with
    // this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("MessageBox { background: #202830; border: 2px solid #7fa7c9;"
                                 " border-radius: 8px; }"
                                 "QLabel { color: white; }"));
    QFont font(QLatin1String(LFonts::boxFamily));
    font.setPointSize(14);
    setFont(font);
    // Bold is set after the widget's font, so only the title is bold and the other children keep
    // the regular 14 point font.
    font.setBold(true);
    m_title->setFont(font);
    // Plain text shows a title or message that holds markup characters literally.
    m_title->setTextFormat(Qt::PlainText);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    m_ok->setMinimumWidth(110);
    m_cancel->setMinimumWidth(110);
    connect(m_ok, &QPushButton::clicked, this, [this] { closeDialog(Accepted); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeDialog(Cancelled); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    adjustSize();
}

QString MessageBox::message() const
{
    return m_message->text();
}

void MessageBox::setMessageBoxButtons(Buttons buttons)
{
    m_ok->setVisible(buttons.testFlag(Ok));
    m_cancel->setVisible(buttons.testFlag(Cancel));
}
