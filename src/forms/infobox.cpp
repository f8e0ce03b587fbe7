/*
 * Builds a framed, centred one-label message box and has the dialog host show it at a given point;
 * once shown, it closes itself with Accepted after its show period. showMessage creates each box
 * without a parent and at font size 14, leaving placement and focus to the host.
 */
#include "infobox.h"

#include "widgets/ldialoghost.h"
#include "widgets/lfonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

InfoBox::InfoBox(const QString &message, int showPeriodMs, int fontSize, QWidget *parent)
    : LDialog(QStringLiteral("InfoBox"), parent)
    , m_label(new QLabel(message, this))
    , m_showPeriodMs(showPeriodMs)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("InfoBox { background: #202830; border: 2px solid #7fa7c9;"
                                 " border-radius: 8px; }"
                                 "QLabel { color: white; }"));
    QFont font(QLatin1String(LFonts::boxFamily));
    font.setPointSize(fontSize);
    m_label->setFont(font);
    m_label->setTextFormat(Qt::PlainText); // messages may carry names from a card
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->addWidget(m_label);
    setFocusPolicy(Qt::StrongFocus);
    // Sized to the label now, so the host places a box that already has its final size.
    adjustSize();
}

InfoBox *InfoBox::showMessage(const QString &message, QPoint pos, int showPeriodMs)
{
    auto *box = new InfoBox(message, showPeriodMs, 14);
    LDialogHost::instance()->showDialog(box, pos, nullptr);
    return box;
}

QString InfoBox::message() const
{
    return m_label->text();
}

void InfoBox::showEvent(QShowEvent *event)
{
    LDialog::showEvent(event);
    // The timer starts on the first show only, so showing the box again does not queue a second
    // close; a period of 0 or less keeps the box open.
    if (m_showPeriodMs > 0 && !m_timerStarted) {
        m_timerStarted = true;
        QTimer::singleShot(m_showPeriodMs, this, [this] { closeDialog(Accepted); });
    }
}
