#include "gui/NewsItem.h"

#include "app/Product.h"
#include "app/QorvaApplication.h"
#include "gui/NewsStyle_p.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QUrl>
#include <QVBoxLayout>

namespace Qorva::GUI {

namespace {

bool isWebAddress(const QString& link)
{
    const QUrl url(link);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QLocale dateLocale()
{
    const QString code = QorvaApplication::language();
    static const std::pair<const char*, QLocale::Language> table[] = {
        {"ru", QLocale::Russian}, {"de", QLocale::German},   {"fr", QLocale::French},
        {"it", QLocale::Italian}, {"es", QLocale::Spanish},  {"en", QLocale::English},
        {"jp", QLocale::Japanese}, {"cn", QLocale::Chinese}, {"pt", QLocale::Portuguese},
    };
    for (const auto& [name, language] : table) {
        if (code == QLatin1String(name))
            return QLocale(language, QLocale::AnyCountry);
    }
    return QLocale(QLocale::English, QLocale::AnyCountry);
}

QLabel* makeLabel(QWidget* parent, int pixelSize, bool bold)
{
    auto* label = new QLabel(parent);
    QFont font(QStringLiteral("Arial"));
    if (bold)
        font.setWeight(75);
    font.setPixelSize(int(pixelSize * NewsStyle::scale()));
    label->setFont(font);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString NewsItem::titleHtml(const Notification& item)
{
    const QString title = item.title.toHtmlEscaped();
    if (item.link.isEmpty() || !isWebAddress(item.link))
        return title;
    return QStringLiteral("<a href=\"") + item.link.toHtmlEscaped() + QStringLiteral("\">") + title + QStringLiteral("</a>");
}

bool NewsItem::openLink(const QString& link)
{
    if (!isWebAddress(link))
        return false;
    return Qorva::openUrl(QUrl(link));
}

NewsItem::NewsItem(std::shared_ptr<Notification> shown, QWidget* parent) : QFrame(parent), item(std::move(shown))
{
    setFrameShape(QFrame::NoFrame);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(2);
    date = makeLabel(this, 15, true);
    title = makeLabel(this, 15, true);
    spare = makeLabel(this, 15, true);
    description = makeLabel(this, 13, false);
    for (QLabel* label : {date, title, spare})
        label->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {date, title}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Link));
        label->setPalette(p);
    }
    // Links open through openLink, which takes web addresses only.
    for (QLabel* label : {title, description}) {
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::TextInteractionFlags(13));
        connect(label, &QLabel::linkActivated, this, [](const QString& link) { openLink(link); });
    }
    layout->addWidget(date);
    layout->addWidget(title);
    layout->addWidget(spare);
    layout->addWidget(description);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    date->setVisible(!item->date.isNull());
    if (!item->date.isNull())
        date->setText(dateLocale().toString(item->date.date(), QLocale::ShortFormat).toHtmlEscaped());
    title->setText(titleHtml(*item));
    spare->hide();
    description->setText(item->description);
}

void NewsItem::paintEvent(QPaintEvent* e)
{
    {
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PrimitiveElement(NewsStyle::newsItemPrimitive), &option, &painter, this);
    }
    QFrame::paintEvent(e);
}

} // namespace Qorva::GUI
