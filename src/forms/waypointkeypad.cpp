/*
 * Builds the keypad for one coordinate. Row 0 holds the text line, space, Cancel and OK. Rows 1
 * and 2 hold seven typing keys each, with one hemisphere letter in column 7 and back and clear on
 * the right.
 */
#include "waypointkeypad.h"

#include "settings/localeformat.h"
#include "widgets/lpushbutton.h"

#include <QLocale>

WaypointKeypad::WaypointKeypad(Coordinate coordinate, QWidget *parent)
    : TextKeypad(QStringLiteral("WaypointKeypad"), parent)
    , m_coordinate(coordinate)
{
    // "45° 30' 15.5\" N" is typed as it reads.
    setMaxLength(24);
    addTextLine(4);
    addSpaceKey(0, 4, 2);
    addCloseButton(tr("Cancel"), Cancelled, 0, 6, 2);
    addCloseButton(tr("OK"), Accepted, 0, 8, 2);
    // The language's decimal sign and hemisphere letters, as the
    // coordinates are shown.
    const QString rows[2] = { QStringLiteral("1234567"),
                              QStringLiteral("890") + QLocale().decimalPoint()
                                  + QStringLiteral("\u00b0'\"") };
    const QString hemispheres = coordinate == Latitude
        ? QString(LocaleFormat::hemisphere('N')) + LocaleFormat::hemisphere('S')
        : QString(LocaleFormat::hemisphere('E')) + LocaleFormat::hemisphere('W');
    // first ends up as the "1" key, which gets the initial focus.
    LPushButton *first = nullptr;
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < rows[row].size(); ++c) {
            LPushButton *key = addTypingKey(rows[row].mid(c, 1), row + 1, c);
            if (!first)
                first = key;
        }
        addTypingKey(hemispheres.mid(row, 1), row + 1, 7);
    }
    addBackKey(1, 8, 2);
    addClearKey(2, 8, 2);
    fixKeySizes();
    setInitialWidget(first);
}
