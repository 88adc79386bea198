#pragma once
// The widget gallery: each widget family adds pages, each page a small panel that the gallery
// renders in every offered look and at two scales, written as PNG files for a person to look at.
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace Gallery {

struct Page {
    QString name;
    // Builds the page's panel, parentless; the gallery owns and deletes it.
    std::function<QWidget*()> build;
};

// Pages of the value controls: spin boxes, sliders and parameter rows.
void addValueControlPages(std::vector<Page>& pages);
// Pages of the dialog frame, popups, roll-ups and tab bars.
void addDialogPages(std::vector<Page>& pages);
// Pages of the colour controls, the histogram picture, the split panel and the colour dialog.
void addColorControlPages(std::vector<Page>& pages);

// A panel laid out as captioned rows, for building pages.
class Panel : public QWidget
{
public:
    explicit Panel(int width = 300);
    // Adds the widget under a small caption and returns it.
    template <class W>
    W* add(const QString& caption, W* widget)
    {
        addRow(caption, widget);
        return widget;
    }

private:
    void addRow(const QString& caption, QWidget* widget);
};

} // namespace Gallery
