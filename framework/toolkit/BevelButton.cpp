/*
 * Connects the button's caption, icon, pressed state and focus setting to a Qt tool button. Each
 * setter stores its value and pushes it to the widget only when one exists. mirror pushes
 * everything at once, and mirrorIcon picks the tool-button style from whether there is an icon
 * image and a caption. A click on the widget raises Action. Presses and releases that arrive
 * through the MouseSink hooks raise MouseDown and MouseUp with the pointer's coordinates.
 */
#include "BevelButton.h"

#include "Picture.h"
#include "PictureImage.h"
#include "QtText.h"

#include <QToolButton>

namespace fw {

BevelButton::BevelButton(const ClassInfo& cls) : RectControl(cls)
{
    trackEvent(MouseDown);
    trackEvent(MouseUp);
    trackEvent(Action);
}

BevelButton::~BevelButton() = default;

const PropertyTable& BevelButton::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Caption", &BevelButton::Caption, &BevelButton::setCaption)
            .add("Icon", &BevelButton::Icon, &BevelButton::setIcon)
            .add("Value", &BevelButton::Value, &BevelButton::setValue)
            .add("AcceptFocus", &BevelButton::AcceptFocus, &BevelButton::setAcceptFocus);
        return t;
    }();
    return table;
}

QToolButton* BevelButton::button() const
{
    return static_cast<QToolButton*>(widget());
}

QWidget* BevelButton::createWidget(QWidget* parent)
{
    auto* b = new MouseWidget<QToolButton>(this, parent);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The connection's context is connections(), so Qt drops the connection when that object is
    // destroyed; Action is raised inside keepingAlive rather than directly.
    QObject::connect(b, &QToolButton::clicked, connections(), [this] { keepingAlive([&] { Action.raise(); }); });
    return b;
}

void BevelButton::mirror()
{
    if (!button())
        return;
    button()->setText(toDisplayText(m_caption));
    button()->setDown(m_value);
    button()->setFocusPolicy(m_acceptFocus ? Qt::StrongFocus : Qt::NoFocus);
    // The icon step runs last because its style choice depends on the caption that was just
    // mirrored.
    mirrorIcon();
}

void BevelButton::mirrorIcon()
{
    if (!button())
        return;
    // A null image, whether there is no icon or the conversion gave nothing, clears the icon and
    // sets a zero icon size.
    const QImage image = m_icon ? pictureToImage(*m_icon) : QImage();
    button()->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    button()->setIconSize(image.size());
    // No image gives text only. An image with an empty caption gives icon only. An image with a
    // caption puts the text under the icon.
    button()->setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly
                                 : m_caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                       : Qt::ToolButtonTextUnderIcon);
}

void BevelButton::setCaption(const String& value)
{
    // A caption change reruns the whole mirror, not just setText, because an empty or non-empty
    // caption changes the icon style.
    if (assignIfChanged(m_caption, value))
        mirror();
}

void BevelButton::setIcon(Ref<Picture> value)
{
    // Setting an equal Ref returns early without touching the widget.
    if (m_icon == value)
        return;
    m_icon = std::move(value);
    mirrorIcon();
}

void BevelButton::setValue(bool value)
{
    if (assignIfChanged(m_value, value) && button())
        button()->setDown(m_value);
}

void BevelButton::setAcceptFocus(bool value)
{
    if (assignIfChanged(m_acceptFocus, value) && button())
        button()->setFocusPolicy(m_acceptFocus ? Qt::StrongFocus : Qt::NoFocus);
}

bool BevelButton::mousePressed(QPoint at)
{
    // The value MouseDown's handlers return is passed back to the MouseSink caller as this press's
    // result.
    return keepingAlive([&] { return MouseDown.raise(at.x(), at.y()); });
}

void BevelButton::mouseReleased(QPoint at)
{
    keepingAlive([&] { MouseUp.raise(at.x(), at.y()); });
}

} // namespace fw
