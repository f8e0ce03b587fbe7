/*
 * Builds the main menu as a tab widget of the four menu pages, created once through _MainMenu, and
 * keeps its style sheet in step with the user's colour scheme. Colour, language and map-menu
 * wiring wait for the ConnectSlots run state. Callers elsewhere move the menu to a control by
 * object name (setHighlightedWidget) or set a control's value without signals (setWidgetValue);
 * both search the whole widget tree under the menu. F7 to F10 are handled here, and every other
 * key goes on to the tab widget.
 */
#include "mainmenu.h"

#include "forms/displaymenuform.h"
#include "forms/gpsstatusform.h"
#include "forms/mapmenu.h"
#include "forms/menuhost.h"
#include "forms/sonarmenuform.h"
#include "forms/systemmenuform.h"
#include "hardware/beeper.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "widgets/ldialoghost.h"
#include "widgets/lfonts.h"
#include "widgets/lkeynavwidget.h"
#include "widgets/ltabbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

MainMenu *_MainMenu()
{
    // A function-local static: built on the first call and never deleted; every later call returns
    // the same menu.
    static MainMenu *menu = new MainMenu;
    return menu;
}

namespace {
// Colours of the menu frame, pages and tabs; the controls follow the
// palette. The current tab stands out from the others the way its icon does
// (LTitleIcon): a light tab with a dark icon in the light scheme, a dark tab
// with a light icon in dark mode.
QString paneColor(LColors::Colors colors)
{
    return colors == LColors::DarkMode ? QStringLiteral("#1c232b") : QStringLiteral("#eef2f6");
}

QString styleSheetFor(LColors::Colors colors)
{
    const bool dark = colors == LColors::DarkMode;
    const QString pane = paneColor(colors);
    const QString text = dark ? QStringLiteral("#e8eef4") : QStringLiteral("#10181f");
    // Inactive tabs stand back from the page: never the brightest thing on
    // a dark screen.
    const QString tab = dark ? QStringLiteral("#34414f") : QStringLiteral("#3a4654");
    const QString tabText = dark ? QStringLiteral("#c3ccd6") : QStringLiteral("#e8eef4");
    // %1 is the pane, %2 the text, %3 an inactive tab and %4 its text; the selected tab takes the
    // pane's background so it joins the page below it.
    return QStringLiteral("QTabWidget::pane { background: %1; border: 1px solid #7fa7c9;"
                          " border-radius: 4px; }"
                          // A border of their own colour, so the rounded corners
                          // are not drawn from the palette's frame colours.
                          "QTabBar::tab { background: %3; color: %4; padding: 6px 14px;"
                          " border: 1px solid %3; border-bottom: none;"
                          " margin-right: 2px; border-top-left-radius: 6px;"
                          " border-top-right-radius: 6px; }"
                          "QTabBar::tab:selected { background: %1; color: %2;"
                          " border: 1px solid #7fa7c9; border-bottom: none; }"
                          "LKeyNavWidget, QLabel, QCheckBox { color: %2; }"
                          "QCheckBox:disabled, QLabel:disabled { color: #8a96a3; }")
        .arg(pane, text, tab, tabText);
}
} // namespace

MainMenu::MainMenu(QWidget *parent)
    : LTabWidget(parent)
    , m_sonar(new SonarMenuForm)
    , m_map(new MapMenu)
    , m_display(new DisplayMenuForm)
    , m_system(new SystemMenuForm)
{
    LFonts::installSubstitutions();
    setObjectName(QStringLiteral("MainMenu"));
    setGeometry(QRect(QPoint(20, 20), QPoint(780, 460)));
    setFont(QFont(QLatin1String(LFonts::menuFamily), 14));
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::StrongFocus);
    // Each page is added with an empty text; setColors below ends in updateTabs.
    for (QWidget *page : { static_cast<QWidget *>(m_sonar), static_cast<QWidget *>(m_map),
                           static_cast<QWidget *>(m_display), static_cast<QWidget *>(m_system) }) {
        page->setAutoFillBackground(false);
        addTab(page, QString());
    }
    // The menu is not visible yet, so this only leaves the style marked stale; the sheet is
    // applied on the first show.
    setColors(_userSettings.systemColors());
    // Only this connection is made now; the others wait for ConnectSlots in slotAppState.
    connect(&_AppState, &AppState::signalAppState, this, &MainMenu::slotAppState);
}

