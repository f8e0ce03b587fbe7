/*
 * Drives a replay from the GUI thread: it lists the card's recordings, opens one on the m_opener
 * worker while the bar shows progress, and then hands the ReplayFrontEnd to the sonar process as
 * its source. Each opening gets a number in m_opening, so progress and results from one that end()
 * or a later start dropped are ignored. While playing, a timer pulls the played GPS sentences and
 * supply readings into the GPS processor and the gauges and redraws the bar, and keys change the
 * front end's controls. end() undoes play and retires the source, which is deleted only once the
 * sonar thread no longer holds it.
 */
#include "replaycontrol.h"

#include "gps/gpsprocessor.h"
#include "hardware/adc.h"
#include "platform/beneathfile.h"
#include "replayfrontend.h"
#include "sonar/sonarprocess.h"
#include "sonarrecorder.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Minutes are not wrapped at an hour: 3 725 000 000 µs is 3725 s, which gives "62:05".
QString clock(uint64_t us)
{
    const uint64_t seconds = us / 1000000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A step is a power of two: 2 gives "4×", 0 gives "1×" and -2 gives "1/4×".
QString speed(int step)
{
    return step >= 0 ? QStringLiteral("%1×").arg(1 << step) : QStringLiteral("1/%1×").arg(1 << -step);
}
} // namespace

ReplayBar::ReplayBar()
{
    setObjectName(QStringLiteral("Replay Bar"));
    resize(barSize);
}

void ReplayBar::setText(const QString &text, float fileFraction)
{
    // The timer calls this every barPeriodMs even when nothing moved, so an unchanged bar is not
    // repainted.
    if (text == m_text && fileFraction == m_fraction)
        return;
    m_text = text;
    m_fraction = fileFraction;
    refresh();
}

void ReplayBar::draw(QPainter &painter) const
{
    const QRectF all(QPointF(0, 0), QSizeF(barSize));
    painter.fillRect(all, QColor(20, 20, 20));
    // The share of the file played, as a strip along the bottom.
    painter.fillRect(QRectF(0, all.height() - 4, all.width() * qreal(m_fraction), 4),
                     QColor(60, 160, 230));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(all.adjusted(8, 0, -8, -3), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

ReplayControl::ReplayControl(SonarProcess *sonar, QWidget *barParent, QObject *parent)
    : QObject(parent)
    , m_sonar(sonar)
    , m_bar(new ReplayBar)
{
    // The bar stays hidden until an opening or a replay shows it.
    QWidget *box = m_bar->embed(barParent, QStringLiteral("replay_bar"));
    box->setGeometry(QRect(ReplayBar::placement, ReplayBar::barSize));
    box->hide();
    m_barTimer.setInterval(barPeriodMs);
    connect(&m_barTimer, &QTimer::timeout, this, &ReplayControl::tick);
}

ReplayControl::~ReplayControl()
{
    // Takes the source off the sonar process before the members, m_replay among them, are
    // destroyed.
    m_sonar->setReplaySource(nullptr);
}

QStringList ReplayControl::recordings(const QString &root)
{
    QStringList names;
    // The folder is reached below the card without a link; so is each name.
    const int fd = BeneathFile::open(root, QLatin1String(SonarRecorder::folder),
                                     O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    // A missing or unreadable folder gives an empty list, not an error.
    if (fd < 0)
        return names;
    // On success the DIR owns fd and closedir closes it; on failure fd is closed here.
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat info = {};
        // A link or folder named like a recording is left out, because fstatat looks at the entry
        // itself without following it; dot names are skipped as well.
        if (!name.endsWith(QLatin1String(SonarRecorder::extension))
            || name.startsWith(QLatin1Char('.'))
            || ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode))
            continue;
        names << name;
        // The cap counts names in readdir order, before the sort below.
        if (names.size() == maxListed)
            break;
    }
    ::closedir(folder);
    // Named from their start time: the newest first.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    return names;
}

void ReplayControl::start(const QString &root, const QString &relativePath)
{
    // Ending first means only one opening or replay exists at a time; calling start while playing
    // switches recordings.
    end();
    m_opening = ++m_openings;
    m_relativePath = relativePath;
    showOpening(0.0f);
    struct Opened
    {
        std::unique_ptr<ReplayFrontEnd> replay;
        int result = 0;
    };
    const unsigned opening = m_opening;
    m_opener.run(
        [this, root, relativePath, opening] {
            Opened opened;
            opened.replay = std::make_unique<ReplayFrontEnd>();
            opened.result = opened.replay->load(
                root, relativePath, m_opener.cancelFlag(), [this, opening](float fraction) {
                    m_opener.report([this, opening, fraction] {
                        // Progress from an opening that was dropped meanwhile is not shown.
                        if (opening == m_opening)
                            showOpening(fraction);
                    });
                });
            return opened;
        },
        [this, opening](Opened &opened) {
            // A dropped opening's front end is freed here together with opened.
            if (opening != m_opening)
                return;
            // Cleared before play so that isOpening() is already false when signalReplaying fires.
            m_opening = 0;
            if (opened.result == 0) {
                play(std::move(opened.replay));
                return;
            }
            m_relativePath.clear();
            m_bar->container()->hide();
            // The result is load's negative code.
            emit signalStartFailed(opened.result);
        });
}

void ReplayControl::showOpening(float fileFraction)
{
    // For example, 0.374 shows as "Opening… 37 %".
    m_bar->setText(tr("Opening… %1 %").arg(int(fileFraction * 100.0f)), fileFraction);
    m_bar->container()->show();
    m_bar->container()->raise();
}

void ReplayControl::play(std::unique_ptr<ReplayFrontEnd> replay)
{
    m_replay = std::move(replay);
    // m_replay owns the front end; the sonar process only borrows it until it is set to null
    // again.
    m_sonar->setReplaySource(m_replay.get());
    _gpsProcessor.setReplaying(true);
    // The bar is filled at once rather than a timer period later.
    refreshBar();
    m_barTimer.start();
    emit signalReplaying(true);
}

void ReplayControl::end()
{
    // The dropped opening's result still arrives, but m_opening is now 0, so the completion
    // handler discards it.
    if (m_opening) {
        m_opening = 0;
        m_opener.cancel();
        m_relativePath.clear();
        m_bar->container()->hide();
    }
    if (!m_replay)
        return;
    m_sonar->setReplaySource(nullptr);
    _gpsProcessor.setReplaying(false);
    // Ends the gauges' replayed reading that refreshBar set.
    _adc.endReplayedReading();
    m_relativePath.clear();
    // Retired only after setReplaySource(nullptr), so the sonar thread can let go of it.
    retire(std::move(m_replay));
    m_barTimer.stop();
    m_bar->container()->hide();
    emit signalReplaying(false);
}

void ReplayControl::retire(std::unique_ptr<ReplayFrontEnd> source)
{
    // When the sonar thread no longer holds this source, returning here destroys it with the
    // unique_ptr.
    if (m_sonar->replaySourceInUse() != source.get())
        return;
    // Otherwise it is polled every 20 ms and deleted once the sonar thread holds another source or
    // none; the poll timer then deletes itself.
    ReplayFrontEnd *waiting = source.release();
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, waiting, poll] {
        if (m_sonar->replaySourceInUse() == waiting)
            return;
        delete waiting;
        poll->deleteLater();
    });
    poll->start(20);
}

