/*
 * Keeps the sonar ping history on the GPU. Each ping drained from the queue becomes one column of
 * a ring of echo levels that wraps across the texture width. A one-row scale texture holds a byte
 * per column that encodes the ping's sample rate, and the newest ping is also painted in colour
 * into a one-column RGBA texture. Colours come from a palette texture whose rows are echo levels:
 * its first columns hold the fading backdrop for each sample rate, and column echoColorColumn
 * holds the echo colours. initializeGL must run with a current context before updateTexture, and
 * the setters only mark state that the next updateTexture applies.
 */
#include "pingbuffertexture.h"

#include "glview.h"
#include "sonar/pingbufferqueue.h"
#include "sonarglwindow.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include <algorithm>

namespace {
// A rate of 0 would be a corrupt record: it is drawn as rate 1.
unsigned sampleRateOf(const SonarPingBuffer &ping)
{
    const unsigned q = ping.sampleRate() & 0xff;
    return q ? q : 1;
}

// Calls level(row, echo level) for rows 0 to height - 1 of a ping's column:
// the rows above the transducer and past the samples have level 0; with the
// ice boost on, levels are doubled; all are clamped to 127.
template<typename Level>
void forEachRow(const SonarPingBuffer &ping, unsigned height, float transducerOffset,
                unsigned iceBoost, Level level)
{
    const unsigned q = sampleRateOf(ping);
    // Rows above the transducer are the offset in samples at rate q. For example, an offset worth
    // 40 samples at rate 1 skips 20 rows at rate 2.
    const unsigned skip
        = unsigned(transducerOffset * PingBufferTexture::samplesPerMeter / float(q));
    const unsigned shift = iceBoost ? 1 : 0;
    const unsigned end = std::min(height, SonarPingBuffer::capacity());
    const uint8_t *sample = ping.samples;
    for (unsigned r = 0; r < height; ++r) {
        // Samples start at row skip, so row r reads sample r - skip. Rows past the capacity get
        // level 0.
        if (r < skip || r >= end)
            level(r, 0u);
        else
            level(r, std::min(unsigned(*sample++) << shift, 127u));
    }
}
} // namespace

PingBufferTexture::PingBufferTexture(const QSize &size)
    : m_width(unsigned(GLView::np2Size(size.width(), size.height()).width()))
    // The palette's echo colours share the history's rows.
    , m_height(std::max(unsigned(GLView::np2Size(size.width(), size.height()).height()),
                        unsigned(Colors::numLevels)))
    , m_columnBuffer(new uint32_t[m_height]())
    , m_staging(new uint8_t[size_t(stagingColumns) * m_height]())
    , m_backgroundColumn(new uint32_t[m_height]())
    , m_palette(new uint32_t[size_t(paletteColumns) * m_height]())
{
    // The flasher palette is filled here; the chart palette's colours are fetched by
    // updateColorPalette.
    m_chartPalette.id = Colors::RainbowSeven;
    m_flasherPalette.id = Colors::InvertedGrayscale;
    Colors::getPaletteColors(&m_flasherPalette);
}

PingBufferTexture::~PingBufferTexture()
{
    // The textures are deleted only if they were made and a GL context is current. initializeGL
    // creates all four together.
    if (m_pingTextureId && QOpenGLContext::currentContext()) {
        const GLuint ids[4]
            = { m_pingTextureId, m_pingTextureColumnId, m_scaleTextureId, m_paletteTextureId };
        glDeleteTextures(4, ids);
    }
}

void PingBufferTexture::initializeGL()
{
    initializeOpenGLFunctions();
    // History is width × height levels, repeating across its width; the newest column is 1 ×
    // height RGBA; scales are one byte per history column; the palette is paletteColumns × height.
    m_pingTextureId = createTexture(m_width, m_height, GL_LUMINANCE, GL_REPEAT);
    m_pingTextureColumnId = createTexture(1, m_height, GL_RGBA, GL_REPEAT);
    m_scaleTextureId = createTexture(m_width, 1, GL_LUMINANCE, GL_REPEAT);
    m_paletteTextureId = createTexture(paletteColumns, m_height, GL_RGBA, GL_CLAMP_TO_EDGE);
    Colors::getPaletteColors(&m_flasherPalette);
    m_historyProgram.reset(new QOpenGLShaderProgram);
    // On failure the program is dropped, so bindHistory returns false and setBrightness does
    // nothing.
    if (!SonarGLWindow::buildShaderProgram(m_historyProgram.get(),
                                           QStringLiteral(":/history.fsh"))) {
        qWarning("Ping history: shader program failed: %s", qPrintable(m_historyProgram->log()));
        m_historyProgram.reset();
        return;
    }
    // Sampler units 0, 1 and 2 match the textures that bindHistory binds.
    m_historyProgram->setUniformValue("texture", 0);
    m_historyProgram->setUniformValue("palette", 1);
    m_historyProgram->setUniformValue("scales", 2);
    m_historyProgram->setUniformValue("rows", float(m_height));
    m_historyProgram->setUniformValue("brightness", m_brightness);
}

