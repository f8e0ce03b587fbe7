// The global services, all defined here so that they are constructed in this
// order before main() runs (and destroyed in reverse at exit). None of their
// constructors may need the application object: they wait for ConnectSlots.
#include "app/appstate.h"
#include "app/wiring.h"
#include "chart/waypointicon.h"
#include "display/autorange.h"
#include "display/autozoom.h"
#include "display/layoutmanager.h"
#include "gps/gpsprocessor.h"
#include "hardware/adc.h"
#include "hardware/beeper.h"
#include "hardware/lis3mdl.h"
#include "settings/lcolors.h"
#include "settings/userchartsettings.h"
#include "settings/userdisplaysettings.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"

AppState _AppState;
Adc _adc;
Beeper _beeper;
LIS3MDL _magnetometer(0, LIS3MDL::AddressSA1Low, I2cBus::createDefault(), LIS3MDL::AtInitialize);
UserSettings _userSettings;
UserChartSettings _userChartSettings;
UserDisplaySettings _userDisplaySettings;
GpsProcessor _gpsProcessor;
SonarProcess _sonarSystem;
AutoRange _autoRange;
AutoZoom _autoZoom;
LColors _systemColors;
LayoutManager _layout;
WaypointIcon _waypointIcon;

// Then the seams through which the layers below reach the ones above.
[[maybe_unused]] static const bool wired = Wiring::install();
