/*
 * Sets up the key-driven dialog base: a title label over a grid, styled from the user's colour
 * scheme when built, with buttons added into the grid by subclasses. addCloseButton wires a button
 * to close the dialog with a fixed result. The widget given to setInitialWidget gets the
 * navigation focus on the first show only, after the layout has placed the controls.
 */
#include "keydialog.h"

#include "settings/usersettings.h"
#include "widgets/lfonts.h"
#include "widgets/lpushbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString styleSheetFor(LColors::Colors colors)
{
    // Any scheme other than DarkMode takes the light colours; %1 to %3 are the frame background,
    // the text colour and the background of the labelText label, and %4 is the box font family.
    const bool dark = colors == LColors::DarkMode;
    // The font too: children of a style-sheeted dialog would otherwise fall
    // back to the application's.
    return QStringLiteral("KeyDialog { background: %1; border: 2px solid #7fa7c9;"
                          " border-radius: 8px; }"
                          "KeyDialog, KeyDialog * { font-family: \"%4\"; font-size: 13pt; }"
                          "QLabel#labelTitle { font-size: 14pt; font-weight: bold; }"
                          "QLabel, QCheckBox { color: %2; }"
                          "QLabel#labelText { background: %3; border: 1px solid #7fa7c9;"
                          " border-radius: 3px; padding: 0 6px; }")
        .arg(dark ? QStringLiteral("#202830") : QStringLiteral("#eef2f6"),
             dark ? QStringLiteral("#e8eef4") : QStringLiteral("#10181f"),
             dark ? QStringLiteral("#10161c") : QStringLiteral("#ffffff"),
             QLatin1String(LFonts::boxFamily));
}
} // namespace

KeyDialog::KeyDialog(const QString &objectName, const QString &title, QWidget *parent)
    : LKeyNavWidget(objectName, parent)
    , m_title(new QLabel(title, this))
    , m_grid(new QGridLayout)
{
    setTitle(title);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(styleSheetFor(_userSettings.systemColors()));
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // With an empty title the label is hidden, so no blank row takes space above the grid.
    m_title->setVisible(!title.isEmpty());
    m_grid->setSpacing(4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addLayout(m_grid);
    setFocusPolicy(Qt::StrongFocus);
}

QString KeyDialog::titleText() const
{
    return m_title->text();
}

void KeyDialog::showEvent(QShowEvent *event)
{
    LKeyNavWidget::showEvent(event);
    if (m_initial) {
        // Navigation needs the controls where they will be.
        layout()->activate();
        setCurrentWidget(m_initial);
        // Cleared after use, so a later show leaves the focus on whatever control the user moved
        // to.
        m_initial = nullptr;
    }
}

LPushButton *KeyDialog::addButton(const QString &text, int row, int column, int columnSpan)
{
    auto *button = new LPushButton(this);
    button->setText(text);
    button->setMinimumHeight(26);
    button->setFocusPolicy(Qt::StrongFocus);
    m_grid->addWidget(button, row, column, 1, columnSpan);
    return button;
}

LPushButton *KeyDialog::addCloseButton(const QString &text, DialogResult result, int row,
                                       int column, int columnSpan)
{
    LPushButton *button = addButton(text, row, column, columnSpan);
    // The result is captured by value, so each button closes the dialog with its own result.
    connect(button, &QPushButton::clicked, this, [this, result] { closeDialog(result); });
    return button;
}
