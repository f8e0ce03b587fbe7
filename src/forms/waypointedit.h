#pragma once

#include "chart/waypoint.h"
#include "forms/keydialog.h"
#include "forms/waypointkeypad.h"

class LComboBox;
class QComboBox;
class QLabel;
class WaypointSet;

// "Edit Waypoint": one waypoint record under edit. "Name" and "Comment" open
// the keyboard, "Latitude" and "Longitude" the coordinate keypad, "Shapes"
// and "Colors" choose the icon. The record changes only by valid entries;
// the caller stores it when the dialog closes with OK.
class WaypointEdit : public KeyDialog
{
    Q_OBJECT
public:
    static constexpr int messageMs = 1800;
    static const QPoint messagePosition;
    static const QPoint editPosition;
    // Where the overlay puts the keypads' top edge.
    static constexpr int keypadTop = 340;

    // set, when given, is asked whether a typed name is taken.
    explicit WaypointEdit(const WaypointSet *set, QWidget *parent = nullptr);

    const Waypoint &waypoint() const { return m_waypoint; }
    void setWaypoint(const Waypoint &waypoint);
    QString previousWaypointName() const { return m_previousName; }

    // Entries as the keypads deliver them; a refused one shows why and
    // leaves the record as it was.
    bool setNameText(const QString &text);
    void setCommentText(const QString &text);
    bool setCoordinateText(WaypointKeypad::Coordinate coordinate, const QString &text);

    // Reads "45 30 N", "45°30'15.5\"N", "45.5 N" and the like: one to three
    // numbers (degrees, minutes, seconds) and the hemisphere letter last.
    static bool parseCoordinate(const QString &text, WaypointKeypad::Coordinate coordinate,
                                double &degrees);
    // The combo entries for the icon shapes and the sixteen colours.
    static void fillShapeCombo(QComboBox *combo);
    static void fillColorCombo(QComboBox *combo);

private:
    void openTextKeypad(bool name);
    void openCoordinateKeypad(WaypointKeypad::Coordinate coordinate);
    void showKeypad(LDialog *keypad);
    void showRecord();

    const WaypointSet *m_set;
    Waypoint m_waypoint;
    QString m_previousName;
    QLabel *m_name;
    QLabel *m_comment;
    QLabel *m_latitude;
    QLabel *m_longitude;
    QLabel *m_icon;
    LComboBox *m_shapes;
    LComboBox *m_colors;
};
