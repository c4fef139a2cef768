// DrawWindow into a framework window: the window's port (GetWindowHandle, GetWindowPort) holds
// the image, and the window shows it below its controls. (This test includes the toolkit, whose
// PropertyValue is not the runtime's: it reads no properties.)
#include "PictureTestKit.h"

#include "ByteReader.h"
#include "GuiSession.h"
#include "Toolkit.h"
#include "Window.h"
#include "WindowPortService.h"

#include <Carbon/MacWindows.h>
#include <QuickTime/QuickTime.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The window's content is made 40 x 30 so it matches the test image exactly.
class PortWindow : public fw::Window {
protected:
    void Layout() override { applyRecord({.title = "Port", .width = 40, .height = 30}); }
};

TEST(WindowPort, DrawWindowShowsTheImageInTheWindow)
{
    fw::GuiSession::ensure();
    // The toolkit classes must be installed before the host loads the plug-ins that bind
    // DrawWindow.
    fw::installToolkitClasses();
    PictureHost& host = PictureHost::instance();
    const qtime::PixelImage image = qttest::gradientImage(40, 30, false);
    fw::Ref<PortWindow> window = fw::createWindow<PortWindow>();

    fw::OwnedHandle importer = PictureHost::newObject("QTGraphicsImporterKWB");
    // PNG bytes with type "PNGf", so OpenData picks the importer by type.
    TestString data(picturekit::fileBytes(0x504E4766, image), kRuntimeEncodingRawBytes), type("PNGf");
    host.call<void(FrameworkObject, RuntimeString*, RuntimeString*)>(
        "QTGraphicsImporterKWB.OpenData(data as string, datatype as string)", importer.get(), data.get(), type.get());
    host.call<void(FrameworkObject, FrameworkObject)>("QTGraphicsImporterKWB.DrawWindow(win as window)", importer.get(),
                                                      window->handle());

    // windowHandle returns the WindowRef that DrawWindow made for this window's port.
    auto* ref = static_cast<WindowRef>(fw::WindowPortService::windowHandle(window->handle()));
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(fw::WindowPortService::windowHandle(window->handle()), ref) << "one port per window";
    // The port itself holds the drawn pixels, compared exactly.
    EXPECT_EQ(qttest::compare(qttest::pixelsOf(GetWindowPort(ref)).view(), image.view()).maxChannel, 0);

    // Lets the event loop run so the window repaints before it is grabbed.
    QTest::qWait(250);
    const QImage shown = window->contentWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Pixel (x 10, y 20) is 4 bytes per pixel into row 20; the check passes only if those four
    // bytes read big-endian equal the ARGB32 value Qt shows.
    EXPECT_EQ(shown.pixel(10, 20), qtime::getU32BE(image.row(20) + 10 * 4));

    // Closing the window drops its port, and an importer handle is not a window, so both lookups
    // give null.
    window->Close();
    EXPECT_EQ(fw::WindowPortService::windowHandle(window->handle()), nullptr);
    EXPECT_EQ(fw::WindowPortService::windowHandle(importer.get()), nullptr) << "no window";
}

} // namespace
