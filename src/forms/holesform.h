#pragma once

#include "app/appstate.h"
#include "chart/holestore.h"
#include "platform/backgroundwork.h"
#include "widgets/lkeynavwidget.h"

#include <QPointer>

#include <functional>

class LListWidget;
class LPushButton;
class MapSystem;
class QLabel;

// The "Holes" page of the map menu: the day's summary, then every hole
// nearest first with its depth, temperature, age and catches. On a hole's
// line F6 logs a fish (with its time) and F5 takes the last one back; F12
// or "Go" steers to the hole; "Delete" removes it and its waypoint. "Export Day" writes the day's holes to the
// card as GPX and CSV, "Import" reads the card's hole files back; both on
// a worker thread.
class HolesForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    static constexpr int messageMs = 1800;

    explicit HolesForm(QWidget *parent = nullptr);
    ~HolesForm() override;

    // The map system whose holes the page shows; the main window's unless a
    // test gives its own.
    void setMapSystem(MapSystem *mapSystem);
    // Tests set the time (UTC seconds) instead of the clock.
    void setClock(std::function<qint64()> utcSeconds) { m_utcSeconds = std::move(utcSeconds); }
    // Where the unit is (false when unknown); by default the GPS's position
    // or the last one known.
    using Position = std::function<bool(double &lat, double &lon)>;
    void setPosition(Position position) { m_position = std::move(position); }

    void refresh();
    QString summaryText() const;
    // The hole names in the list's order, and the line of each.
    QStringList holeNames() const;
    QStringList lines() const;
    QString selectedHole() const;
    void selectHole(const QString &name);

    void goToSelected();
    // Asks, then deletes the selected hole; deleteHole does it at once.
    void deleteSelected();
    void deleteHole(const QString &name);
    void addCatch();
    void removeCatch();
    void exportDay();
    void importFromCard();
    void waitForCardWork() { m_cardWork.waitForIdle(); }

public slots:
    void slotAppState(AppState::RunState state);
    void retranslate();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void showMessage(const QString &message);
    int utcOffsetMinutes() const;

    QPointer<MapSystem> m_mapSystem;
    std::function<qint64()> m_utcSeconds;
    Position m_position;
    QLabel *m_summary;
    LListWidget *m_list;
    QLabel *m_hint;
    LPushButton *m_go;
    LPushButton *m_delete;
    LPushButton *m_export;
    LPushButton *m_import;
    BackgroundWork m_cardWork; // last member: stopped before the rest goes
};
