/*
 * Mirrors an offscreen Carbon window port into a Qt child widget. create makes the WindowRef, and
 * the constructor sizes the view to the port and stores a baseline pixel checksum. While the view
 * is shown, a timer rechecks the checksum every 100 ms. A changed checksum schedules a repaint
 * that copies the port's pixels into a QImage.
 */
#include "WindowPortView.h"

#include "GWorldPixels.h"

#include <QImage>
#include <QPainter>

namespace fw
{

namespace
{

constexpr int kCheckMilliseconds = 100;

} // namespace

WindowPortView* WindowPortView::create(QWidget* content, int width, int height)
{
    // Carbon Rects hold shorts, so each side must lie in 1..32767. Sizes out of range return null
    // instead of being truncated.
    if (!content || width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return nullptr;
    // Rect fields run top, left, bottom, right, which is why height comes before width here.
    const Rect bounds = {0, 0, short(height), short(width)};
    WindowRef window = nullptr;
    if (CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window) != noErr)
        return nullptr;
    return new WindowPortView(content, window);
}

WindowPortView::WindowPortView(QWidget* content, WindowRef window) : QWidget(content), m_window(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    const GWorldPixels pixels(GetWindowPort(window));
    setGeometry(0, 0, pixels.width(), pixels.height());
    // lower keeps the view beneath the controls that share the content parent.
    lower();
    // This baseline is what the first check in showEvent compares against.
    m_checksum = pixelChecksum();
    show();
}

WindowPortView::~WindowPortView()
{
    DisposeWindow(m_window);
}

// FNV-1a over the pixels: cheap next to a repaint, and a change shows.
uint64_t WindowPortView::pixelChecksum() const
{
    const GWorldPixels pixels(GetWindowPort(m_window));
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            hash = (hash ^ pixels.pixel(x, y)) * 1099511628211ull;
    }
    return hash;
}

void WindowPortView::timerEvent(QTimerEvent*)
{
    checkPixels();
}

void WindowPortView::checkPixels()
{
    const uint64_t checksum = pixelChecksum();
    if (checksum == m_checksum)
        return;
    m_checksum = checksum;
    update();
}

void WindowPortView::showEvent(QShowEvent*)
{
    checkPixels();
    // A timer id of 0 means no timer is running; the guard keeps repeated show events from
    // stacking timers.
    if (m_checkTimer == 0)
        m_checkTimer = startTimer(kCheckMilliseconds);
}

void WindowPortView::hideEvent(QHideEvent*)
{
    if (m_checkTimer != 0)
        killTimer(m_checkTimer);
    m_checkTimer = 0;
}

void WindowPortView::paintEvent(QPaintEvent*)
{
    const GWorldPixels pixels(GetWindowPort(m_window));
    if (!pixels.isValid())
        return;
    QImage image(pixels.width(), pixels.height(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            row[x] = pixels.pixel(x, y);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace fw
