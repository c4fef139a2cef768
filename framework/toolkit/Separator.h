#pragma once

#include "RectControl.h"

namespace fw {

// An etched line across its rectangle: horizontal when it is wider than high, else vertical.
class Separator : public RectControl {
public:
    explicit Separator(const ClassInfo& cls);

protected:
    QWidget* createWidget(QWidget* parent) override;
};

} // namespace fw
