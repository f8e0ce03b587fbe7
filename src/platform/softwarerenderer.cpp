/*
 * Asks Mesa's software rasterizer, through LP_NUM_THREADS, for no worker threads.
 */
#include "softwarerenderer.h"

#include <QByteArray>

void SoftwareRenderer::avoidRasterizerThreads()
{
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray("0"));
}
