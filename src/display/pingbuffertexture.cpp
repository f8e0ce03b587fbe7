#include "pingbuffertexture.h"

#include "glview.h"
#include "sonar/pingbufferqueue.h"

#include <QOpenGLContext>

PingBufferTexture::PingBufferTexture(const QSize &size)
    : m_width(unsigned(GLView::np2Size(size.width(), size.height()).width()))
    , m_height(unsigned(GLView::np2Size(size.width(), size.height()).height()))
    , m_columnBuffer(new uint32_t[m_height]())
    , m_backgroundColumn(new uint32_t[m_height]())
{
    m_chartPalette.id = Colors::RainbowSeven;
    m_flasherPalette.id = Colors::InvertedGrayscale;
    Colors::getPaletteColors(&m_flasherPalette);
}

PingBufferTexture::~PingBufferTexture()
{
    if (m_pingTextureId && QOpenGLContext::currentContext()) {
        const GLuint ids[2] = { m_pingTextureId, m_pingTextureColumnId };
        glDeleteTextures(2, ids);
    }
}

void PingBufferTexture::initializeGL()
{
    initializeOpenGLFunctions();
    m_pingTextureId = createTexture(m_width);
    m_pingTextureColumnId = createTexture(1);
    Colors::getPaletteColors(&m_flasherPalette);
}

GLuint PingBufferTexture::createTexture(unsigned width)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(m_height), 0, GL_RGBA,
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
    m_redrawAll = true;
}

void PingBufferTexture::updateColorPalette()
{
    Colors::getPaletteColors(&m_chartPalette);
    const uint32_t background = Colors::getBackgroundColor(m_backgroundColorId);
    for (uint32_t &color : m_chartPalette.colors)
        color = Colors::visibleOn(color, background);
}

void PingBufferTexture::updateBackgroundColorColumn()
{
    const uint32_t c = Colors::getBackgroundColor(m_backgroundColorId);
    float r = float(c & 0xff);
    float g = float((c >> 8) & 0xff);
    float b = float((c >> 16) & 0xff);
    const float fade = m_backgroundColorId == Colors::WhiteBackground ? 0.9999f : 0.9995f;
    for (unsigned row = 0; row < m_height; ++row) {
        m_backgroundColumn[row] = Colors::rgba(uint32_t(r), uint32_t(g), uint32_t(b));
        r *= fade;
        g *= fade;
        b *= fade;
    }
}

template<bool Transparent>
void PingBufferTexture::buildColumn(const SonarPingBuffer &ping, uint32_t *column)
{
    // A rate of 0 would be a corrupt record: draw it as rate 1.
    const unsigned q = (ping.sampleRate() & 0xff) ? (ping.sampleRate() & 0xff) : 1;
    const uint32_t alpha = uint32_t(255 / q) << 24;
    const unsigned skip = unsigned(m_transducerOffset * samplesPerMeter / float(q));
    const bool grey = Transparent && m_chartPalette.id == Colors::Grayscale;
    const uint32_t *palette = grey ? m_flasherPalette.colors : m_chartPalette.colors;
    const unsigned shift = m_iceBoost ? 1 : 0;
    const uint8_t *sample = ping.samples;
    unsigned b = 0;
    for (unsigned r = 0; r < m_height; ++r, b += q) {
        unsigned level = 0;
        if (r < SonarPingBuffer::capacity() && r >= skip) {
            level = unsigned(*sample++) << shift;
            if (level > 127)
                level = 127;
        }
        uint32_t texel;
        if (level >= unsigned(Colors::minEchoLevel))
            texel = palette[level];
        else if (Transparent)
            texel = 0;
        else
            texel = m_backgroundColumn[b < m_height ? b : m_height - 1];
        column[r] = (texel & 0x00ffffffu) | alpha;
    }
}

void PingBufferTexture::buildHistoryColumn(const SonarPingBuffer &ping, uint32_t *column)
{
    buildColumn<false>(ping, column);
}

void PingBufferTexture::buildSingleColumn(const SonarPingBuffer &ping, uint32_t *column)
{
    buildColumn<true>(ping, column);
}

void PingBufferTexture::drawPing(const SonarPingBuffer &ping, unsigned column)
{
    buildHistoryColumn(ping, m_columnBuffer.get());
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(column), 0, 1, GLsizei(m_height), GL_RGBA,
                    GL_UNSIGNED_BYTE, m_columnBuffer.get());
    ++m_columnUploads;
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
    int newest = -1;
    for (int index = m_queue->getReadIndex(); index >= 0; index = m_queue->getReadIndex())
        newest = index;
    const SonarPingBuffer *pings = m_queue->queue();
    if (newest >= 0) {
        m_columnIndex = m_columnIndex + 1 == m_width ? 0 : m_columnIndex + 1;
        updateSinglePingColumn(pings[newest]);
        glBindTexture(GL_TEXTURE_2D, m_pingTextureId);
        drawPing(pings[newest], m_columnIndex);
    }
    glBindTexture(GL_TEXTURE_2D, m_pingTextureId);
    if (!m_paletteDirty && !m_backgroundDirty && !m_redrawAll)
        return;
    m_redrawAll = false;
    if (m_backgroundDirty) {
        m_backgroundDirty = false;
        updateBackgroundColorColumn();
    }
    if (m_paletteDirty) {
        m_paletteDirty = false;
        updateColorPalette();
    }
    const unsigned capacity = m_queue->pingCapacity();
    unsigned column = m_columnIndex;
    unsigned ping = m_queue->currentPingIndex();
    for (unsigned n = 0; n < m_width; ++n) {
        drawPing(pings[ping], column);
        column = column == 0 ? m_width - 1 : column - 1;
        ping = ping == 0 ? capacity - 1 : ping - 1;
    }
}
