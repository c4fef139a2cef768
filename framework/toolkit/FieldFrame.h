#pragma once

class QWidget;

namespace fw {

// How an edit field draws its frame: inside its box, inset by the width of the focus ring,
// and the ring in that margin around the frame while the field has the keyboard focus and
// its UseFocusRing is on. The records were laid out for frames drawn inside the box: a label
// may begin a few pixels above a field's lower edge.
//
// A field widget inherits this beside its Qt editor class (FramedEditor), so that the field's
// control reaches it through its widget.
class FieldFrame {
public:
    static constexpr int kRingWidth = 2;

    // Between the box and the editor's text, on every side: the ring's margin and the frame's
    // line. The same with or without a border, so that the text stays in its place.
    static int contentMargin();

    bool border() const { return m_border; }
    void setBorder(bool value) { m_border = value; }
    bool focusRing() const { return m_focusRing; }
    void setFocusRing(bool value) { m_focusRing = value; }

protected:
    ~FieldFrame() = default;
    // Paints the frame, and the ring when the field has the focus, into the margins of `field`.
    void paintFrame(QWidget& field) const;

private:
    bool m_border = true;
    bool m_focusRing = true;
};

} // namespace fw
