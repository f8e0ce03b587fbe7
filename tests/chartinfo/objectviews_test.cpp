/*
 * Tests the chart-object views: the compass text and picture scaling of PhotoView, section paging
 * in PilotBookView, and the sizing of InfoView and the view that F12 opens for the selected entry.
 * The helpers build ChartObjects and MapObjects in memory: a generated PNG, a port with services,
 * dockage, a pilot book and a photo. No cartridge has to supply them. Views shown through the
 * overlay are looked up by object name among the dialog layer's children, and the fixture hides
 * every dialog when a test ends. Key clicks drive the views: F2 moves the selection down, F12
 * opens the selected entry, F10 returns to the port, and F3 and F4 page a book.
 */
#include "app/overlay.h"
#include "chartinfo/infoview.h"
#include "chartinfo/photoview.h"
#include "chartinfo/pilotbookview.h"
#include "chartinfo/portview.h"
#include "forms/infobox.h"
#include "settings/usersettings.h"
#include "support/sandbox.h"
#include "widgets/limage.h"
#include "widgets/llistwidget.h"
#include "widgets/lpushbutton.h"
#include "widgets/ltextedit.h"
#include "widgets/ltreewidget.h"

#include <gtest/gtest.h>

#include <navsdk/cartridgemanager.h>

#include <QBuffer>
#include <QLabel>
#include <QTest>

// Readable failures.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Encodes a solid image of the given size as PNG bytes in memory, so a photo object has a real
// picture whose aspect ratio the views can scale.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture is 400x100, a 4:1 aspect that ScalesThePictureToFit depends on. The direction is in
// degrees, and -1 is used where a test expects the "unknown" caption.
std::shared_ptr<const navsdk::ChartObject> photoObject(int direction)
{
    navsdk::ChartObject::Data data;
    data.type = navsdk::eObjectPhoto;
    data.name = QStringLiteral("Harbour entrance");
    data.description = QStringLiteral("The entrance");
    data.png = pngOf(400, 100);
    data.viewDirection = direction;
    return std::make_shared<const navsdk::ChartObject>(data);
}

// Gives each port-tree branch something to show: two services, one dockage line in metres, one
// book with two sections, and one photo facing 90 degrees, which the port test expects to read as
// E.
std::shared_ptr<const navsdk::ChartObject> portObject()
{
    navsdk::ChartObject::Data data;
    data.type = navsdk::eObjectPort;
    data.name = QStringLiteral("Sample Marina");
    data.mainPortName = QStringLiteral("Miami");
    data.services = QStringList { "Fuel: diesel", "Water" };
    data.dockage = QStringList { "Depth at the dock: 3.0 m" };
    data.pilotBooks.emplace_back(QStringLiteral("Approaches"),
                                 QStringList { "<p>one</p>", "<p>two</p>" });
    data.photos.push_back(photoObject(90));
    return std::make_shared<const navsdk::ChartObject>(data);
}

// Copies type, name and description out of the object before moving the pointer into the result,
// because the earlier lines still read through it.
navsdk::MapObject mapObject(std::shared_ptr<const navsdk::ChartObject> object)
{
    navsdk::MapObject found;
    found.type = object->GetType();
    found.name = object->GetName();
    found.description = object->GetDescription();
    found.object = std::move(object);
    return found;
}

// A hit with no ChartObject behind it. With eObjectPort it stands for a port whose details the
// cartridge lacks, and F12 must then open the generic MapObjectView.
navsdk::MapObject named(const QString &name, navsdk::EObjectType type = navsdk::eObjectGeneric)
{
    navsdk::MapObject found;
    found.type = type;
    found.name = name;
    found.description = QStringLiteral("Rock, awash");
    return found;
}

// The dialogs the overlay shows, by object name.
QStringList shownDialogs()
{
    // Collects the names of the dialog layer's children in child order, so a comparison checks
    // both which dialogs are open and that the list is first.
    QStringList names;
    for (QObject *child : _Overlay()->dialogLayer()->children())
        names << child->objectName();
    return names;
}

class ObjectViewTest : public SandboxTest
{
protected:
    // Hiding everything at teardown stops a view left open by one test from showing up in the next
    // test's shownDialogs or findChild results.
    ~ObjectViewTest() override { _Overlay()->hideAll(); }

    // Searches the whole dialog layer by object name. It returns null when no dialog has that name
    // or the one found is not a T.
    template<typename T> T *shown(const char *name)
    {
        return _Overlay()->dialogLayer()->findChild<T *>(QLatin1String(name));
    }

    // Handed to every InfoView. Nothing is loaded into it here, so the list content comes only
    // from the helpers above.
    navsdk::CartridgeManager charts;
};

} // namespace

