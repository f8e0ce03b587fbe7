// The global services, all defined here so that they are constructed in this
// order before main() runs (and destroyed in reverse at exit). None of their
// constructors may need the application object: they wait for ConnectSlots.
#include "app/appstate.h"
#include "display/layoutmanager.h"
#include "hardware/beeper.h"
#include "sonar/sonarprocess.h"

AppState _AppState;
Beeper _beeper;
SonarProcess _sonarSystem;
LayoutManager _layout;
