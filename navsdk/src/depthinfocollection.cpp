#include "navsdk/depthinfocollection.h"

#include "depthlayer.h"
#include "soundinglog.h"

#include "navsdk/cartridgemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace navsdk {

namespace {

// Soundings per block: publishing one copies at most this many.
constexpr size_t kBlockSize = 256;
// Logs read from the card for the history, in all: the rest are left out.
constexpr size_t kHistoryMaxSoundings = 2 * size_t(kSoundingLogMaxRows);

const char *informationKey(int field)
{
    switch (field) {
    case eRecordingVessel:
        return "vessel";
    case eRecordingSoftware:
        return "software";
    case eRecordingSounder:
        return "sounder";
    case eRecordingTransducerOffset:
        return "transducerOffsetM";
    case eRecordingFrequency:
        return "frequencyKHz";
    case eRecordingBeamAngle:
        return "beamAngleDeg";
    default:
        return nullptr;
    }
}

DepthPoint toPoint(const Sounding &s)
{
    return { LongitudeToMM(s.longitude), LatitudeToMM(s.latitude), float(s.depthM),
             int32_t(s.utcMs / 60000) };
}

} // namespace

DepthInfoCollectionWidget::DepthInfoCollectionWidget(CartridgeManager &manager)
    : m_manager(manager)
{
    m_manager.m_collection = this;
}

DepthInfoCollectionWidget::~DepthInfoCollectionWidget()
{
    if (m_manager.m_collection == this)
        m_manager.m_collection = nullptr;
}

int DepthInfoCollectionWidget::SetLogDirectory(const QString &dir)
{
    EnableRecording(false);
    m_directory = dir;
    m_pastBlocks.clear();
    m_recordBlocks.clear();
    m_tail.clear();
    m_refusedLogs = 0;
    size_t total = 0;
    if (!dir.isEmpty()) {
        const QDir logs(dir);
        for (const QFileInfo &file :
             logs.entryInfoList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Name)) {
            std::vector<Sounding> soundings;
            if (!readSoundingLog(file.filePath(), soundings)) {
                ++m_refusedLogs;
                continue;
            }
            if (total + soundings.size() > kHistoryMaxSoundings)
                break;
            total += soundings.size();
            std::vector<DepthPoint> points;
            for (size_t i = 0; i < soundings.size(); ++i) {
                const Sounding &s = soundings[i];
                points.push_back(toPoint(s));
                if (points.size() == 16 * kBlockSize || i + 1 == soundings.size()) {
                    m_pastBlocks.push_back(DepthBlock::make(std::move(points)));
                    points.clear();
                }
            }
        }
    }
    publish();
    return m_refusedLogs;
}

void DepthInfoCollectionWidget::AddRecordingInformation(int field, const QString &text)
{
    if (const char *key = informationKey(field))
        m_information.insert(QLatin1String(key), text);
}

void DepthInfoCollectionWidget::AddRecordingInformation(int field, double value)
{
    if (const char *key = informationKey(field); key && std::isfinite(value))
        m_information.insert(QLatin1String(key), value);
}

void DepthInfoCollectionWidget::AddPointField(int field, double value)
{
    if (!std::isfinite(value))
        return;
    switch (field) {
    case ePointWaterTemperature:
        m_temperatureC = value;
        break;
    case ePointSpeed:
        m_speedKn = value;
        break;
    case ePointFixQuality:
        m_fixQuality = int(value);
        break;
    default:
        break;
    }
}

void DepthInfoCollectionWidget::EnableRecording(bool on)
{
    if (on == m_recording)
        return;
    m_recording = on;
    m_startLog = on;
    if (!on)
        m_file.close();
}

bool DepthInfoCollectionWidget::openLog(const QDateTime &utc)
{
    const QDir dir(m_directory);
    const QString stem = utc.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".csv");
    for (int n = 2; dir.exists(name); ++n)
        name = stem + QStringLiteral("-%1.csv").arg(n);
    m_file.setFileName(dir.filePath(name));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    m_file.write(kSoundingLogHeader);
    m_file.write("\n");
    QFile metadata(dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".json")));
    if (metadata.open(QIODevice::WriteOnly | QIODevice::Truncate))
        metadata.write(QJsonDocument(m_information).toJson());
    return m_file.flush();
}

void DepthInfoCollectionWidget::AddSounding(const GeographicPosition &position,
                                            const QDateTime &utc, double depthM)
{
    if (!m_recording || m_directory.isEmpty() || !utc.isValid())
        return;
    Sounding s;
    s.utcMs = utc.toMSecsSinceEpoch();
    s.latitude = position.GetLatitude();
    s.longitude = position.GetLongitude();
    s.depthM = depthM;
    s.temperatureC = m_temperatureC;
    s.fixQuality = m_fixQuality;
    s.speedKn = m_speedKn;
    // No bottom (0), no position or a clock not yet set is no sounding.
    if (!sanitizeSounding(s))
        return;

    if (m_startLog) {
        // A new log: the last one joins the history, the record layer starts empty.
        m_startLog = false;
        if (!m_tail.empty())
            m_recordBlocks.push_back(DepthBlock::make(std::move(m_tail)));
        m_pastBlocks.insert(m_pastBlocks.end(), m_recordBlocks.begin(), m_recordBlocks.end());
        m_recordBlocks.clear();
        m_tail.clear();
        if (!openLog(utc.toUTC()))
            m_file.close(); // its rows count as write errors
    }
    // The row goes to the card before the layer shows it: a power cut loses
    // at most the row being written.
    const QByteArray row = formatSounding(s);
    if (!m_file.isOpen() || m_file.write(row) != row.size() || !m_file.flush())
        ++m_writeErrors;

    m_tail.push_back(toPoint(s));
    if (m_tail.size() == kBlockSize) {
        m_recordBlocks.push_back(DepthBlock::make(std::move(m_tail)));
        m_tail.clear();
    }
    publish();
}

void DepthInfoCollectionWidget::publish()
{
    auto data = std::make_shared<DepthLayerData>();
    data->record = m_recordBlocks;
    if (!m_tail.empty())
        data->record.push_back(DepthBlock::make(m_tail));
    data->history = m_pastBlocks;
    data->history.insert(data->history.end(), data->record.begin(), data->record.end());
    m_manager.setDepthLayer(std::move(data));
}

} // namespace navsdk