GLuint PingBufferTexture::createTexture(unsigned width, unsigned height, GLenum format, GLint wrapS)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Nearest filtering, so levels and scales are never averaged with neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Storage is allocated without data and filled by later sub-image uploads. The new texture
    // stays bound.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    return id;
}

void PingBufferTexture::setPaletteId(int id)
{
    if (id == m_chartPalette.id)
        return;
    m_chartPalette.id = id;
    m_paletteDirty = true;
}

void PingBufferTexture::setBackgroundColorId(int id)
{
    if (id == m_backgroundColorId)
        return;
    m_backgroundColorId = id;
    m_backgroundDirty = true;
    // The echo colours are chosen against the backdrop.
    m_paletteDirty = true;
}

void PingBufferTexture::setIceBoost(unsigned on)
{
    if (on == m_iceBoost)
        return;
    m_iceBoost = on;
    // Stored levels already include the boost setting in force when they were written, so the next
    // updateTexture rebuilds the whole width.
    m_redrawAll = true;
}

void PingBufferTexture::setBrightness(float brightness)
{
    // Before a program exists, the call is ignored and the value is not stored.
    if (brightness == m_brightness || !m_historyProgram)
        return;
    m_brightness = brightness;
    // Uniforms go to the bound program, so the program is bound first.
    m_historyProgram->bind();
    m_historyProgram->setUniformValue("brightness", brightness);
}

void PingBufferTexture::updateColorPalette()
{
    Colors::getPaletteColors(&m_chartPalette);
    const uint32_t background = Colors::getBackgroundColor(m_backgroundColorId);
    for (unsigned level = 0; level < unsigned(Colors::numLevels); ++level)
        m_palette[level * paletteColumns + echoColorColumn]
            = Colors::visibleOn(m_chartPalette.colors[level], background);
}

void PingBufferTexture::updateBackgroundColorColumn()
{
    const uint32_t c = Colors::getBackgroundColor(m_backgroundColorId);
    float r = float(c & 0xff);
    float g = float((c >> 8) & 0xff);
    float b = float((c >> 16) & 0xff);
    // Each row scales every channel by the fade: at 0.9995, a channel of 255 falls to about 154 by
    // row 1000.
    const float fade = m_backgroundColorId == Colors::WhiteBackground ? 0.9999f : 0.9995f;
    for (unsigned row = 0; row < m_height; ++row) {
        m_backgroundColumn[row] = Colors::rgba(uint32_t(r), uint32_t(g), uint32_t(b));
        r *= fade;
        g *= fade;
        b *= fade;
    }
    // Row r of a column at sample rate q lies at the depth of row r x q at
    // rate 1: its backdrop fades alike whatever the rate.
    for (unsigned row = 0; row < m_height; ++row) {
        // Column q - 1 serves rate q. For example, row 100 at rate 3 uses backdrop row 300,
        // clamped to the last row.
        for (unsigned q = 1; q <= echoColorColumn; ++q)
            m_palette[row * paletteColumns + q - 1]
                = m_backgroundColumn[std::min(row * q, m_height - 1)];
    }
}

void PingBufferTexture::buildHistoryColumn(const SonarPingBuffer &ping, uint8_t *levels,
                                           unsigned stride) const
{
    forEachRow(ping, m_height, m_transducerOffset, m_iceBoost, [&](unsigned r, unsigned level) {
        // Each row is written at the given stride, so column k of a staging run starts at offset
        // k. Levels below minEchoLevel are stored as 0.
        levels[size_t(r) * stride] = uint8_t(level >= unsigned(Colors::minEchoLevel) ? level : 0);
    });
}

uint8_t PingBufferTexture::columnScale(const SonarPingBuffer &ping)
{
    // Rate 1 gives 255, rate 2 gives 127 and rate 3 gives 85.
    return uint8_t(255 / sampleRateOf(ping));
}

void PingBufferTexture::buildSingleColumn(const SonarPingBuffer &ping, uint32_t *column) const
{
    const uint32_t alpha = uint32_t(columnScale(ping)) << 24;
    // Grey on the flashers is inverted, so that strong echoes are light.
    const uint32_t *palette = m_chartPalette.id == Colors::Grayscale ? m_flasherPalette.colors
                                                                     : &m_palette[echoColorColumn];
    // The flasher palette holds one colour per level in a row; the chart's echo colours sit
    // paletteColumns apart.
    const unsigned step = m_chartPalette.id == Colors::Grayscale ? 1 : paletteColumns;
    forEachRow(ping, m_height, m_transducerOffset, m_iceBoost, [&](unsigned r, unsigned level) {
        const uint32_t texel = level >= unsigned(Colors::minEchoLevel) ? palette[level * step] : 0;
        // RGB comes from the palette, and alpha always carries the column's scale, even on rows of
        // level 0.
        column[r] = (texel & 0x00ffffffu) | alpha;
    });
}

