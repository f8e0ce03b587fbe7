/*
 * Lets the user edit one waypoint record in a dialog. Each of the four value rows opens a keypad,
 * and the text it accepts goes through a setter that checks it, writes m_waypoint and calls
 * showRecord to redraw the labels, combos and icon. The shape and colour combos write the record
 * directly. Coordinates are held as whole numbers of degrees times recordUnits and are converted
 * both ways here. While a keypad is open the dialog moves up out of its way, and it returns when
 * the keypad closes.
 */
#include "waypointedit.h"

#include "chart/waypointicon.h"
#include "chart/waypointset.h"
#include "forms/infobox.h"
#include "forms/userkeypad.h"
#include "settings/geodata.h"
#include "settings/localeformat.h"
#include "settings/usersettings.h"
#include "widgets/lcombobox.h"
#include "widgets/ldialoghost.h"
#include "widgets/lpushbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <functional>

#include <algorithm>
#include <cmath>

const QPoint WaypointEdit::messagePosition = InfoBox::messagePosition;
const QPoint WaypointEdit::editPosition(190, 97);

namespace {
const char *const shapeNames[BasicShapes::count]
    = { QT_TRANSLATE_NOOP("WaypointEdit", "Circle"), QT_TRANSLATE_NOOP("WaypointEdit", "Square"),
        QT_TRANSLATE_NOOP("WaypointEdit", "Diamond"), QT_TRANSLATE_NOOP("WaypointEdit", "Triangle"),
        QT_TRANSLATE_NOOP("WaypointEdit", "Hexagon") };
const char *const colorNames[BasicColors::count] = {
    QT_TRANSLATE_NOOP("WaypointEdit", "White"),  QT_TRANSLATE_NOOP("WaypointEdit", "Silver"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Gray"),   QT_TRANSLATE_NOOP("WaypointEdit", "Black"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Red"),    QT_TRANSLATE_NOOP("WaypointEdit", "Maroon"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Yellow"), QT_TRANSLATE_NOOP("WaypointEdit", "Olive"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Lime"),   QT_TRANSLATE_NOOP("WaypointEdit", "Green"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Aqua"),   QT_TRANSLATE_NOOP("WaypointEdit", "Teal"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Blue"),   QT_TRANSLATE_NOOP("WaypointEdit", "Navy"),
    QT_TRANSLATE_NOOP("WaypointEdit", "Fushia"), QT_TRANSLATE_NOOP("WaypointEdit", "Purple"),
};
// Coordinates in a Waypoint are whole numbers of 1e-7 degree, so a stored lat of 455000000 shows
// as 45.5.
constexpr double recordUnits = 1e7;

QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setMinimumWidth(300);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

WaypointEdit::WaypointEdit(const WaypointSet *set, QWidget *parent)
    : KeyDialog(QStringLiteral("WaypointEdit"), tr("Edit Waypoint"), parent)
    , m_set(set)
    , m_name(valueLabel(this))
    , m_comment(valueLabel(this))
    , m_latitude(valueLabel(this))
    , m_longitude(valueLabel(this))
    , m_icon(new QLabel(this))
    , m_shapes(new LComboBox(this))
    , m_colors(new LComboBox(this))
{
    QGridLayout *g = grid();
    g->setHorizontalSpacing(10);
    // Each row pairs a button with the label it edits and the keypad it opens; the loop below lays
    // them out in grid rows 0 to 3.
    const struct
    {
        const char *objectName;
        QString text;
        QLabel *value;
        std::function<void()> open;
    } rows[] = {
        { "pushButtonName", tr("Name"), m_name, [this] { openTextKeypad(true); } },
        { "pushButtonComment", tr("Comment"), m_comment, [this] { openTextKeypad(false); } },
        { "pushButtonLatitude", tr("Latitude"), m_latitude,
          [this] { openCoordinateKeypad(WaypointKeypad::Latitude); } },
        { "pushButtonLongitude", tr("Longitude"), m_longitude,
          [this] { openCoordinateKeypad(WaypointKeypad::Longitude); } },
    };
    int row = 0;
    for (const auto &r : rows) {
        LPushButton *button = addButton(r.text, row, 0);
        button->setObjectName(QLatin1String(r.objectName));
        button->setMinimumWidth(130);
        connect(button, &QPushButton::clicked, this, r.open);
        g->addWidget(r.value, row++, 1, 1, 3);
        // row has already been incremented here, so 1 means the first button, Name, which gets the
        // initial focus.
        if (row == 1)
            setInitialWidget(button);
    }
    fillShapeCombo(m_shapes);
    fillColorCombo(m_colors);
    m_shapes->setObjectName(QStringLiteral("comboBoxShapes"));
    m_colors->setObjectName(QStringLiteral("comboBoxColors"));
    // After the four value rows row is 4: Shapes sits in row 4 and Colors in row 5, the icon spans
    // both in column 2, row 6 is a gap, and OK and Cancel share row 7.
    g->addWidget(new QLabel(tr("Shapes"), this), row, 0);
    g->addWidget(m_shapes, row++, 1);
    g->addWidget(new QLabel(tr("Colors"), this), row, 0);
    g->addWidget(m_colors, row, 1);
    m_icon->setFixedSize(WaypointIcon::iconSize + 8, WaypointIcon::iconSize + 8);
    m_icon->setAlignment(Qt::AlignCenter);
    g->addWidget(m_icon, row - 1, 2, 2, 1);
    g->setRowMinimumHeight(++row, 6);
    addCloseButton(tr("OK"), Accepted, ++row, 0)->setObjectName(QStringLiteral("pushButtonOk"));
    addCloseButton(tr("Cancel"), Cancelled, row, 1)
        ->setObjectName(QStringLiteral("pushButtonCancel"));
    g->setColumnStretch(3, 1);
    // A cleared combo reports index -1, which qBound turns into 0, and too large an index becomes
    // the last shape, so the record only holds indexes the tables cover.
    connect(m_shapes, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        m_waypoint.shape = uint8_t(qBound(0, i, BasicShapes::count - 1));
        showRecord();
    });
    connect(m_colors, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        m_waypoint.color = uint8_t(qBound(0, i, BasicColors::count - 1));
        showRecord();
    });
    showRecord();
    adjustSize();
}

