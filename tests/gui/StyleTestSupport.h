#pragma once
// Helpers of the style tests: installing a look, an isolated settings store, and catching the
// warnings the styles write.
#include "app/AppSettings.h"
#include "gui/QorvaStyle.h"
#include "gui/StyleFactory.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QSettings>
#include <QStyleFactory>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

namespace StyleTest {

// Installs the named look without the screen cap of setScale; the scale is set directly.
inline Qorva::Style::QorvaStyle* installLook(const QString& name, double scale = 1.0)
{
    QStyle* style = Qorva::Style::createStyle(name);
    QApplication::setStyle(style);
    auto* qorva = qobject_cast<Qorva::Style::QorvaStyle*>(style);
    if (qorva)
        qorva->setScaleFactor(scale);
    return qorva;
}

// A transparent ARGB image to draw an element into.
inline QImage canvas(const QSize& size, const QColor& background = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

// The smallest rectangle holding every pixel that is not transparent.
inline QRect paintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Puts the application's style back as it was, so that the tests after this one see it.
class RestoreStyle
{
public:
    RestoreStyle() : name(QApplication::style() ? QApplication::style()->objectName() : QString()) {}
    ~RestoreStyle()
    {
        QStyle* style = QStyleFactory::keys().contains(name, Qt::CaseInsensitive) ? QStyleFactory::create(name)
                                                                                  : Qorva::Style::createStyle(name);
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    RestoreStyle(const RestoreStyle&) = delete;
    RestoreStyle& operator=(const RestoreStyle&) = delete;

private:
    QString name;
};

// The application's settings in a temporary INI file for the life of the object.
class ScopedSettings
{
public:
    ScopedSettings() : settings(dir.filePath("settings.ini"), QSettings::IniFormat), store(&settings)
    {
        Qorva::setApplicationSettings(&store);
    }
    ~ScopedSettings() { Qorva::setApplicationSettings(nullptr); }
    void set(const QString& key, const QVariant& value) { store.setValue(key, value); }

private:
    QTemporaryDir dir;
    QSettings settings;
    Qorva::TSettings<QSettings> store;
};

// Collects every message written while it lives.
class MessageCatcher
{
public:
    MessageCatcher() { previous = qInstallMessageHandler(&MessageCatcher::handler); current() = this; }
    ~MessageCatcher()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    int count(const QString& text) const
    {
        int n = 0;
        for (const QString& m : messages)
            n += m.contains(text) ? 1 : 0;
        return n;
    }
    QStringList messages;

private:
    static MessageCatcher*& current()
    {
        static MessageCatcher* c = nullptr;
        return c;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current())
            current()->messages << message;
    }
    QtMessageHandler previous = nullptr;
};

// The English texts of the interface, as the program installs them.
class ScopedEnglish
{
public:
    ScopedEnglish()
    {
        Qorva::Style::registerStyleResources();
        loaded = translator.load(QStringLiteral(":/translations/gui_en.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    ~ScopedEnglish() { QCoreApplication::removeTranslator(&translator); }
    bool loaded = false;

private:
    QTranslator translator;
};

} // namespace StyleTest
