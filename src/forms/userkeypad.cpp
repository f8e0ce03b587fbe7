#include "userkeypad.h"

#include "widgets/lpushbutton.h"

#include <QLocale>

namespace {
// Three rows of ten keys per mode.
const char *const layouts[4][3] = {
    { "QWERTYUIOP", "ASDFGHJKL'", "ZXCVBNM-.," },
    { "qwertyuiop", "asdfghjkl'", "zxcvbnm-.," },
    { "1234567890", "-/:;()&@\"'", ".,?!#%*+=$" },
    { "[]{}<>^_|~", "\\\xa3\xa5\xa7\xb0\xb1\xb5\xbf\xa1\xab",
      "\xbb\xa4\xa9\xae\xac\xb7\xd7\xf7\xbc\xbd" },
};
// In French the letters' last keys are the accented letters French names
// need (e acute and grave, a grave, c cedilla); the punctuation they replace
// is on the digits' keys.
const char *const frenchLetters[2][3] = {
    { "QWERTYUIOP", "ASDFGHJKL\xc9", "ZXCVBNM\xc8\xc0\xc7" },
    { "qwertyuiop", "asdfghjkl\xe9", "zxcvbnm\xe8\xe0\xe7" },
};
} // namespace

UserKeypad::UserKeypad(QWidget *parent)
    : TextKeypad(QStringLiteral("UserKeypad"), parent)
{
    // Row 0: the line, the modes, Cancel and OK; rows 1 to 3: the keys, with
    // back, clear and space on the right.
    addTextLine(5);
    const struct
    {
        const char *text;
        Mode mode;
    } modes[]
        = { { "ABC", Capitals }, { "abc", SmallLetters }, { "123", Digits }, { "#+=", Special } };
    int column = 5;
    for (const auto &m : modes) {
        const Mode mode = m.mode;
        connect(addButton(QString::fromLatin1(m.text), 0, column++), &QPushButton::clicked, this,
                [this, mode] { setMode(mode); });
    }
    addCloseButton(tr("Cancel"), Cancelled, 0, column, 2);
    addCloseButton(tr("OK"), Accepted, 0, column + 2, 2);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c)
            m_keys[row][c] = addTypingKey(QString(), row + 1, c);
    }
    addBackKey(1, columns, 3);
    addClearKey(2, columns, 3);
    addSpaceKey(3, columns, 3);
    setMode(Capitals);
    fixKeySizes();
    setInitialWidget(m_keys[0][0]);
}

void UserKeypad::setMode(Mode mode)
{
    m_mode = mode;
    // The language the screens are shown in.
    const bool french = QLocale().language() == QLocale::French && mode <= SmallLetters;
    for (int row = 0; row < rows; ++row) {
        const QString keys
            = QString::fromLatin1(french ? frenchLetters[mode][row] : layouts[mode][row]);
        for (int c = 0; c < columns; ++c)
            setTypingText(m_keys[row][c], keys.mid(c, 1));
    }
}