void WaypointEdit::fillShapeCombo(QComboBox *combo)
{
    // Items follow shapeNames order, so an item's index is the shape value stored in the record.
    for (const char *name : shapeNames)
        combo->addItem(tr(name));
}

void WaypointEdit::fillColorCombo(QComboBox *combo)
{
    for (int i = 0; i < BasicColors::count; ++i) {
        // One 14 by 14 pixel swatch per colour, in BasicColors order, so item i is colour i.
        QPixmap swatch(14, 14);
        swatch.fill(BasicColors(uint8_t(i)).toQColor());
        combo->addItem(QIcon(swatch), tr(colorNames[i]));
    }
}

void WaypointEdit::setWaypoint(const Waypoint &waypoint)
{
    m_waypoint = waypoint;
    // The name as loaded is kept apart, so a later rename can be checked against other waypoints
    // and the caller can update the record under its old name.
    m_previousName = waypoint.getName();
    showRecord();
}

void WaypointEdit::showRecord()
{
    const auto format = _userSettings.geoDataStringFormat();
    m_name->setText(m_waypoint.getName());
    m_comment->setText(m_waypoint.getComment());
    m_latitude->setText(GeoData::latToString(m_waypoint.lat / recordUnits, format));
    m_longitude->setText(GeoData::lonToString(m_waypoint.lon / recordUnits, format));
    // The blockers stop setCurrentIndex from firing the combo handlers, which would write the
    // record and call showRecord again.
    const QSignalBlocker shapes(m_shapes);
    const QSignalBlocker colors(m_colors);
    m_shapes->setCurrentIndex(m_waypoint.shape);
    m_colors->setCurrentIndex(m_waypoint.color);
    m_icon->setPixmap(QPixmap::fromImage(_waypointIcon.getImage(m_waypoint.iconKey())));
}

bool WaypointEdit::setNameText(const QString &text)
{
    // The check runs on the stored form of the name. A blank name is refused, and a name is looked
    // up in the set only when its stored form differs from the loaded name's, so keeping the
    // waypoint's own name is not reported as taken.
    const QByteArray stored = Waypoint::storedName(text);
    QString refusal;
    if (stored.isEmpty())
        refusal = tr("Blank name not allowed.");
    else if (m_set && stored != Waypoint::storedName(m_previousName)
             && m_set->getIndexByName(text) >= 0)
        refusal = tr("Waypoint name is taken.");
    if (!refusal.isEmpty()) {
        InfoBox::showMessage(refusal, messagePosition, messageMs);
        return false;
    }
    m_waypoint.setName(text);
    showRecord();
    return true;
}

void WaypointEdit::setCommentText(const QString &text)
{
    m_waypoint.setComment(text);
    showRecord();
}

