// The global services, all defined here so that they are constructed in this
// order before main() runs (and destroyed in reverse at exit). None of their
// constructors may need the application object: they wait for ConnectSlots.
#include "app/appstate.h"
#include "chart/waypointicon.h"
#include "display/autorange.h"
#include "display/autozoom.h"
#include "display/layoutmanager.h"
#include "gps/gpsprocessor.h"
#include "hardware/beeper.h"
#include "settings/lcolors.h"
#include "settings/userdisplaysettings.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"

AppState _AppState;
Beeper _beeper;
UserSettings _userSettings;
UserDisplaySettings _userDisplaySettings;
GpsProcessor _gpsProcessor;
SonarProcess _sonarSystem;
AutoRange _autoRange;
AutoZoom _autoZoom;
LColors _systemColors;
LayoutManager _layout;
WaypointIcon _waypointIcon;
