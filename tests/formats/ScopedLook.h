#pragma once
// The product's default look for widget tests and screenshots; the previous style and palette
// come back afterwards.
#include "gui/StyleFactory.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

class ScopedLook
{
public:
    ScopedLook() : previous(QApplication::style()->objectName()), palette(QApplication::palette())
    {
        QApplication::setStyle(Qorva::Style::createStyle(Qorva::Style::defaultStyleName()));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    ~ScopedLook()
    {
        QApplication::setStyle(QStyleFactory::create(previous));
        QApplication::setPalette(palette);
    }
    ScopedLook(const ScopedLook&) = delete;
    ScopedLook& operator=(const ScopedLook&) = delete;

private:
    QString previous;
    QPalette palette;
};
