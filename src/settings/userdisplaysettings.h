#pragma once

#include <QObject>
#include <QSettings>

#include <memory>

// Four user layout slots, each a saved set of the view-visibility flags of
// the user settings, so the display menu can switch between four screen
// arrangements. A slot never saved recalls the default arrangement.
class UserDisplaySettings : public QObject
{
    Q_OBJECT
public:
    // What UserSettings::setUserLayout does besides storing the index.
    enum Mode : int {
        SelectOnly = 0,
        Save = 1,
        Recall = 2,
    };
    Q_ENUM(Mode)

    static constexpr unsigned slotCount = 4;

    UserDisplaySettings();

    // The file of slot 1, 2 or 3; slot 0 for 0 and any other index. Opened
    // on each use, so that it follows the settings location in force.
    static std::unique_ptr<QSettings> getIndexedSettings(unsigned int index);

    // Writes the current flags of the user settings into a slot.
    void save(unsigned int index);
    // Applies a slot's flags through the user settings' setters, without
    // relaying the screen.
    void recall(unsigned int index);
};

extern UserDisplaySettings _userDisplaySettings;