void PingBufferTexture::drawPings(unsigned newestPing, unsigned count)
{
    const unsigned capacity = m_queue->pingCapacity();
    const SonarPingBuffer *pings = m_queue->queue();
    // This is the oldest of the pings to draw. With capacity 100, newest 2 and count 5, it starts
    // at 98 and draws 98, 99, 0, 1, 2.
    unsigned ping = (newestPing + capacity - (count - 1) % capacity) % capacity;
    // Rows of one-byte texels are not four-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    while (count > 0) {
        const unsigned first = m_columnIndex + 1 == m_width ? 0 : m_columnIndex + 1;
        // Each run is one rectangle that stops at the texture's right edge and at the staging
        // width. With width 512 and first 510, five pings upload 2 columns, then 3 from column 0.
        const unsigned run = std::min({ count, m_width - first, stagingColumns });
        for (unsigned k = 0; k < run; ++k) {
            buildHistoryColumn(pings[ping], m_staging.get() + k, run);
            m_stagingScales[k] = columnScale(pings[ping]);
            ping = ping + 1 == capacity ? 0 : ping + 1;
        }
        glBindTexture(GL_TEXTURE_2D, m_scaleTextureId);
        glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(first), 0, GLsizei(run), 1, GL_LUMINANCE,
                        GL_UNSIGNED_BYTE, m_stagingScales);
        glBindTexture(GL_TEXTURE_2D, m_pingTextureId);
        glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(first), 0, GLsizei(run), GLsizei(m_height),
                        GL_LUMINANCE, GL_UNSIGNED_BYTE, m_staging.get());
        // The write column ends on the newest column written.
        m_columnIndex = first + run - 1;
        count -= run;
        m_columnUploads += run;
        ++m_historyTransfers;
    }
    // Alignment goes back to 4, the GL default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void PingBufferTexture::updateSinglePingColumn(const SonarPingBuffer &ping)
{
    glBindTexture(GL_TEXTURE_2D, m_pingTextureColumnId);
    buildSingleColumn(ping, m_columnBuffer.get());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, GLsizei(m_height), GL_RGBA, GL_UNSIGNED_BYTE,
                    m_columnBuffer.get());
    ++m_columnUploads;
}

void PingBufferTexture::updateTexture()
{
    if (!m_program || !m_queue)
        return;
    unsigned waiting = 0;
    int newest = -1;
    // Every waiting index is drained; only the newest is kept, and the count of indexes decides
    // how many columns are drawn.
    for (int index = m_queue->getReadIndex(); index >= 0; index = m_queue->getReadIndex()) {
        newest = index;
        ++waiting;
    }
    if (m_backgroundDirty || m_paletteDirty) {
        if (m_backgroundDirty) {
            m_backgroundDirty = false;
            updateBackgroundColorColumn();
        }
        if (m_paletteDirty) {
            m_paletteDirty = false;
            updateColorPalette();
        }
        // The whole palette texture is uploaded again when either part has changed.
        glBindTexture(GL_TEXTURE_2D, m_paletteTextureId);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(paletteColumns), GLsizei(m_height), GL_RGBA,
                        GL_UNSIGNED_BYTE, m_palette.get());
        // The newest-ping column takes its colours from the palette.
        if (newest < 0)
            updateSinglePingColumn(m_queue->queue()[m_queue->currentPingIndex()]);
    }
    if (newest >= 0)
        updateSinglePingColumn(m_queue->queue()[newest]);
    // Every ping becomes a column; a full repaint (the boost changed) draws
    // the ring's newest pings over the whole width. Columns of more pings
    // than the width would be overwritten at once: only the newest are drawn.
    const unsigned count = m_redrawAll ? m_width : std::min(waiting, m_width);
    m_redrawAll = false;
    // This moves the write column back so drawPings ends on the newest ping. With width 512, index
    // 10 and 600 pings, count is 512 and the index becomes 98; drawing from 99 round to 98 puts
    // the newest at (10 + 600) mod 512 = 98.
    m_columnIndex = (m_columnIndex + waiting % m_width + m_width - count) % m_width;
    if (count > 0)
        drawPings(newest >= 0 ? unsigned(newest) : m_queue->currentPingIndex(), count);
    glBindTexture(GL_TEXTURE_2D, m_pingTextureId);
}

bool PingBufferTexture::bindHistory()
{
    // Fails when the shader was not built or cannot be bound.
    if (!m_historyProgram || !m_historyProgram->bind())
        return false;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_scaleTextureId);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_paletteTextureId);
    // Unit 0 is made active last, so it stays active after this call.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_pingTextureId);
    return true;
}