// Each boundary is checked on both sides: 22 and 338 still give N, while 23 and 337 give the
// neighbouring points, so each point spans 45 degrees centred on its bearing. A negative direction
// gives the unknown text, which ends with a full stop.
TEST(PhotoView, NamesTheDirectionByCompassPoint)
{
    const struct
    {
        int degrees;
        const char *text;
    } cases[] = {
        { 0, " viewed from N" },    { 22, " viewed from N" },        { 23, " viewed from NE" },
        { 45, " viewed from NE" },  { 90, " viewed from E" },        { 135, " viewed from SE" },
        { 180, " viewed from S" },  { 225, " viewed from SW" },      { 270, " viewed from W" },
        { 315, " viewed from NW" }, { 337, " viewed from NW" },      { 338, " viewed from N" },
        { 359, " viewed from N" },  { -1, " viewed from unknown." },
    };
    // The degrees go into the failure message, so a failing row names its input.
    for (const auto &c : cases)
        EXPECT_EQ(PhotoView::directionText(c.degrees).toStdString(), c.text) << c.degrees;
}

TEST(PhotoView, ScalesThePictureToFit)
{
    PhotoView view(*photoObject(-1));
    view.resize(700, 440);
    view.show();
    // Lets the show and resize events reach the image widget before its geometry and target
    // rectangle are read.
    QCoreApplication::processEvents();
    ASSERT_NE(view.image()->image(), nullptr);
    // A 4:1 picture fills the width and none of it is cut off.
    const QRectF target = view.image()->targetRect();
    // One pixel of tolerance for rounding in the scaled width.
    EXPECT_NEAR(target.width(), view.image()->width(), 1.0);
    EXPECT_LE(target.height(), view.image()->height());
    // With direction -1 the caption is "Photo" followed by directionText's unknown phrase.
    EXPECT_EQ(view.caption(), QStringLiteral("Photo viewed from unknown."));
}

// Three sections are paged with F4 forward and with F3 or Left back. Previous is disabled on the
// first section and next on the last, and a key past either end leaves the section in place.
TEST(PilotBookView, ButtonsFollowTheSectionStatus)
{
    navsdk::PilotBook book(QStringLiteral("Approaches"),
                           { "<p>one</p>", "<p>two</p>", "<p>three</p>" });
    PilotBookView view(QStringLiteral("Miami"), book);
    EXPECT_EQ(view.findChild<QLabel *>("labelTitle")->text(),
              QStringLiteral("Pilot Book of Miami"));
    const struct
    {
        int key; // 0: as opened
        const char *section;
        bool previous, next;
    } steps[] = {
        { 0, "one", false, true },
        { Qt::Key_F4, "two", true, true },
        { Qt::Key_F4, "three", true, false },
        { Qt::Key_F4, "three", true, false },
        { Qt::Key_F3, "two", true, true },
        { Qt::Key_Left, "one", false, true },
        { Qt::Key_F3, "one", false, true },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.section);
        // A key of 0 sends nothing, so the first row checks the view as it opened.
        if (step.key)
            QTest::keyClick(&view, Qt::Key(step.key));
        EXPECT_TRUE(view.text()->toPlainText().contains(QLatin1String(step.section)));
        EXPECT_EQ(view.previousButton()->isEnabled(), step.previous);
        EXPECT_EQ(view.nextButton()->isEnabled(), step.next);
    }
    // A one-section book has nowhere to page, so both buttons start disabled.
    PilotBookView single(QStringLiteral("Miami"),
                         navsdk::PilotBook(QStringLiteral("One"), { "only" }));
    EXPECT_FALSE(single.previousButton()->isEnabled());
    EXPECT_FALSE(single.nextButton()->isEnabled());
}