void MainMenu::slotAppState(AppState::RunState state)
{
    if (state != AppState::ConnectSlots)
        return;
    connect(&_userSettings, &UserSettings::signalSystemColors, this, &MainMenu::slotSystemColors);
    MenuHost::instance()->followLanguage(this, &MainMenu::slotLanguageChanged);
    // The chart pages need the main window's map system, so they are added at this point and not
    // in the constructor; buildMenus does nothing on a second call.
    m_map->buildMenus();
}

void MainMenu::slotSystemColors(LColors::Colors colors)
{
    setColors(colors);
}

void MainMenu::setColors(LColors::Colors colors)
{
    // A new style sheet polishes every widget again: only on a real change,
    // and only while shown. Clearing the old sheet first makes the whole tree
    // take the new one, widgets polished while hidden included.
    if (colors != m_colors) {
        m_colors = colors;
        m_styleStale = true;
    }
    // Example: a colour change while the menu is hidden sets m_styleStale and skips this block;
    // showEvent calls setColors again, and the sheet is applied then.
    if (m_styleStale && isVisible()) {
        m_styleStale = false;
        setStyleSheet(QString());
        setStyleSheet(styleSheetFor(colors));
        // The style draws the tabs' rounded corners in the frame colours,
        // which the application palette leaves red: here they take the page's.
        for (QTabBar *bar : findChildren<QTabBar *>()) {
            QPalette palette = bar->palette();
            for (const auto role : { QPalette::Light, QPalette::Midlight, QPalette::Dark,
                                     QPalette::Mid, QPalette::Shadow })
                palette.setColor(role, QColor(paneColor(colors)));
            bar->setPalette(palette);
        }
    }
    // Tab texts and icons are refreshed on every call, shown or not, so the icons follow the
    // scheme even while the sheet waits.
    updateTabs();
    m_map->updateTabs();
}

void MainMenu::slotLanguageChanged()
{
    m_map->retranslate();
    if (m_gpsStatus)
        m_gpsStatus->setTitle(tr("GPS Status"));
    updateTabs();
}

void MainMenu::addGpsStatusTab(LKeyNavWidget *statusPage)
{
    // On a second call, the page passed in is deleted and the first tab stays; a null statusPage
    // passes harmlessly through delete.
    if (m_gpsStatus) {
        delete statusPage;
        return;
    }
    if (!statusPage)
        statusPage = new GpsStatusForm(QT_TRANSLATE_NOOP("GpsStatusForm", "GPS Status"));
    m_gpsStatus = statusPage;
    statusPage->setTitle(tr("GPS Status"));
    // The icon that contrasts with the scheme is picked once here (the plain one in dark mode, the
    // dark one otherwise) and set as both the light and the dark icon.
    const bool darkScheme = _userSettings.systemColors() == LColors::DarkMode;
    const QIcon icon(darkScheme ? QStringLiteral(":/images/GpsIcon.png")
                                : QStringLiteral(":/images/GpsIconDark.png"));
    statusPage->setLightIcon(icon);
    statusPage->setDarkIcon(icon);
    // The page's index is the tab position it takes; setHighlightedWidget finds the tab by it.
    statusPage->setIndex(count());
    addTab(statusPage, icon, statusPage->title());
}

QWidget *MainMenu::getWidget(const QString &name) const
{
    return findChild<QWidget *>(name);
}

LTabWidget *MainMenu::mapTabWidget() const
{
    return m_map;
}

LKeyNavWidget *MainMenu::currentMenuPage() const
{
    return qobject_cast<LKeyNavWidget *>(currentWidget());
}

LKeyNavWidget *MainMenu::currentMapMenuPage() const
{
    return qobject_cast<LKeyNavWidget *>(m_map->currentWidget());
}

