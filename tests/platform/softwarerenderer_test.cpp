#include "platform/softwarerenderer.h"

#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

namespace {
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    return names;
}
} // namespace

// The test programs, like the application, make their GL contexts after
// avoidRasterizerThreads(): a frame drawn and finished leaves no rasterizer
// thread of the software renderer (which would free the frame's texture list
// while an upload on the context's thread reads it).
TEST(SoftwareRenderer, FramesAreRasterizedOnTheContextsThread)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    QOpenGLFunctions *gl = context.functions();
    gl->glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glFinish();
    const QStringList rasterizers = threadNames().filter(QStringLiteral("llvmpipe"));
    context.doneCurrent();
    EXPECT_TRUE(rasterizers.isEmpty()) << rasterizers.join(QLatin1Char(' ')).toStdString();
}

TEST(SoftwareRenderer, KeepsASettingFromTheEnvironment)
{
    const QByteArray before = qgetenv("LP_NUM_THREADS");
    qputenv("LP_NUM_THREADS", QByteArray("3"));
    SoftwareRenderer::avoidRasterizerThreads();
    EXPECT_EQ(qgetenv("LP_NUM_THREADS"), QByteArray("3"));
    qputenv("LP_NUM_THREADS", before);
}
