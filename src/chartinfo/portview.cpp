/*
 * Builds the port dialog. Its title is the main port name, or the object's own name when that is
 * empty. Below it are the description and a tree with one expanded branch each for services,
 * dockage, pilot books and photos. Only pilot book and photo leaves carry a kind and an index.
 * Clicking one reads the port's list again, checks the index and opens the matching view through
 * the dialog host, placed relative to the tree.
 */
#include "portview.h"

#include "chartinfo/photoview.h"
#include "chartinfo/pilotbookview.h"
#include "chartinfo/viewframe.h"
#include "settings/units.h"
#include "widgets/ldialoghost.h"
#include "widgets/ltreewidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Leaves that open a view carry their kind and index.
enum LeafKind { PilotBookLeaf = 1, PhotoLeaf = 2 };
// Item data roles on column 0, written by addBranch and read back by slotItemClicked.
constexpr int kindRole = Qt::UserRole;
constexpr int indexRole = Qt::UserRole + 1;

// Adds an expanded top-level branch with one leaf per line, each storing its kind and its position
// in lines. The default kind 0 matches no case in slotItemClicked, so those leaves open nothing.
// An empty list still gets its branch.
QTreeWidgetItem *addBranch(LTreeWidget *tree, const QString &caption, const QStringList &lines,
                           LeafKind kind = LeafKind(0))
{
    auto *branch = new QTreeWidgetItem(tree, { caption });
    for (int i = 0; i < lines.size(); ++i) {
        auto *leaf = new QTreeWidgetItem(branch, { lines[i] });
        leaf->setData(0, kindRole, int(kind));
        leaf->setData(0, indexRole, i);
    }
    branch->setExpanded(true);
    return branch;
}

} // namespace

PortView::PortView(std::shared_ptr<const navsdk::ChartObject> port, QWidget *parent)
    : LDialog(QStringLiteral("PortView"), parent)
    , m_port(std::move(port))
    , m_tree(new LTreeWidget)
{
    applyViewFrame(this);
    const QString portName
        = m_port->GetMainPortName().isEmpty() ? m_port->GetName() : m_port->GetMainPortName();
    auto *title = new QLabel(portName);
    title->setObjectName(QStringLiteral("labelTitle"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(14);
    title->setFont(bold);
    title->setTextFormat(Qt::PlainText); // the chart's texts, never rich text
    auto *description = new QLabel(m_port->GetDescription());
    description->setWordWrap(true);
    description->setTextFormat(Qt::PlainText);

    m_tree->setObjectName(QStringLiteral("treePort"));
    m_tree->header()->hide();
    addBranch(m_tree, tr("Services"), m_port->GetPortServices());
    QStringList dockage = m_port->GetDockageAttributes();
    for (QString &line : dockage)
        line = Units::lengthsToUser(line);
    addBranch(m_tree, tr("Dockage"), dockage);
    QStringList books;
    for (const navsdk::PilotBook &book : m_port->GetPilotBooks())
        books << book.GetTitle();
    addBranch(m_tree, tr("Pilot Books"), books, PilotBookLeaf);
    QStringList photos;
    for (const auto &photo : m_port->GetPhotos())
        photos << photo->GetName();
    addBranch(m_tree, tr("Photos"), photos, PhotoLeaf);
    // Starts on the first branch, Services.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    connect(m_tree, &LTreeWidget::signalItemClicked, this, &PortView::slotItemClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addWidget(m_tree, 1);
    setFocusProxy(m_tree);
    resize(600, 440);
}

void PortView::slotItemClicked(QTreeWidgetItem *item, int)
{
    const int index = item->data(0, indexRole).toInt();
    LDialog *view = nullptr;
    switch (item->data(0, kindRole).toInt()) {
    case PilotBookLeaf: {
        const std::vector<navsdk::PilotBook> books = m_port->GetPilotBooks();
        // The list is fetched again on each click, and an index past its end opens nothing.
        if (index < int(books.size()))
            view = new PilotBookView(m_port->GetMainPortName(), books[size_t(index)]);
        break;
    }
    case PhotoLeaf: {
        const auto photos = m_port->GetPhotos();
        if (index < int(photos.size()))
            view = new PhotoView(*photos[size_t(index)]);
        break;
    }
    default:
        break;
    }
    if (view)
        LDialogHost::instance()->showDialog(view, QPoint(50, 20), m_tree);
}
