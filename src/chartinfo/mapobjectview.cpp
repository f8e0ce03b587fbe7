/*
 * Builds the detail dialog for chart objects without a view of their own: a bold, wrapped title,
 * the plain-text description and a list of attribute lines whose lengths are rewritten into the
 * user's units. The list is the dialog's focus proxy, so focus given to the dialog goes to the
 * attributes.
 */
#include "mapobjectview.h"

#include "chartinfo/viewframe.h"
#include "settings/units.h"
#include "widgets/llistwidget.h"

#include <QLabel>
#include <QVBoxLayout>

MapObjectView::MapObjectView(const QString &name, const QString &description,
                             const QStringList &attributes, QWidget *parent)
    : LDialog(QStringLiteral("MapObjectView"), parent)
    , m_attributes(new LListWidget)
{
    applyViewFrame(this);
    auto *title = new QLabel(name);
    title->setObjectName(QStringLiteral("labelTitle"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(14);
    title->setFont(bold);
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText); // the chart's texts, never rich text
    auto *text = new QLabel(description);
    text->setObjectName(QStringLiteral("labelDescription"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    m_attributes->setObjectName(QStringLiteral("listAttributes"));
    for (const QString &line : attributes)
        m_attributes->addItem(Units::lengthsToUser(line));
    // With no attributes there is no row to select and the list stays without a current row.
    m_attributes->setCurrentRow(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(title);
    layout->addWidget(text);
    // Stretch 1 gives the list whatever height the title and description leave.
    layout->addWidget(m_attributes, 1);
    setFocusProxy(m_attributes);
    resize(600, 360);
}
