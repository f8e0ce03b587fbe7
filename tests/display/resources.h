#pragma once

#include <QtGlobal>

// Test programs link the application's code from a static library, where
// nothing else references the compiled-in resources: pull them in.
inline void initDisplayResources()
{
    Q_INIT_RESOURCE(shaders);
    Q_INIT_RESOURCE(basicdrawing);
}
