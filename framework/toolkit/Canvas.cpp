/*
 * Draws the Backdrop picture on a widget that calls paint back with the area to redraw, and
 * mirrors the erase and focus settings onto that widget. Each setter stores its value and calls
 * mirror when it changed. mirror reapplies both settings and schedules a repaint, so a new
 * backdrop appears on the next paint.
 */
#include "Canvas.h"

#include "PaintWidget.h"
#include "Picture.h"
#include "PictureImage.h"

#include <QPainter>

namespace fw {

Canvas::Canvas(const ClassInfo& cls) : RectControl(cls) {}

Canvas::~Canvas() = default;

const PropertyTable& Canvas::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Backdrop", &Canvas::Backdrop, &Canvas::setBackdrop)
            .add("EraseBackground", &Canvas::EraseBackground, &Canvas::setEraseBackground)
            .add("AcceptFocus", &Canvas::AcceptFocus, &Canvas::setAcceptFocus);
        return t;
    }();
    return table;
}

QWidget* Canvas::createWidget(QWidget* parent)
{
    return new PaintWidget(parent, [this](QPainter& p, const QRect& area) { paint(p, area); });
}

void Canvas::mirror()
{
    if (!widget())
        return;
    // Auto-fill makes Qt clear the widget to its palette background before paint runs; with it
    // off, the backdrop is drawn over whatever was there.
    widget()->setAutoFillBackground(m_eraseBackground);
    widget()->setFocusPolicy(m_acceptFocus ? Qt::StrongFocus : Qt::NoFocus);
    // A repaint is requested even when only a flag changed, because that is how a new Backdrop
    // reaches the screen.
    widget()->update();
}

void Canvas::paint(QPainter& painter, const QRect& area) const
{
    // Converted at each paint: whoever drew into the picture since it was set is seen.
    const QImage image = m_backdrop ? pictureToImage(*m_backdrop) : QImage();
    if (!image.isNull()) {
        // Clipping to the requested area keeps a partial repaint from drawing outside it.
        painter.setClipRect(area);
        painter.drawImage(QPoint(0, 0), image);
    }
}

void Canvas::setBackdrop(Ref<Picture> value)
{
    if (m_backdrop == value)
        return;
    m_backdrop = std::move(value);
    mirror();
}

void Canvas::setEraseBackground(bool value)
{
    if (assignIfChanged(m_eraseBackground, value))
        mirror();
}

void Canvas::setAcceptFocus(bool value)
{
    if (assignIfChanged(m_acceptFocus, value))
        mirror();
}

} // namespace fw
