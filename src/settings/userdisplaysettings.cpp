/*
 * Saves and recalls the view-visibility flags of the shared user settings in one QSettings store
 * per layout slot. Each store is opened fresh for a call and closed when the returned pointer
 * leaves scope.
 */
#include "userdisplaysettings.h"

#include "settings/usersettings.h"

UserDisplaySettings::UserDisplaySettings() = default;

std::unique_ptr<QSettings> UserDisplaySettings::getIndexedSettings(unsigned int index)
{
    // An out-of-range index falls back to slot 0: index 4 opens slot 0 and index 2 opens slot 2,
    // the number being appended to the application name.
    const unsigned slot = index < slotCount ? index : 0;
    return std::make_unique<QSettings>(QLatin1String(UserSettings::organisation),
                                       QStringLiteral("Ordo_GPS_Display%1").arg(slot));
}

void UserDisplaySettings::save(unsigned int index)
{
    const auto settings = getIndexedSettings(index);
    for (int view = 0; view < UserSettings::ViewCount; ++view) {
        const auto v = UserSettings::View(view);
        settings->setValue(QLatin1String(UserSettings::viewKey(v)), _userSettings.viewVisible(v));
    }
    settings->sync();
}

void UserDisplaySettings::recall(unsigned int index)
{
    const auto settings = getIndexedSettings(index);
    for (int view = 0; view < UserSettings::ViewCount; ++view) {
        const auto v = UserSettings::View(view);
        const bool visible
            = settings->value(QLatin1String(UserSettings::viewKey(v)), UserSettings::viewDefault(v))
                  .toBool();
        // Without a layout signal per view; setUserLayout emits one after the whole recall.
        _userSettings.setViewVisible(v, visible, false);
    }
}
