// Names and texts from a card, a GPX file or the keypad are shown as they
// are: Qt's rich text would read every file an <img> or a style sheet names
// (a waypoint named "<img src=/dev/zero>" reads until memory runs out). The
// names here point at a harmless file the test watches instead.
#include "app/overlay.h"
#include "chart/gpxfile.h"
#include "chart/mapsystem.h"
#include "chartinfo/infoview.h"
#include "chartinfo/mapobjectview.h"
#include "chartinfo/photoview.h"
#include "chartinfo/pilotbookview.h"
#include "chartinfo/portview.h"
#include "forms/infobox.h"
#include "forms/okcancel.h"
#include "forms/waypointedit.h"
#include "forms/waypointsandroutesform.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"
#include "widgets/ltextedit.h"

#include <navsdk/cartridgemanager.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

namespace {

// A small picture in the current directory, and how often it was opened.
// A test asserts watching() first and ends with seesAnOpen(): a watch that
// was never set, or sees nothing, fails the test instead of passing it.
class WatchedPicture
{
public:
    // The picture is saved before the watch exists, so writing it is not counted as an open;
    // changing into the temporary folder lets the relative src in the names find it.
    WatchedPicture()
    {
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QImage(4, 4, QImage::Format_RGB32).save(QStringLiteral("probe.png"));
        // Non-blocking, so a read with no pending events returns at once instead of waiting.
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify >= 0)
            m_watch = inotify_add_watch(m_inotify, QFile::encodeName(m_dir.path()).constData(),
                                        IN_OPEN);
    }
    ~WatchedPicture()
    {
        // Closing the descriptor drops the watch; m_dir removes the folder only after this body,
        // once the old current folder is back.
        if (m_inotify >= 0)
            ::close(m_inotify);
        QDir::setCurrent(m_previous);
    }
    bool watching() const { return m_watch >= 0; }
    // Opens the picture here: the watch must see exactly that.
    bool seesAnOpen() const
    {
        // Draining first makes the count that follows cover only this check's own open.
        opens(); // what came before is another question
        QFile file(QStringLiteral("probe.png"));
        return file.open(QIODevice::ReadOnly) && opens() == 1;
    }
    int opens() const
    {
        int count = 0;
        // Aligned so each event header can be read in place from the buffer.
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        // Reads until the queue is empty, so each call counts and consumes only the opens since
        // the previous call.
        while ((n = ::read(m_inotify, buffer, sizeof buffer)) > 0)
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                count += event->mask & IN_OPEN ? 1 : 0;
                // Each record is the fixed header plus len bytes of file name.
                p += sizeof(inotify_event) + event->len;
            }
        return count;
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    int m_inotify = -1;
    int m_watch = -1;
};

// Shown on screen, laid out and painted, as the unit would.
void render(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    // adjustSize lays the widget out and grab() paints it into a pixmap, the step at which rich
    // text would load the images and style sheets it names.
    widget->adjustSize();
    widget->grab();
}

template<typename T> T *shownDialog()
{
    // The last dialog of type T under the overlay, or null when none is shown.
    const auto dialogs = _Overlay()->dialogLayer()->findChildren<T *>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

class PlainTextTest : public SandboxTest
{
protected:
    PlainTextTest()
    {
        _userSettings.loadDefaults();
        // The form lists the waypoints of this map system, which the import below fills.
        form.setMapSystem(&mapSystem);
    }
    ~PlainTextTest() override { _Overlay()->hideAllDialogs(); }

    void click(const char *button)
    {
        auto *pushButton = form.findChild<QPushButton *>(QLatin1String(button));
        ASSERT_NE(pushButton, nullptr) << button;
        pushButton->click();
    }

    // Fails the test at once if the watch could not be set.
    void SetUp() override { ASSERT_TRUE(picture.watching()); }
    // Ends each test by proving the watch still sees opens, so a zero count earlier means nothing
    // opened the picture.
    void TearDown() override { EXPECT_TRUE(picture.seesAnOpen()) << "the watch sees nothing"; }

    // Declared first, so the current folder changes before the map system and form are built and
    // comes back only after they are destroyed.
    WatchedPicture picture;
    MapSystem mapSystem;
    WaypointsAndRoutesForm form;
};

// A relative src, resolved against the current folder, where WatchedPicture keeps its probe.png.
const QString richName = QStringLiteral("<img src=probe.png>");

} // namespace