void MainMenu::setHighlightedWidget(const QString &objectName)
{
    QWidget *widget = getWidget(objectName);
    // widgetsNavWidget gives the key-navigation page holding the widget; an unknown name, or a
    // widget outside any such page, leaves the menu unchanged.
    LKeyNavWidget *page = LKeyNavWidget::widgetsNavWidget(widget);
    if (!widget || !page)
        return;
    // The waypoints box sits in the map menu, whose page order shifts: with the "User" details
    // type, Details takes index 1, and the waypoints page moves from 2 to 3. Index 1 here is the
    // "GPS Map" tab.
    if (objectName == QLatin1String("cbShowWaypoints")) {
        setCurrentIndex(1);
        m_map->setCurrentIndex(_userChartSettings.chartDetailsType() == navsdk::eDetailsUser ? 3
                                                                                             : 2);
    } else {
        // Any other widget selects the tab whose page has the same index as the navigation page
        // holding the widget. For example, a control on the map settings page (index 1) selects
        // the "GPS Map" tab, which also has index 1. Pages that are not LTitleIcon are skipped.
        for (int tab = 0; tab < count(); ++tab) {
            auto *titled = dynamic_cast<LTitleIcon *>(this->widget(tab));
            if (titled && titled->index() == page->index()) {
                setCurrentIndex(tab);
                break;
            }
        }
    }
    if (isHidden())
        MenuHost::instance()->showMenu();
    // As in showEvent, the highlight is off whenever a control, rather than the tab widget, takes
    // the focus.
    setShouldHighlight(false);
    page->setCurrentWidget(widget);
}

void MainMenu::setWidgetValue(const QString &name, int value)
{
    QWidget *widget = getWidget(name);
    if (!widget)
        return;
    // No change signals fire while the value is set. Example: 5 on a combo of three entries
    // selects index 2, and 0 on a check box unchecks it. Widgets of any other type are left alone.
    const QSignalBlocker blocker(widget);
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        box->setChecked(value >= 1);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentIndex(qBound(0, value, combo->count() - 1));
    else if (auto *slider = qobject_cast<QSlider *>(widget))
        slider->setValue(qBound(slider->minimum(), value, slider->maximum()));
}

void MainMenu::setWidgetValue(const QString &name, bool value)
{
    setWidgetValue(name, value ? 1 : 0);
}

void MainMenu::setWidgetValue(const QString &name, const QString &text)
{
    // An unknown name, or a widget that is not a label, is ignored.
    if (auto *label = qobject_cast<QLabel *>(getWidget(name)))
        label->setText(text);
}

void MainMenu::jumpTo(const char *objectName)
{
    // While a dialog shows, the jump keys do nothing, not even beep.
    if (MenuHost::instance()->isDialogShowing())
        return;
    keyBeep();
    setHighlightedWidget(QLatin1String(objectName));
}

void MainMenu::keyPressEvent(QKeyEvent *event)
{
    // Any key pressed with a modifier goes straight to the tab widget, so the function keys below
    // act only when pressed alone.
    if (event->modifiers() != Qt::NoModifier) {
        LTabWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F7:
        if (!event->isAutoRepeat())
            jumpTo("horizontalSliderSensitivity");
        return;
    case Qt::Key_F8:
        if (!event->isAutoRepeat())
            jumpTo("horizontalSliderIR");
        return;
    case Qt::Key_F9:
        // A held F9 still counts towards the main window's map-only switch.
        LDialogHost::instance()->systemKeyPressEvent(event);
        if (!event->isAutoRepeat() && !MenuHost::instance()->isDialogShowing() && count() > 0) {
            keyBeep();
            // Wraps around: with five tabs (GPS status added), index 4 steps back to 0.
            setCurrentIndex((currentIndex() + 1) % count());
            setShouldHighlight(true);
            setFocus(Qt::OtherFocusReason);
        }
        return;
    case Qt::Key_F10:
        if (!event->isAutoRepeat())
            MenuHost::instance()->hideMenu();
        return;
    default:
        // The tab keys, and the system keys through the tab widget.
        LTabWidget::keyPressEvent(event);
        return;
    }
}

void MainMenu::showEvent(QShowEvent *event)
{
    // Applies a colour change that came in while the menu was hidden, before the base class shows
    // the pages.
    setColors(_userSettings.systemColors());
    LTabWidget::showEvent(event);
    // The focus goes to the current control of the current page. When that page is not a
    // key-navigation page, the map menu's current page is tried; with no control at all, the tab
    // widget itself takes the focus with the highlight on.
    LKeyNavWidget *page = currentMenuPage();
    if (!page)
        page = currentMapMenuPage();
    if (QWidget *widget = page ? page->currentWidget() : nullptr) {
        setShouldHighlight(false);
        widget->setFocus(Qt::OtherFocusReason);
    } else {
        setShouldHighlight(true);
        setFocus(Qt::OtherFocusReason);
    }
}
