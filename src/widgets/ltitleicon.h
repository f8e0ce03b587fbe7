#pragma once

#include <QIcon>
#include <QString>

// Mixed into menu pages and tab widgets: the title and the two icons their
// tab shows, and the page's place among the main menu's tabs.
class LTitleIcon
{
public:
    virtual ~LTitleIcon() = default;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    void setLightIcon(const QIcon &icon) { m_lightIcon = icon; }
    void setDarkIcon(const QIcon &icon) { m_darkIcon = icon; }
    // The current tab stands out: in the light scheme it shows the dark
    // icon and the others the light one; in dark mode the reverse.
    QIcon icon(bool current) const;

private:
    QString m_title;
    int m_index = -1;
    QIcon m_lightIcon;
    QIcon m_darkIcon;
};