TEST_F(PlainTextTest, AWaypointNamedLikeAPictureIsShownAsTextFromImportToEveryDialog)
{
    // The GPX escapes the markup, so the imported name and comment are the literal characters <img
    // src=probe.png>.
    const QString gpx = sandbox.path(QStringLiteral("/import.gpx"));
    sandbox.writeFile(QStringLiteral("/import.gpx"),
                      "<?xml version=\"1.0\"?>\n"
                      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">"
                      "<wpt lat=\"45.5\" lon=\"-93.6\"><name>&lt;img src=probe.png&gt;</name>"
                      "<cmt>&lt;img src=probe.png&gt;</cmt></wpt></gpx>");
    GpxFile::ImportSummary summary;
    ASSERT_EQ(GpxFile::importFile(gpx, *mapSystem.waypointManager(), 0, summary), GpxFile::Done);
    ASSERT_EQ(summary.waypointsAdded, 1);

    form.show();
    auto *list = form.findChild<QComboBox *>(QStringLiteral("comboBoxWaypoints"));
    // The list shows the name as typed characters.
    ASSERT_EQ(list->currentText(), richName);
    render(&form);

    const struct
    {
        const char *button;
        std::function<QWidget *()> dialog;
        QString text;
    } steps[] = {
        { "pushButtonGoTo", [] { return shownDialog<InfoBox>(); },
          QStringLiteral("Go to ") + richName },
        { "pushButtonDeleteWaypoint", [] { return shownDialog<OkCancel>(); },
          QStringLiteral("Please confirm waypoint deletion\n") + richName },
        { "pushButtonEditWaypoint", [] { return shownDialog<WaypointEdit>(); }, QString() },
    };
    // Each button opens one dialog; earlier dialogs are closed first so shownDialog() finds the
    // new one; messages are compared in full, and the edit dialog is only drawn.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.button);
        _Overlay()->hideAllDialogs();
        click(step.button);
        QWidget *dialog = step.dialog();
        render(dialog);
        if (auto *box = qobject_cast<InfoBox *>(dialog)) {
            EXPECT_EQ(box->message(), step.text);
        }
        if (auto *question = qobject_cast<OkCancel *>(dialog)) {
            EXPECT_EQ(question->message(), step.text);
        }
    }
    EXPECT_EQ(picture.opens(), 0);
}

TEST_F(PlainTextTest, ChartTextsLikePicturesLoadNothing)
{
    // A photo, a port with a pilot book and a generic map object each carry the name in every text
    // field.
    navsdk::ChartObject::Data photo;
    photo.type = navsdk::eObjectPhoto;
    photo.name = richName;
    photo.description = richName;
    navsdk::ChartObject::Data port;
    port.type = navsdk::eObjectPort;
    port.name = richName;
    port.description = richName;
    port.pilotBooks.emplace_back(richName, QStringList { richName });
    const auto portObject = std::make_shared<const navsdk::ChartObject>(port);

    navsdk::MapObject found;
    found.type = navsdk::eObjectGeneric;
    found.name = richName;
    navsdk::CartridgeManager charts;
    InfoView list(charts);
    // The list is filled from one found object and drawn like each view after it.
    list.populateWithMapObjects({ found });
    render(&list);
    MapObjectView object(richName, richName, { richName });
    render(&object);
    PhotoView photoView { navsdk::ChartObject(photo) };
    render(&photoView);
    PortView portView(portObject);
    render(&portView);
    EXPECT_EQ(picture.opens(), 0);
}

TEST(PlainTextControl, RichTextWouldReadThePictureTheNamesPointAt)
{
    // What every test here proves absent: the names do reach the picture
    // when shown as rich text.
    WatchedPicture picture;
    ASSERT_TRUE(picture.watching());
    // A plain TEST has no fixture, so the watch is checked here by the count below.
    QLabel label;
    // Forcing rich text makes the label read the name as markup.
    label.setTextFormat(Qt::RichText);
    label.setText(richName);
    render(&label);
    EXPECT_GE(picture.opens(), 1);
}

TEST(PilotBookText, SectionsAreShownAsTheirTextAndNothingTheyNameIsRead)
{
    WatchedPicture picture;
    ASSERT_TRUE(picture.watching());
    // Each case pairs markup with the plain text expected from it: a heading and its paragraph
    // split by one newline, inline tags dropped, and images, linked style sheets and style URLs
    // leaving nothing.
    const struct
    {
        const char *html;
        const char *text;
    } cases[] = {
        { "<h1>Approach</h1><p>Keep the <b>red</b> buoy to port.</p>",
          "Approach\nKeep the red buoy to port." },
        { "<p>Chart<img src=probe.png> here</p>", "Chart here" },
        { "<html><head><link rel=stylesheet type=text/css href=probe.png></head>"
          "<body style=\"background-image: url(probe.png)\"><p>Styled</p></body></html>",
          "Styled" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(PilotBookView::plainText(QString::fromLatin1(c.html)),
                  QString::fromLatin1(c.text));
        // The view built from that markup must show the same plain text in its text box.
        PilotBookView view(richName, navsdk::PilotBook(richName, { QString::fromLatin1(c.html) }));
        render(&view);
        EXPECT_EQ(view.text()->toPlainText(), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(picture.opens(), 0);
    // With no fixture TearDown, the watch is proven working here.
    EXPECT_TRUE(picture.seesAnOpen()) << "the watch sees nothing";
}
