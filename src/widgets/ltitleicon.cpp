/*
 * Picks a tab icon from the user's colour scheme and whether the tab is current.
 */
#include "ltitleicon.h"

#include "settings/usersettings.h"

QIcon LTitleIcon::icon(bool current) const
{
    const bool lightScheme = _userSettings.systemColors() != LColors::DarkMode;
    return lightScheme == current ? m_darkIcon : m_lightIcon;
}
