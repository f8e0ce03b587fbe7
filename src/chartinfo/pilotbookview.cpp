#include "pilotbookview.h"

#include "chartinfo/viewframe.h"
#include "widgets/lpushbutton.h"
#include "widgets/ltextedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {
// Refuses every resource a text names: nothing is loaded.
class ResourceFreeDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};
} // namespace

PilotBookView::PilotBookView(const QString &portName, const navsdk::PilotBook &book,
                             QWidget *parent)
    : LDialog(QStringLiteral("PilotBookView"), parent)
    , m_book(book)
    , m_text(new LTextEdit)
    , m_previous(new LPushButton)
    , m_next(new LPushButton)
{
    applyViewFrame(this);
    auto *title = new QLabel(tr("Pilot Book of") + QLatin1Char(' ') + portName);
    title->setObjectName(QStringLiteral("labelTitle"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(14);
    title->setFont(bold);
    title->setTextFormat(Qt::PlainText);
    m_text->setObjectName(QStringLiteral("textSection"));
    m_text->setReadOnly(true);
    m_previous->setObjectName(QStringLiteral("btnPrevious"));
    m_previous->setText(tr("Previous"));
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_next->setText(tr("Next"));
    connect(m_previous, &QPushButton::clicked, this, &PilotBookView::slotPrevious);
    connect(m_next, &QPushButton::clicked, this, &PilotBookView::slotNext);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(title);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    setFocusProxy(m_text);
    resize(700, 440);
    showSection();
}

void PilotBookView::slotPrevious()
{
    if (m_book.GetPrevSection())
        showSection();
}

void PilotBookView::slotNext()
{
    if (m_book.GetNextSection())
        showSection();
}

QString PilotBookView::plainText(const QString &html)
{
    // Shown as plain text: Qt's rich text reads every file a section names,
    // a style sheet through the document's resources and an image straight
    // from its file name whenever the text is laid out, so a resource
    // filter alone is not enough; converting needs no layout, and the
    // filter keeps the converter from reading style sheets.
    ResourceFreeDocument noResources;
    return QTextDocumentFragment::fromHtml(html, &noResources)
        .toPlainText()
        .remove(QChar::ObjectReplacementCharacter);
}

void PilotBookView::showSection()
{
    m_text->setPlainText(plainText(m_book.GetCurrentSection()));
    const int status = m_book.GetCurrentSectionStatus();
    m_previous->setEnabled(status & navsdk::eSectionHasPrevious);
    m_next->setEnabled(status & navsdk::eSectionHasNext);
}

void PilotBookView::keyPressEvent(QKeyEvent *event)
{
    // Left and right (F3 and F4 on the unit) turn the pages; F1 and F2 scroll
    // the section.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_F3:
        slotPrevious();
        return;
    case Qt::Key_Right:
    case Qt::Key_F4:
        slotNext();
        return;
    default:
        LDialog::keyPressEvent(event);
    }
}
