// Draws the program's pictures and synthesises its alarm sound.
//   draw_resources OUTPUT_DIR
// writes up168.png, down169.png, disk170.png, welcome171.png, icon128.png and alarm168.wav.
// Everything is drawn from code here; no outside art is used.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A premultiplied ARGB image cleared to fully transparent. The arrows, the disk glyph and the app
// icon all start from it, so every pixel they leave unpainted stays see-through.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The step arrows are drawn pixel by pixel: at 9 x 11 any smoothing only blurs them.
QImage stepArrow(bool up)
{
    QImage image = blank(9, 11);
    const QColor ink(48, 48, 52);
    // Four rows, each two pixels wider than the one before and centred on column 4. For up, row 0
    // is the single-pixel tip at y 3 and row 3 spans x 1 to 7 at y 6. For down, the rows run from
    // y 7 back to y 4, so the tip is at the bottom.
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 3 + row : 7 - row;
        for (int x = 4 - row; x <= 4 + row; ++x)
            image.setPixelColor(x, y, ink);
    }
    return image;
}

// A hard-disk body seen from the front: used for the status icon and, larger, the app icon.
void drawDisk(QPainter& p, const QRectF& body, qreal radius)
{
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(214, 218, 224));
    shade.setColorAt(1, QColor(120, 126, 136));
    // The outline scales with the body but is never thinner than 1: a 7-high body gets 7 / 14 =
    // 0.5, raised to 1, and the 56-high icon body gets 4.
    p.setPen(QPen(QColor(40, 44, 52), std::max<qreal>(1.0, body.height() / 14)));
    p.setBrush(shade);
    p.drawRoundedRect(body, radius, radius);
    // The slot line sits 62% of the way down and runs from 12% to 62% of the width.
    const qreal slotY = body.top() + body.height() * 0.62;
    p.setPen(QPen(QColor(60, 64, 72), std::max<qreal>(1.0, body.height() / 16)));
    p.drawLine(QPointF(body.left() + body.width() * 0.12, slotY),
               QPointF(body.left() + body.width() * 0.62, slotY));
    // The LED is at least 2 pixels: 7 × 0.22 = 1.54 is raised to 2 on the glyph, while the icon
    // body gets 12.32. It is centred on the slot line, with its right edge 14% of the width in
    // from the body's right edge.
    const qreal led = std::max<qreal>(2.0, body.height() * 0.22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 70));
    p.drawEllipse(QRectF(body.right() - body.width() * 0.14 - led, slotY - led / 2, led, led));
}

QImage diskGlyph()
{
    QImage image = blank(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets put the 1-pixel outline on pixel centres, so antialiasing does not
    // smear it over two rows.
    drawDisk(p, QRectF(0.5, 3.5, 13, 7), 2);
    return image;
}

// A 22-pixel bar with a 1-pixel grey line under it, and a blue block from x 196 to 280. The block
// holds a small disk and five white rounded blocks spaced 10 apart; the middle one is 3 wide
// instead of 7.
void drawPanel(QPainter& p, int width)
{
    QLinearGradient bar(0, 0, 0, 22);
    bar.setColorAt(0, QColor(250, 250, 250));
    bar.setColorAt(1, QColor(212, 212, 212));
    p.fillRect(QRect(0, 0, width, 22), bar);
    p.fillRect(QRect(0, 22, width, 1), QColor(150, 150, 150));
    p.fillRect(QRect(196, 0, 84, 22), QColor(56, 117, 215));
    drawDisk(p, QRectF(202.5, 7.5, 13, 7), 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(QRectF(221 + i * 10, 7, i == 2 ? 3 : 7, 8), 1.5, 1.5);
}

void drawMenu(QPainter& p)
{
    // Its left edge at 196 lines up with the blue block, and its top at 23 sits just under the
    // bar's line. Its four grey bars start at y 30, 10 apart, so the last ends at 64, inside the
    // bottom at 71.
    const QRectF menu(196, 23, 118, 48);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(QColor(246, 246, 246));
    p.drawRect(menu.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 96));
    const int widths[] = {70, 84, 56, 62};
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(208, 30 + i * 10, widths[i], 4), 2, 2);
}

void drawPointer(QPainter& p, QPointF tip)
{
    QPolygonF arrow;
    // The offsets are relative to the tip, so the point passed in is exactly where the arrow
    // points.
    for (QPointF d : {QPointF(0, 0), QPointF(0, 16), QPointF(4, 12), QPointF(7, 18), QPointF(9, 17),
                      QPointF(6, 11), QPointF(11, 11)})
        arrow << tip + d;
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
}

