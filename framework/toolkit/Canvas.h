#pragma once

#include "Picture.h"
#include "RectControl.h"

namespace fw {

// A drawing area. Its Backdrop picture is drawn at its top-left corner at its own size, clipped
// to the canvas; with EraseBackground the canvas is cleared to the window's background first.
class Canvas : public RectControl {
public:
    explicit Canvas(const ClassInfo& cls);
    ~Canvas() override;

    Ref<Picture> Backdrop() const { return m_backdrop; }
    void setBackdrop(Ref<Picture> value);
    bool EraseBackground() const { return m_eraseBackground; }
    void setEraseBackground(bool value);
    bool AcceptFocus() const { return m_acceptFocus; }
    void setAcceptFocus(bool value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    void paint(QPainter& painter, const QRect& area) const;

    Ref<Picture> m_backdrop;
    bool m_eraseBackground = true;
    bool m_acceptFocus = false;
};

} // namespace fw
