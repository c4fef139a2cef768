/*
 * A label that mirrors its text, colour, alignment and wrapping onto a QLabel, when one exists. It
 * centres a single line vertically through the top margin and passes mouse events on to its four
 * events.
 */
#include "StaticText.h"

#include "QtText.h"
#include "WidgetLook.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace fw {

StaticText::StaticText(const ClassInfo& cls) : RectControl(cls)
{
    // All four mouse events are tracked from construction.
    trackEvent(MouseEnter);
    trackEvent(MouseExit);
    trackEvent(MouseDown);
    trackEvent(MouseUp);
}

const PropertyTable& StaticText::properties() const
{
    // Built once, and shared by every StaticText; unknown names go on to the RectControl table.
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Text", &StaticText::Text, &StaticText::setText)
            .add("TextColor", &StaticText::TextColor, &StaticText::setTextColor)
            .add("TextAlign", &StaticText::TextAlign, &StaticText::setTextAlign)
            .add("MultiLine", &StaticText::MultiLine, &StaticText::setMultiLine);
        return t;
    }();
    return table;
}

QLabel* StaticText::label() const
{
    // This works only because createWidget always makes a QLabel; it is null before the widget
    // exists.
    return static_cast<QLabel*>(widget());
}

QWidget* StaticText::createWidget(QWidget* parent)
{
    auto* l = new MouseWidget<QLabel>(this, parent);
    // Plain text, so markup in Text is shown as typed.
    l->setTextFormat(Qt::PlainText);
    return l;
}

void StaticText::mirror()
{
    if (!label())
        return;
    label()->setText(toDisplayText(m_text));
    label()->setWordWrap(m_multiLine);
    label()->setAlignment(horizontalAlignment(m_textAlign) | Qt::AlignTop);
    setForeground(*label(), QPalette::WindowText, m_textColor);
}

void StaticText::boxChanged()
{
    if (!label())
        return;
    const int lineHeight = QFontMetrics(label()->font()).height();
    // A box 30 high with a 16-pixel line gives a top margin of 7; a box 10 high gives −3, which is
    // clamped to 0, so the line starts at the top.
    const int top = m_multiLine ? 0 : std::max(0, (Height() - lineHeight) / 2);
    label()->setContentsMargins(0, top, 0, 0);
}

void StaticText::setText(const String& value)
{
    // Each setter touches the QLabel only when the value changed and the label exists; mirror
    // applies all of the values at once.
    if (assignIfChanged(m_text, value) && label())
        label()->setText(toDisplayText(m_text));
}

void StaticText::setTextColor(Color value)
{
    if (assignIfChanged(m_textColor, value) && label())
        setForeground(*label(), QPalette::WindowText, m_textColor);
}

void StaticText::setTextAlign(int32_t value)
{
    if (assignIfChanged(m_textAlign, value) && label())
        label()->setAlignment(horizontalAlignment(m_textAlign) | Qt::AlignTop);
}

void StaticText::setMultiLine(bool value)
{
    if (!assignIfChanged(m_multiLine, value) || !label())
        return;
    label()->setWordWrap(m_multiLine);
    // Turning wrapping on or off changes the vertical margin, so it is worked out again.
    boxChanged();
}

void StaticText::mouseEntered()
{
    keepingAlive([&] { MouseEnter.raise(); });
}

void StaticText::mouseExited()
{
    keepingAlive([&] { MouseExit.raise(); });
}

bool StaticText::mousePressed(QPoint at)
{
    // The handler's answer decides whether the press is claimed.
    return keepingAlive([&] { return MouseDown.raise(at.x(), at.y()); });
}

void StaticText::mouseReleased(QPoint at)
{
    keepingAlive([&] { MouseUp.raise(at.x(), at.y()); });
}

} // namespace fw