bool ReplayControl::handleKey(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    // While a recording opens, only F10 is taken; other keys pass on because m_replay is still
    // null.
    if (m_opening && event->key() == Qt::Key_F10) {
        end();
        return true;
    }
    if (!m_replay)
        return false;
    switch (event->key()) {
    case Qt::Key_F3:
        // Jumps add up until the next ping, so two quick F4 presses move 60 s.
        m_replay->jump(-ReplayFrontEnd::jumpMicroseconds);
        break;
    case Qt::Key_F4:
        m_replay->jump(ReplayFrontEnd::jumpMicroseconds);
        break;
    case Qt::Key_F5:
        // setSpeedStep clamps, so F5 at ¼× stays at ¼×.
        m_replay->setSpeedStep(m_replay->speedStep() - 1);
        break;
    case Qt::Key_F6:
        m_replay->setSpeedStep(m_replay->speedStep() + 1);
        break;
    case Qt::Key_F12:
        // Only a fresh press toggles; the auto-repeats of a held F12 are what ScreenshotKey counts
        // toward a screenshot.
        if (!event->isAutoRepeat())
            m_replay->setPaused(!m_replay->paused());
        break;
    case Qt::Key_F10:
        if (!event->isAutoRepeat())
            end();
        break;
    default:
        return false;
    }
    // The key's effect shows once the sonar thread made it.
    if (m_replay) {
        refreshBar();
        m_barTimer.start();
    }
    return true;
}

void ReplayControl::tick()
{
    refreshBar();
    // Nothing moves while paused or over: no wake-ups until a key.
    if (m_replay && (m_replay->paused() || m_replay->finished()))
        m_barTimer.stop();
}

QString ReplayControl::barText() const
{
    if (!m_replay)
        return QString();
    const QString state = m_replay->finished() ? QStringLiteral("■")
        : m_replay->paused()                   ? QStringLiteral("❚❚")
                                               : QStringLiteral("▶");
    // Shows state, position, duration and speed, as in the example in barText's declaration.
    return QStringLiteral("%1  %2 / %3  %4").arg(state, clock(m_replay->positionUs()),
                                                 clock(m_replay->durationUs()),
                                                 speed(m_replay->speedStep()));
}

void ReplayControl::refreshBar()
{
    if (!m_replay)
        return;
    // The recording is the receiver: its sentences go where the port's went.
    std::string line;
    // takeSentences empties the queue under its mutex, so each sentence reaches the GPS processor
    // once.
    for (std::string &sentence : m_replay->takeSentences()) {
        // The line end that a receiver would have sent is restored.
        line = sentence + "\r\n";
        _gpsProcessor.replaySentence(line.c_str());
    }
    RecordFormat::SupplyReading supply;
    // Only the newest reading played since the last refresh arrives.
    if (m_replay->takeSupply(supply))
        _adc.showReplayedReading(supply.batteryVolts, supply.waterCelsius, supply.waterValid);
    m_bar->setText(barText(), m_replay->fileFraction());
}