bool WaypointEdit::parseCoordinate(const QString &text, WaypointKeypad::Coordinate coordinate,
                                   double &degrees)
{
    // Example: "45 30 15.5 N" ends in N, so it is positive; the parts 45, 30 and 15.5 are divided
    // by 1, 60 and 3600, giving 45 + 0.5 + 0.0043 = 45.5043 degrees.
    const QString upper = text.simplified().toUpper();
    const bool latitude = coordinate == WaypointKeypad::Latitude;
    // The letters and the decimal sign of either language ("93,5 O").
    const char positive = latitude ? 'N' : 'E';
    const char negative = latitude ? 'S' : 'W';
    // The hemisphere letter must be the last character once simplified() has trimmed the text;
    // without one, or with empty text, parsing fails.
    const QChar last = upper.isEmpty() ? QChar() : upper.back();
    const bool negativeSide = last == QLatin1Char(negative) || last == LocaleFormat::hemisphere(negative);
    if (!negativeSide && last != QLatin1Char(positive) && last != LocaleFormat::hemisphere(positive))
        return false;
    QString numbers = upper;
    // Commas become points so that either decimal sign reads, and the degree, minute and second
    // marks and the hemisphere letter become separators.
    for (QChar &c : numbers) {
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (!c.isDigit() && c != QLatin1Char('.'))
            c = QLatin1Char(' ');
    }
    const QStringList parts = numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // None, or more than three numbers (degrees, minutes, seconds), is refused.
    if (parts.isEmpty() || parts.size() > 3)
        return false;
    double value = 0.0;
    double unit = 1.0;
    for (const QString &part : parts) {
        bool ok = false;
        const double number = part.toDouble(&ok);
        if (!ok)
            return false;
        value += number / unit;
        unit *= 60.0;
    }
    if (negativeSide)
        value = -value;
    // The bounds are inclusive: "90 S" gives -90 and is kept, while "90.1 N" is refused.
    const double limit = latitude ? 90.0 : 180.0;
    if (!(value >= -limit && value <= limit))
        return false;
    degrees = value;
    return true;
}

bool WaypointEdit::setCoordinateText(WaypointKeypad::Coordinate coordinate, const QString &text)
{
    double degrees = 0.0;
    if (!parseCoordinate(text, coordinate, degrees)) {
        InfoBox::showMessage(coordinate == WaypointKeypad::Latitude
                                 ? tr("Invalid latitude format.")
                                 : tr("Invalid longitude format."),
                             messagePosition, messageMs);
        return false;
    }
    // trunc drops anything finer than 1e-7 degree, so 45.5043056 becomes 455043056; at most 180
    // degrees, which is 1.8e9 units, the value stays within int32_t.
    const int32_t units = int32_t(std::trunc(degrees * recordUnits));
    if (coordinate == WaypointKeypad::Latitude)
        m_waypoint.lat = units;
    else
        m_waypoint.lon = units;
    showRecord();
    return true;
}

void WaypointEdit::openTextKeypad(bool name)
{
    // The keypad has no parent and LDialogHost shows it. The lambda reads its text only when it
    // closes with OK; any other result leaves the record as it was.
    auto *keypad = new UserKeypad;
    keypad->setText(name ? m_waypoint.getName() : m_waypoint.getComment());
    connect(keypad, &LDialog::signalDialogClosed, this,
            [this, keypad, name](LDialog *, DialogResult result) {
                if (result != Accepted)
                    return;
                if (name)
                    setNameText(keypad->modifiedText());
                else
                    setCommentText(keypad->modifiedText());
            });
    showKeypad(keypad);
}

void WaypointEdit::openCoordinateKeypad(WaypointKeypad::Coordinate coordinate)
{
    auto *keypad = new WaypointKeypad(coordinate);
    // The keypad starts from the stored value, formatted as the labels show it, so pressing OK
    // without edits sends that text through parseCoordinate again.
    const double degrees
        = (coordinate == WaypointKeypad::Latitude ? m_waypoint.lat : m_waypoint.lon) / recordUnits;
    const auto format = _userSettings.geoDataStringFormat();
    keypad->setText(coordinate == WaypointKeypad::Latitude ? GeoData::latToString(degrees, format)
                                                           : GeoData::lonToString(degrees, format));
    connect(keypad, &LDialog::signalDialogClosed, this,
            [this, keypad, coordinate](LDialog *, DialogResult result) {
                if (result == Accepted)
                    setCoordinateText(coordinate, keypad->modifiedText());
            });
    showKeypad(keypad);
}

void WaypointEdit::showKeypad(LDialog *keypad)
{
    // The keypads sit along the bottom of the screen: the form moves up
    // meanwhile, so that its own buttons stay in sight.
    const QPoint home = pos();
    // Example: with keypadTop at 340, a form 250 high has its top moved to 86; a form taller than
    // 336 stops at 0.
    move(x(), std::max(0, keypadTop - height() - 4));
    // This second handler on the same signal puts the form back where it was, whatever the
    // keypad's result.
    connect(keypad, &LDialog::signalDialogClosed, this, [this, home] { move(home); });
    LDialogHost::instance()->showDialog(keypad, QPoint(), this);
}
