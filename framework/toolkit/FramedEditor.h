#pragma once

#include "FieldFrame.h"

#include <QEvent>
#include <QFrame>
#include <QPalette>
#include <QWidget>

#include <type_traits>

namespace fw {

// A Qt editor (QLineEdit, QTextEdit) that draws no frame of its own: its text lies inside the
// FieldFrame's margins, and the frame and the focus ring are painted there.
template <class QtEditor> class FramedEditor : public QtEditor, public FieldFrame {
public:
    explicit FramedEditor(QWidget* parent) : QtEditor(parent)
    {
        const int margin = FieldFrame::contentMargin();
        if constexpr (std::is_base_of_v<QFrame, QtEditor>) {
            // A scroll area keeps its contents margins to the width of its frame, so the margin
            // is a plain frame of that width, drawn in a colour that does not show.
            this->setFrameStyle(QFrame::Box | QFrame::Plain);
            this->setLineWidth(margin);
            QPalette palette = this->palette();
            palette.setColor(QPalette::WindowText, Qt::transparent);
            this->setPalette(palette);
        } else {
            this->setFrame(false);
            this->setContentsMargins(margin, margin, margin, margin);
        }
    }

protected:
    // A paint event of the editor itself (a QTextEdit's viewport paints apart) covers the
    // margins; the editor paints its text over what is painted here.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paintFrame(*this);
        const bool handled = QtEditor::event(event);
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            this->update();
        return handled;
    }
};

} // namespace fw
