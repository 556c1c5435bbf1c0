#pragma once
// A check box that takes a click anywhere on its area. Qt's own reacts only on its
// mark and caption, which leaves most of a wide box dead to the mouse.

#include <QCheckBox>

namespace veldrix {

class WideCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace veldrix
