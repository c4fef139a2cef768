/*
 * Tests IconKWB objects through fixture helpers. One helper makes an icon for a folder item
 * through the constructor entry. Others read its Valid property, and take its family and thumbnail
 * as owned handles. A thumbnail is viewed as an fw::Picture. A bundle whose Resources hold a PNG
 * named after it shows that art as a 128×128, 32-bit picture. A plain folder shows the theme's
 * icon, and a null item gives an invalid icon with no family.
 */
#include "Picture.h"
#include "VendorPlugins.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using E = VendorPlugins::Entry;
namespace fs = std::filesystem;

class Icons : public testing::Test {
protected:
    static void SetUpTestSuite() { VendorPlugins::load(); }
    static const fw::BindingTable& b() { return VendorPlugins::bindings(); }

    // A new IconKWB for the item, as the program makes one.
    static fw::OwnedHandle icon(FrameworkObject item)
    {
        // The object is made first, then the constructor entry fills it for the item.
        fw::OwnedHandle object = VendorPlugins::newObject("IconKWB");
        b().call<void(FrameworkObject, FrameworkObject)>(E::IconConstructor, object.get(), item);
        return object;
    }
    static bool valid(const fw::OwnedHandle& icon) { return VendorPlugins::property<bool>(icon.get(), "Valid"); }
    static fw::OwnedHandle family(const fw::OwnedHandle& icon)
    {
        return fw::OwnedHandle::adopt(b().call<FrameworkObject(FrameworkObject)>(E::IconFamily, icon.get()));
    }
    static fw::OwnedHandle thumbnail(const fw::OwnedHandle& family)
    {
        return fw::OwnedHandle::adopt(b().call<FrameworkObject(FrameworkObject)>(E::Thumbnail, family.get()));
    }
    static fw::Picture* picture(const fw::OwnedHandle& handle)
    {
        // dynamic_cast gives null when the handle's object is not a Picture, which the tests check
        // before use.
        return dynamic_cast<fw::Picture*>(fw::Object::fromHandle(handle.get()));
    }
};

TEST_F(Icons, ABundleShowsItsOwnIcon)
{
    const fs::path bundle = VendorPlugins::scratch("icons") / "Brenvik.app";
    fs::create_directories(bundle / "Contents/Resources");
    // 64×32, a 2:1 picture of one colour.
    QImage art(64, 32, QImage::Format_ARGB32);
    art.fill(QColor(220, 10, 30));
    ASSERT_TRUE(art.save(QString::fromStdString((bundle / "Contents/Resources/Brenvik.png").string())));

    fw::OwnedHandle i = icon(VendorPlugins::folderItem(bundle).get());
    ASSERT_TRUE(valid(i));
    fw::OwnedHandle f = family(i);
    ASSERT_EQ(VendorPlugins::className(f.get()), "IconFamilyKWB");
    fw::OwnedHandle first = thumbnail(f);
    fw::OwnedHandle second = thumbnail(f);
    ASSERT_NE(picture(first), nullptr);
    // Distinct handles show each call makes a new picture.
    EXPECT_NE(first.get(), second.get()) << "each call gives the caller a picture of its own";

    fw::Picture* p = picture(first);
    EXPECT_EQ(p->Width(), 128);
    EXPECT_EQ(p->Height(), 128);
    EXPECT_EQ(p->Depth(), 32);
    const QImage image = p->toImage();
    // Fitting 64×32 into 128×128 gives 128×64 placed on rows 32 to 95, so the centre keeps the
    // opaque colour and row 0 is transparent.
    EXPECT_EQ(image.pixel(64, 64), qRgba(220, 10, 30, 255));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "a wide picture is fitted, centred on transparency";
}

TEST_F(Icons, AFolderShowsTheThemesIconAndNothingShowsNone)
{
    fw::OwnedHandle none = icon(nullptr);
    EXPECT_FALSE(valid(none));
    EXPECT_FALSE(family(none));

    fw::OwnedHandle folder = icon(VendorPlugins::folderItem(VendorPlugins::scratch("plain-folder")).get());
    // Skipped only when the icon is invalid and no Adwaita theme exists; with the theme present an
    // invalid icon fails the assert.
    if (!valid(folder) && !std::filesystem::exists("/usr/share/icons/Adwaita/index.theme"))
        GTEST_SKIP() << "no icon theme here";
    ASSERT_TRUE(valid(folder));
    fw::OwnedHandle p = thumbnail(family(folder));
    ASSERT_NE(picture(p), nullptr);
    EXPECT_EQ(picture(p)->Width(), 128);
}

} // namespace
