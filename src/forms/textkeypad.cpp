/*
 * Base for on-screen text keypads in a dialog: key subclasses place keys on the grid, each typing
 * key keeps its text in a dynamic property and appends it when clicked. The text is capped at
 * m_maxLength whenever set or typed, while m_original keeps the text as given. addTextLine puts a
 * line on row 0 that shows the text with a bold bar for the cursor. fixKeySizes should run after
 * all keys are added, so widths follow column spans. F5 and F6 without modifiers act as backspace
 * and space.
 */
#include "textkeypad.h"

#include "hardware/beeper.h"
#include "widgets/lpushbutton.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {
constexpr int keyWidth = 50;
// Four rows fit below y = 340 on the 480-line panel.
constexpr int keyHeight = 28;
constexpr char keyTextProperty[] = "typedText";
} // namespace

TextKeypad::TextKeypad(const QString &objectName, QWidget *parent)
    : KeyDialog(objectName, QString(), parent)
{
}

void TextKeypad::addTextLine(int span)
{
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("labelText"));
    m_line->setFixedHeight(keyHeight);
    grid()->addWidget(m_line, 0, 0, 1, span);
    // Shows any text already set before the line existed.
    showText();
}

void TextKeypad::setText(const QString &text)
{
    m_original = text;
    m_text = text.left(m_maxLength);
    showText();
}

void TextKeypad::type(const QString &text)
{
    // Appends, then truncates: at a 10-character limit, 9 characters plus "ab" keep only the "a".
    m_text = (m_text + text).left(m_maxLength);
    showText();
}

void TextKeypad::backspace()
{
    // Chopping an empty text leaves it empty.
    m_text.chop(1);
    showText();
}

void TextKeypad::clear()
{
    m_text.clear();
    showText();
}

void TextKeypad::showText()
{
    // The bar marks where the next character goes.
    if (m_line)
        m_line->setText(m_text.toHtmlEscaped() + QStringLiteral("<b>|</b>"));
}

LPushButton *TextKeypad::addTypingKey(const QString &text, int row, int column)
{
    LPushButton *key = addButton(QString(), row, column);
    setTypingText(key, text);
    // The property is read at click time, so a later setTypingText changes what the key types
    // without reconnecting.
    connect(key, &QPushButton::clicked, this,
            [this, key] { type(key->property(keyTextProperty).toString()); });
    return key;
}

void TextKeypad::fixKeySizes()
{
    for (int i = 0; i < grid()->count(); ++i) {
        auto *key = qobject_cast<QPushButton *>(grid()->itemAt(i)->widget());
        int row, column, rowSpan, columnSpan;
        grid()->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (key)
            key->setFixedWidth(columnSpan * keyWidth
                               + (columnSpan - 1) * grid()->horizontalSpacing());
    }
    adjustSize();
}

void TextKeypad::setTypingText(LPushButton *key, const QString &text)
{
    key->setProperty(keyTextProperty, text);
    // Button text treats "&" as a shortcut marker, so it is doubled for display while the property
    // keeps the raw text.
    key->setText(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void TextKeypad::addBackKey(int row, int column, int span)
{
    connect(addButton(tr("back"), row, column, span), &QPushButton::clicked, this,
            &TextKeypad::backspace);
}

void TextKeypad::addClearKey(int row, int column, int span)
{
    connect(addButton(tr("clear"), row, column, span), &QPushButton::clicked, this,
            &TextKeypad::clear);
}

void TextKeypad::addSpaceKey(int row, int column, int span)
{
    connect(addButton(tr("space"), row, column, span), &QPushButton::clicked, this,
            [this] { type(QStringLiteral(" ")); });
}

void TextKeypad::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F6)) {
        _beeper.tap(true);
        if (event->key() == Qt::Key_F5)
            backspace();
        else
            type(QStringLiteral(" "));
        // Handled here, so KeyDialog never sees these keys.
        return;
    }
    KeyDialog::keyPressEvent(event);
}