QImage welcomeBackdrop()
{
    // This is the only picture filled with an opaque colour instead of starting transparent. The
    // pointer tip at (250, 12) falls inside the blue block.
    QImage image(320, 73, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 238, 242));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawPanel(p, image.width());
    drawMenu(p);
    drawPointer(p, QPointF(250, 12));
    return image;
}

QImage appIcon()
{
    QImage image = blank(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawDisk(p, QRectF(8, 40, 112, 56), 12);
    const QRectF gauge(18, 18, 92, 14);
    p.setPen(QPen(QColor(40, 44, 52), 2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(gauge, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40));
    // The red fill covers 80% of the gauge from 3 pixels inside its left edge, and the green fill
    // takes the rest less 6. For the 92-wide gauge, red runs from 21 to 94.6 and green from 94.6
    // to 107, leaving a 3-pixel margin on each side.
    p.drawRoundedRect(QRectF(gauge.left() + 3, gauge.top() + 3, gauge.width() * 0.8, gauge.height() - 6), 4, 4);
    p.setBrush(QColor(40, 200, 70));
    p.drawRoundedRect(QRectF(gauge.left() + 3 + gauge.width() * 0.8, gauge.top() + 3,
                             gauge.width() * 0.2 - 6, gauge.height() - 6), 4, 4);
    return image;
}

// Little-endian, low byte first: 0x1234 written with 2 bytes gives 0x34, then 0x12.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Two alternating tones, four times, each with a short fade so that no click is heard.
std::vector<int16_t> alarmSamples(uint32_t rate)
{
    std::vector<int16_t> samples;
    const double tones[] = {1046.5, 784.0};
    // At 22050 Hz a beep is 3528 samples (0.16 s), a gap is 882 samples (0.04 s), and a fade is
    // 110 samples (22050 / 200, truncated from 110.25).
    const uint32_t beep = rate * 16 / 100, gap = rate * 4 / 100, fade = rate / 200;
    // There are eight beeps, with i % 2 alternating the two tones and starting with the first, for
    // 8 × (3528 + 882) = 35280 samples.
    for (int i = 0; i < 8; ++i) {
        for (uint32_t n = 0; n < beep; ++n) {
            // The envelope rises linearly over the first 110 samples and falls over the last 110,
            // so it is 0 at n = 0, 0.5 at n = 55, and 1/110 on the last sample.
            const double envelope = std::min({1.0, double(n) / fade, double(beep - n) / fade});
            const double s = std::sin(2 * std::numbers::pi * tones[i % 2] * n / rate);
            // The factor 0.6 keeps the peak near 19660, well inside the int16 range.
            samples.push_back(int16_t(std::lround(s * envelope * 0.6 * 32767)));
        }
        samples.insert(samples.end(), gap, 0);
    }
    return samples;
}

std::vector<uint8_t> alarmWave()
{
    const uint32_t rate = 22050;
    const std::vector<int16_t> samples = alarmSamples(rate);
    // Two bytes a sample: 35280 samples give 70560 bytes.
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This counts the bytes after the field: "WAVE" (4), the fmt header and body (8 + 16), and the
    // data header (8) add up to 36, followed by the samples.
    putLe(out, 36 + dataSize, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2);        // PCM
    putLe(out, 1, 2);        // mono
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4); // bytes a second
    putLe(out, 2, 2);        // bytes a frame
    putLe(out, 16, 2);       // bits a sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataSize, 4);
    // Casting to uint16_t keeps the two's-complement bits, so negative samples are written with
    // their correct bytes.
    for (int16_t s : samples)
        putLe(out, uint16_t(s), 2);
    return out;
}

bool save(const QImage& image, const std::string& dir, const char* name)
{
    if (image.save(QString::fromStdString(dir + "/" + name), "PNG"))
        return true;
    std::fprintf(stderr, "draw_resources: cannot write %s/%s\n", dir.c_str(), name);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_resources OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The && chain stops at the first picture that fails, so later pictures are not written. The
    // sound is still written either way.
    bool ok = save(stepArrow(true), dir, "up168.png") && save(stepArrow(false), dir, "down169.png")
        && save(diskGlyph(), dir, "disk170.png") && save(welcomeBackdrop(), dir, "welcome171.png")
        && save(appIcon(), dir, "icon128.png");
    const std::vector<uint8_t> wave = alarmWave();
    std::ofstream out(dir + "/alarm168.wav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
    // The stream is closed before it is checked, so a failure while flushing also shows up in its
    // state.
    out.close();
    if (!out) {
        std::fprintf(stderr, "draw_resources: cannot write %s/alarm168.wav\n", dir.c_str());
        ok = false;
    }
    // Exit code 0 means every file was written, 1 means at least one failed, and 2 means the
    // arguments were wrong.
    return ok ? 0 : 1;
}
