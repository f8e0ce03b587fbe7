#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// Averages the fixes of a receiver that stands still into one position and
// says how well that position is known. Fixes without a 3D fix are refused;
// a fix far from the others (beyond three times their median distance from
// the median position) is left out as an outlier. The error is a 2D RMS
// error of two parts: the fixes' spread over the number of independent
// fixes among them (neighbouring fixes are correlated, so their lag-one
// correlation shrinks that number), and the receiver's slow error, which
// changes over minutes and which no spread within the average shows, so a
// minute of averaging hardly reduces it. The average ends when the receiver
// moves, after a minute, or once the error has stopped shrinking: then the
// slow part is what is left.
class PositionAverager
{
public:
    struct Fix
    {
        double lat = 0.0;
        double lon = 0.0;
        bool fix3D = false;
        float hdop = 0.0f;
        float speedKmh = 0.0f;
    };

    enum Status {
        Waiting, // no 3D fix taken yet
        Averaging,
        Moved,
        TimedOut,
        CannotImprove,
    };

    static constexpr qint64 maxDurationMs = 60000;
    // The error is not judged settled before this much averaging.
    static constexpr qint64 settleMs = 10000;
    // The error counts as settled once it shrank by less than a twentieth
    // over this long.
    static constexpr qint64 plateauMs = 15000;
    static constexpr double plateauShrink = 0.95;
    // One fix's error per unit of HDOP, until enough fixes show their spread.
    static constexpr double metresPerHdop = 3.0;
    // The slow part of it (orbits, clocks, the atmosphere, multipath) and
    // how long it takes to change.
    static constexpr double slowMetresPerHdop = 2.0;
    static constexpr double slowErrorSeconds = 300.0;
    // No receiver is known better than this.
    static constexpr double floorMetres = 0.5;
    static constexpr int minSpreadFixes = 5;
    static constexpr double minOutlierMetres = 2.0;
    static constexpr float movingKmh = 2.0f;
    static constexpr double walkedAwayMetres = 15.0;
    // Two such fixes in a row: the angler walks on.
    static constexpr int movingFixes = 2;
    // A minute of fixes at up to two a second.
    static constexpr int maxFixes = 120;

    explicit PositionAverager(std::function<qint64()> clockMs);

    void start();
    // Takes a fix and returns the status after it. Ended averages take no
    // more fixes.
    Status add(const Fix &fix);
    Status status() const { return m_status; }
    bool isRunning() const { return m_status == Waiting || m_status == Averaging; }
    bool hasPosition() const { return m_used > 0; }

    double latitude() const { return m_lat; }
    double longitude() const { return m_lon; }
    double errorMetres() const { return m_error; }
    int fixesUsed() const { return m_used; }
    // Refused (no 3D fix) and left out (outliers) so far.
    int fixesRefused() const { return m_refused; }
    int outliers() const { return int(m_fixes.size()) - m_used; }
    qint64 elapsedMs() const { return m_clock() - m_startMs; }

private:
    struct Local
    {
        double east;
        double north;
    };
    Local toLocal(double lat, double lon) const;
    void recompute();
    bool movedBy(const Fix &fix) const;

    std::function<qint64()> m_clock;
    qint64 m_startMs = 0;
    Status m_status = Waiting;
    std::vector<Fix> m_fixes;
    double m_lat0 = 0.0;
    double m_lon0 = 0.0;
    double m_metresPerDegLon = 0.0;
    double m_lat = 0.0;
    double m_lon = 0.0;
    double m_error = 0.0;
    double m_medianEast = 0.0;
    double m_medianNorth = 0.0;
    int m_used = 0;
    int m_refused = 0;
    int m_movingInRow = 0;
    double m_referenceError = 0.0;
    qint64 m_referenceMs = 0;
};
