#pragma once
// An animation over int values.
#include <QVariantAnimation>

namespace Qorva::GUI {

class IntAnimation : public QVariantAnimation
{
    Q_OBJECT

public:
    explicit IntAnimation(QObject* parent = nullptr);

signals:
    void valueChanged(int value);
};

} // namespace Qorva::GUI
