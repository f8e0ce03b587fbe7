#pragma once

#include "widgets/lkeynavwidget.h"

#include <QList>
#include <QStringList>

class LCheckBox;
class LPushButton;
class MapSystem;
class QLabel;

// The map menu's "Details" page, present while the chart details type is
// "User": one check box per standard chart detail of the engine. Leaving the
// page after a change stores the choice and selects the "User" type.
class MapUserSettingsForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    explicit MapUserSettingsForm(MapSystem *mapSystem, QWidget *parent = nullptr);

    void refresh();
    // Entries "1" (on) or "0" (off) followed by each detail's description.
    QStringList detailsList() const;
    // Forgets unsaved ticks, so that removing the page writes nothing.
    void discardChanges() { m_changed = false; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void setAll(bool on);
    // The engine's English name of a detail, in the user's language.
    static QString detailName(const QString &description);

    QLabel *m_heading;
    QList<LCheckBox *> m_boxes;
    LPushButton *m_checkAll;
    LPushButton *m_uncheckAll;
    bool m_changed = false;
};