// The width must stay within minimumWidth and maximumWidth, and the height must not exceed
// maximumListHeight + 11. Only the long name reaches the maximum width, only 60 rows reach the
// maximum height, and x is always InfoView::left.
TEST_F(ObjectViewTest, ListIsSizedToItsEntries)
{
    // 120 wide letters, long enough that the test expects the width to stop at maximumWidth.
    const QString longName(120, QLatin1Char('W'));
    const struct
    {
        const char *name;
        QStringList names;
        bool widthAtMinimum, widthAtMaximum, heightAtMaximum;
    } cases[] = {
        { "two short names", { "Reef", "Buoy" }, true, false, false },
        { "a long name", { "Reef", longName }, false, true, false },
        { "many entries", QVector<QString>(60, "Reef").toList(), true, false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case, so the size from one case cannot carry into the next.
        InfoView view(charts);
        std::vector<navsdk::MapObject> objects;
        for (const QString &name : c.names)
            objects.push_back(named(name));
        view.populateWithMapObjects(objects);
        ASSERT_EQ(view.list()->count(), c.names.size());
        // Rows are plain entries without check boxes.
        EXPECT_FALSE(view.list()->item(0)->flags() & Qt::ItemIsUserCheckable);
        // Every case has at least two names, so item(1) exists. The row text is the object name
        // unchanged.
        EXPECT_EQ(view.list()->item(1)->text(), c.names[1]);
        EXPECT_EQ(view.width() == InfoView::minimumWidth, c.widthAtMinimum) << view.width();
        EXPECT_EQ(view.width() == InfoView::maximumWidth, c.widthAtMaximum) << view.width();
        EXPECT_GE(view.width(), InfoView::minimumWidth);
        EXPECT_LE(view.width(), InfoView::maximumWidth);
        EXPECT_EQ(view.height() == InfoView::maximumListHeight + 11, c.heightAtMaximum);
        EXPECT_LE(view.height(), InfoView::maximumListHeight + 11);
        EXPECT_EQ(view.x(), InfoView::left);
    }
}

// In each case the tested object is the second entry, behind a plain "first", so F2 has to move
// the selection before F12 opens anything.
TEST_F(ObjectViewTest, F12OpensTheViewOfTheSelectedKind)
{
    navsdk::ChartObject::Data tideData;
    tideData.type = navsdk::eObjectTide;
    tideData.name = QStringLiteral("Government Cut");
    const struct
    {
        navsdk::MapObject object;
        const char *view;
    } cases[] = {
        { mapObject(portObject()), "PortView" },
        { mapObject(photoObject(180)), "InfoPhotoView" },
        { named(QStringLiteral("Reef")), "MapObjectView" },
        // A port the cartridge gives no details of still shows its name.
        { named(QStringLiteral("Old pier"), navsdk::eObjectPort), "MapObjectView" },
        // The GPS has no date yet: a box says why instead of a view.
        { mapObject(std::make_shared<const navsdk::ChartObject>(tideData)), "InfoBox" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        // Created with new because showDialog puts it into the overlay's dialog layer.
        // hideAllDialogs at the end of each pass clears the layer for the next case.
        auto *view = new InfoView(charts);
        view->populateWithMapObjects({ named(QStringLiteral("first")), c.object });
        _Overlay()->showDialog(view, view->pos(), nullptr);
        // Confirms F2 moved the selection from row 0 to the tested object before it is opened.
        QTest::keyClick(view, Qt::Key_F2);
        EXPECT_EQ(view->list()->currentRow(), 1);
        QTest::keyClick(view, Qt::Key_F12);
        // The list stays open beneath the view it opened, so both names are expected, list first.
        EXPECT_EQ(shownDialogs(), QStringList({ "InfoView", c.view }));
        _Overlay()->hideAllDialogs();
    }
}

// A current station opened while no date is available must produce an InfoBox that mentions the
// GPS, and no CurrentView.
TEST_F(ObjectViewTest, StationBeforeTheGpsDateSaysWhy)
{
    navsdk::ChartObject::Data data;
    data.type = navsdk::eObjectCurrent;
    data.name = QStringLiteral("Tampa Bay entrance");
    auto *view = new InfoView(charts);
    view->populateWithMapObjects({ mapObject(std::make_shared<const navsdk::ChartObject>(data)) });
    _Overlay()->showDialog(view, view->pos(), nullptr);
    QTest::keyClick(view, Qt::Key_F12);
    const auto *box = shown<InfoBox>("InfoBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->message().contains(QStringLiteral("GPS")));
    EXPECT_EQ(shown<QWidget>("CurrentView"), nullptr);
}

// The dockage line reaches the tree converted: 3.0 m / 0.3048 = 9.84, shown as 9.8 ft. The pilot
// book and the photo both open from the tree with F12.
TEST_F(ObjectViewTest, PortShowsItsTreeAndOpensBooksAndPhotos)
{
    // The chart's metres in the user's feet.
    _userSettings.setLengthUnits(Units::Feet);
    auto *port = new PortView(portObject());
    _Overlay()->showDialog(port, QPoint(50, 20), nullptr);
    LTreeWidget *tree = port->tree();
    // Four branches in a fixed order: services, dockage, pilot books, photos.
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const QStringList branches { "Services|Fuel: diesel|Water", "Dockage|Depth at the dock: 9.8 ft",
                                 "Pilot Books|Approaches", "Photos|Harbour entrance" };
    for (int i = 0; i < 4; ++i) {
        // Each branch is flattened to "branch|child|child" so one comparison covers its title and
        // every line.
        QStringList texts { tree->topLevelItem(i)->text(0) };
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            texts << tree->topLevelItem(i)->child(j)->text(0);
        EXPECT_EQ(texts.join('|'), branches[i]);
    }
    // Down to the pilot book (Services, 2 lines, Dockage, 1 line, Pilot Books, the book).
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(tree, Qt::Key_F2);
    QTest::keyClick(tree, Qt::Key_F12);
    const auto *book = shown<PilotBookView>("PilotBookView");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->findChild<QLabel *>("labelTitle")->text(),
              QStringLiteral("Pilot Book of Miami"));
    // F10 back to the port, then on to the photo.
    QTest::keyClick(const_cast<PilotBookView *>(book), Qt::Key_F10);
    // Runs any pending deferred deletes, so a view closed with deleteLater is gone before the tree
    // gets more keys.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Two steps from the book entry, which the tree still has selected: first to the Photos
    // branch, then to its one photo.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(tree, Qt::Key_F2);
    QTest::keyClick(tree, Qt::Key_F12);
    const auto *photo = shown<PhotoView>("InfoPhotoView");
    ASSERT_NE(photo, nullptr);
    // The port's photo faces 90 degrees, which reads as E.
    EXPECT_EQ(photo->caption(), QStringLiteral("Photo viewed from E"));
}
