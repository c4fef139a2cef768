/*
 * Keeps a control's box, enabled, visible, font and tab properties and mirrors them to a Qt widget
 * that exists only while the control is in a window. attachToWindow builds the widget under the
 * window's content widget. buildWidget then applies geometry, font, enabled, the kind's own mirror
 * and visibility, in that order. releaseWidget cuts the widget's link back to the control, drops
 * the signal connections and removes the widget. Each setter stores its value and touches the
 * widget only when the value changed and a widget is present.
 */
#include "RectControl.h"

#include "MouseWidget.h"
#include "QtText.h"
#include "Window.h"

#include <QApplication>
#include <QFontDatabase>

namespace fw {

namespace {

// The system font's default size and the small system font's, in pixels: the records were laid out
// for a narrower system font than the usual Linux ones, so the default is a pixel smaller.
constexpr int kSystemFontPixels = 12;
constexpr int kSmallSystemFontPixels = 10;

// The records' fixed text boxes fit a Helvetica-wide face; the common Linux faces (DejaVu Sans,
// Cantarell) are wider and cut the longer texts. A metric twin of Helvetica is used when the
// system has one, otherwise the desktop's own font.
QFont systemFont()
{
    // Looked up once per process, and the first candidate present wins. An empty result keeps the
    // application font's family.
    static const QString family = [] {
        for (const char* candidate : {"Liberation Sans", "Nimbus Sans", "Arimo"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QString();
    }();
    QFont f = QApplication::font();
    if (!family.isEmpty())
        f.setFamily(family);
    return f;
}

} // namespace

RectControl::RectControl(const ClassInfo& cls) : Control(cls) {}

RectControl::~RectControl()
{
    // Cuts the widget's link back to this control before the widget is scheduled for deletion.
    releaseWidget();
}

const PropertyTable& RectControl::rectControlProperties()
{
    // Built once and shared by every rect control; PushButton and Rectangle build their own tables
    // on top of it.
    static const PropertyTable table = [] {
        PropertyTable t(&controlProperties());
        t.add("Left", &RectControl::Left, &RectControl::setLeft)
            .add("Top", &RectControl::Top, &RectControl::setTop)
            .add("Width", &RectControl::Width, &RectControl::setWidth)
            .add("Height", &RectControl::Height, &RectControl::setHeight)
            .add("Enabled", &RectControl::Enabled, &RectControl::setEnabled)
            .add("Visible", &RectControl::Visible, &RectControl::setVisible)
            .add("TextFont", &RectControl::TextFont, &RectControl::setTextFont)
            .add("TextSize", &RectControl::TextSize, &RectControl::setTextSize)
            .add("Bold", &RectControl::Bold, &RectControl::setBold)
            .add("Italic", &RectControl::Italic, &RectControl::setItalic)
            .add("TabPanelIndex", &RectControl::TabPanelIndex, &RectControl::setTabPanelIndex);
        return t;
    }();
    return table;
}

const PropertyTable& RectControl::properties() const
{
    return rectControlProperties();
}

void RectControl::setLeft(int32_t value)
{
    if (assignIfChanged(m_left, value))
        mirrorGeometry();
}

void RectControl::setTop(int32_t value)
{
    if (assignIfChanged(m_top, value))
        mirrorGeometry();
}

void RectControl::setWidth(int32_t value)
{
    if (assignIfChanged(m_width, value))
        mirrorGeometry();
}

void RectControl::setHeight(int32_t value)
{
    if (assignIfChanged(m_height, value))
        mirrorGeometry();
}

void RectControl::setEnabled(bool value)
{
    if (assignIfChanged(m_enabled, value) && m_widget)
        m_widget->setEnabled(value);
}

void RectControl::setVisible(bool value)
{
    if (assignIfChanged(m_visible, value))
        updateVisibility();
}

void RectControl::setTextFont(const String& value)
{
    if (assignIfChanged(m_textFont, value))
        mirrorFont();
}

void RectControl::setTextSize(int32_t value)
{
    if (assignIfChanged(m_textSize, value))
        mirrorFont();
}

void RectControl::setBold(bool value)
{
    if (assignIfChanged(m_bold, value))
        mirrorFont();
}

void RectControl::setItalic(bool value)
{
    if (assignIfChanged(m_italic, value))
        mirrorFont();
}

void RectControl::setTabPanelIndex(int32_t value)
{
    if (assignIfChanged(m_tabPanelIndex, value))
        updateVisibility();
}

void RectControl::SetFocus()
{
    if (m_widget && m_enabled)
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool RectControl::isShown() const
{
    // Needs a widget, a window, Visible set, and the window showing this control's tab; the window
    // alone decides how the tab index is treated.
    return m_widget && window() && m_visible && window()->showsTab(m_tabPanelIndex);
}

void RectControl::updateVisibility()
{
    if (m_widget)
        m_widget->setVisible(isShown());
}

QFont RectControl::font() const
{
    QFont f = systemFont();
    // "System" and "SmallSystem" are not family names: both keep the system font's family, and
    // only other non-empty names replace it. The comparison uses String's ==, not identical.
    const bool small = m_textFont == "SmallSystem";
    if (!m_textFont.isEmpty() && !(m_textFont == "System") && !small)
        f.setFamily(toQString(m_textFont));
    // TextSize 0 with "SmallSystem" gives 10 px, and 0 with any other font gives 12 px. A positive
    // TextSize such as 14 is used as it stands.
    f.setPixelSize(m_textSize > 0 ? m_textSize : small ? kSmallSystemFontPixels : kSystemFontPixels);
    f.setBold(m_bold);
    f.setItalic(m_italic);
    return f;
}

void RectControl::mirrorGeometry()
{
    if (!m_widget)
        return;
    // A negative width or height goes to the widget as 0, while the stored property keeps the
    // negative value.
    m_widget->setGeometry(m_left, m_top, std::max(0, m_width), std::max(0, m_height));
    boxChanged();
}

void RectControl::mirrorFont()
{
    if (!m_widget)
        return;
    m_widget->setFont(font());
    boxChanged();
}

void RectControl::buildWidget(QWidget* parent)
{
    // Made before createWidget, because kinds connect their signals to connections() inside it.
    m_connections = std::make_unique<QObject>();
    m_widget = createWidget(parent);
    mirrorGeometry();
    mirrorFont();
    m_widget->setEnabled(m_enabled);
    // The kind's own properties are applied after the geometry and font. Visibility is applied
    // last, so the widget is shown only once it is set up.
    mirror();
    updateVisibility();
}

void RectControl::releaseWidget()
{
    // The cast gives null when the widget is not a ControlLink, or when the QPointer already lost
    // it.
    if (auto* holder = dynamic_cast<ControlLink*>(m_widget.data()))
        holder->dropControl();
    // Deleting this object ends every connection it owns, so no later signal reaches the control.
    m_connections.reset();
    if (m_widget) {
        m_widget->hide();
        // Deletion waits for the event loop, so a release that starts inside one of the widget's
        // own signals does not delete it under its caller.
        m_widget->deleteLater();
    }
    // Cleared now, because deleteLater has not yet deleted the widget.
    m_widget = nullptr;
}

void RectControl::recreateWidget()
{
    if (!m_widget)
        return;
    // Saved before releaseWidget clears m_widget.
    QWidget* parent = m_widget->parentWidget();
    releaseWidget();
    buildWidget(parent);
}

void RectControl::attachToWindow(Window& window)
{
    buildWidget(window.contentWidget());
}

void RectControl::detachFromWindow()
{
    // Unlike releaseWidget, this leaves m_widget in place and neither hides nor deletes it. It
    // only cuts the link and the connections, so events stop reaching the control.
    Control::detachFromWindow();
    if (auto* holder = dynamic_cast<ControlLink*>(m_widget.data()))
        holder->dropControl();
    m_connections.reset();
}

} // namespace fw
