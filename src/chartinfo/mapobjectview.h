#pragma once

#include "widgets/ldialog.h"

class LListWidget;

// Any other chart object: its name, description and attribute lines.
class MapObjectView : public LDialog
{
    Q_OBJECT
public:
    MapObjectView(const QString &name, const QString &description, const QStringList &attributes,
                  QWidget *parent = nullptr);

    LListWidget *attributes() const { return m_attributes; }

private:
    LListWidget *m_attributes;
};
