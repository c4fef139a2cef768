/*
 * Implements the services handed to the vendor's plug-in libraries, each running its body through
 * guardService with its own name and the null or 0 result it falls back to. Folder items map to
 * and from POSIX paths. Volume facts join VolumeList's entry for the holding volume with
 * VolumeStatistics' answer for its mount point. The pixel services decode an image file or look up
 * a themed icon, then fit it into a square ARGB buffer through copyFitted.
 */
#include "VendorServices.h"

#include "FolderItem.h"
#include "Runtime.h"
#include "ServiceGuard.h"
#include "ServiceRegistry.h"
#include "VolumeList.h"
#include "VolumeStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace fw
{

namespace
{

FolderItem* folderItemOf(FrameworkObject handle)
{
    // A null result from fromHandle, or an object that is not a FolderItem, gives null.
    return dynamic_cast<FolderItem*>(Object::fromHandle(handle));
}

bool validPixelRequest(const char* path, int32_t side, const uint32_t* out)
{
    // Rejects a null or empty path, a null buffer and a side outside 1 to kVendorMaxIconSide; the
    // caller's buffer must hold side * side words.
    return path && *path && out && side >= 1 && side <= kVendorMaxIconSide;
}

// The image scaled to fit side x side, centred on transparency, copied out as 0xAARRGGBB.
bool copyFitted(const QImage& image, int32_t side, uint32_t* argbOut)
{
    if (image.isNull())
        return false;
    // Scaling keeps the aspect ratio and the painter centres the result: a 200x100 image at side
    // 32 becomes 32x16 drawn at (0, 8), and the rest stays transparent.
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&canvas);
        painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    }
    // Converting from the premultiplied canvas gives straight ARGB words; each scan line is copied
    // as one row of side words.
    const QImage plain = canvas.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        std::memcpy(argbOut + static_cast<size_t>(y) * side, plain.constScanLine(y),
                    static_cast<size_t>(side) * sizeof(uint32_t));
    return true;
}

// Without a desktop (the offscreen platform) Qt knows no icon theme and no place to look for
// one: look where the XDG rules say and take the system's usual theme.
void ensureIconTheme()
{
    // Runs once per process, so later changes to the XDG variables are not seen.
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
        // With neither variable set, the bases are ~/.local/share, /usr/local/share and
        // /usr/share; each base's icons folder is appended unless it is already searched.
        QStringList bases{dataHome.isEmpty() ? QDir::homePath() + "/.local/share" : QString::fromLocal8Bit(dataHome)};
        bases += QString::fromLocal8Bit(dataDirs.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : dataDirs)
                     .split(':', Qt::SkipEmptyParts);
        for (const QString& base : bases) {
            if (!paths.contains(base + "/icons"))
                paths += base + "/icons";
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName("hicolor");
        // A theme that is already named is kept. Otherwise Adwaita is taken when any search path
        // holds its index.theme, then hicolor; if neither is found, no theme is set.
        if (QIcon::themeName().isEmpty()) {
            for (const char* theme : {"Adwaita", "hicolor"}) {
                const bool present = std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
                    return QFile::exists(path + "/" + theme + "/index.theme");
                });
                if (present) {
                    QIcon::setThemeName(theme);
                    break;
                }
            }
        }
        return true;
    }();
    (void)done;
}

} // namespace

RuntimeString* VendorServices::folderItemPosixPath(FrameworkObject folderItem) noexcept
{
    return guardService<RuntimeString*>("FolderItemPosixPath", nullptr, [&]() -> RuntimeString* {
        FolderItem* item = folderItemOf(folderItem);
        return item ? String(item->posixPath()).toRuntime() : nullptr;
    });
}

FrameworkObject VendorServices::folderItemFromPosixPath(const char* posixPath) noexcept
{
    return guardService<FrameworkObject>("FolderItemFromPosixPath", nullptr, [&]() -> FrameworkObject {
        // Only absolute paths are looked up; a null or relative path gives null.
        if (!posixPath || posixPath[0] != '/')
            return nullptr;
        Ref<FolderItem> item = FolderItem::fromPosixPath(posixPath);
        return item ? item.leak()->handle() : nullptr;
    });
}

std::optional<VolumeFacts> VendorServices::factsForPath(const std::string& posixPath)
{
    // The volume's own mount point is asked, whatever item of it was given, so that one file
    // system is one question however many of its items are asked about.
    const auto [index, volume] = VolumeList::shared().volumeHolding(posixPath);
    // Volumes whose statfs answers from kernel memory are asked on this thread; the others go to
    // the Worker road.
    const VolumeStatistics::Road road = volume.answersFromMemory
                                            ? VolumeStatistics::Road::CallingThread
                                            : VolumeStatistics::Road::Worker;
    const std::optional<VolumeStats> stats =
        VolumeStatistics::shared().query(volume.mountPoint, road);
    if (!stats)
        return std::nullopt;
    VolumeFacts facts{};
    facts.freeBytes = stats->freeBytes;
    facts.totalBytes = stats->totalBytes;
    facts.blockSize = stats->blockSize;
    facts.totalBlocks = stats->totalBlocks;
    facts.freeBlocks = stats->freeBlocks;
    facts.files = stats->files;
    facts.freeFiles = stats->freeFiles;
    facts.fileSystemId = stats->fileSystemId;
    facts.fileSystemType = stats->fileSystemType;
    facts.readOnly = stats->readOnly;
    facts.deviceMajor = volume.major;
    facts.deviceMinor = volume.minor;
    // Index 0 of the volume list is reported as the startup volume.
    facts.startupVolume = index == 0;
    facts.blockDevice = volume.blockDevice;
    // deviceReadOnly is reported only when a block device backs the volume.
    facts.deviceReadOnly = volume.blockDevice && volume.deviceReadOnly;
    return facts;
}

uint8_t VendorServices::volumeFacts(FrameworkObject folderItem, VolumeFacts* out) noexcept
{
    return guardService<uint8_t>("VolumeFactsForFolderItem", 0, [&]() -> uint8_t {
        if (!out)
            return 0;
        *out = VolumeFacts{};
        // The cleared facts stay in out on every failure below, whether from a bad handle or from
        // a volume that has not answered.
        FolderItem* item = folderItemOf(folderItem);
        const std::optional<VolumeFacts> facts = item ? factsForPath(item->posixPath()) : std::nullopt;
        if (!facts)
            return 0;
        *out = *facts;
        return 1;
    });
}

RuntimeString* VendorServices::systemFontName() noexcept
{
    return guardService<RuntimeString*>("SystemFontName", nullptr, [] {
        // Without a GUI application there is no platform theme to ask.
        const QString family = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                   ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                                   : QString();
        // An empty family, or the lack of a GUI application, gives "Sans Serif".
        return String(family.isEmpty() ? std::string("Sans Serif") : family.toStdString()).toRuntime();
    });
}

void VendorServices::delayKeepingEvents(double seconds) noexcept
{
    guardService<int>("DelayKeepingEvents", 0, [&] {
        // Written as !(seconds > 0) so that NaN is refused along with zero and negative values.
        if (!(seconds > 0))
            return 0;
        // The delay is clamped to kMaxDelaySeconds and rounded up to whole milliseconds: 0.0015 s
        // waits 2 ms.
        const auto ms = static_cast<qint64>(std::ceil(std::min(seconds, kMaxDelaySeconds) * 1000.0));
        QCoreApplication* app = QCoreApplication::instance();
        // Off the application's thread, or with no application, this only sleeps and no events
        // run.
        if (!app || QThread::currentThread() != app->thread()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return 0;
        }
        // processEvents rather than a nested QEventLoop: a nested loop returns at once once the
        // application has been asked to quit, and the program waits here while it closes.
        QElapsedTimer clock;
        clock.start();
        // WaitForMoreEvents blocks until something arrives; this single-shot timer supplies that
        // event at the deadline, so an idle queue still wakes in time.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(static_cast<int>(ms));
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (!wake.isActive() && clock.elapsed() < ms)
                wake.start(static_cast<int>(ms - clock.elapsed()));
        }
        return 0;
    });
}

uint8_t VendorServices::imageFilePixels(const char* posixPath, int32_t side, uint32_t* argbOut) noexcept
{
    return guardService<uint8_t>("ImageFilePixels", 0, [&]() -> uint8_t {
        if (!validPixelRequest(posixPath, side, argbOut))
            return 0;
        QFile file(QString::fromUtf8(posixPath));
        // The size is checked before reading, and the read is capped at one byte over the limit,
        // so a file that grows after the check is still refused.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImageFileBytes)
            return 0;
        const QByteArray bytes = file.read(kMaxImageFileBytes + 1);
        if (bytes.size() > kMaxImageFileBytes)
            return 0;
        // copyFitted's bool becomes 1 or 0; a file that cannot be decoded gives a null image and
        // so 0.
        return copyFitted(QImage::fromData(bytes), side, argbOut);
    });
}

uint8_t VendorServices::themeIconPixels(const char* posixPath, int32_t side, uint32_t* argbOut) noexcept
{
    return guardService<uint8_t>("ThemeIconPixels", 0, [&]() -> uint8_t {
        // Themed icons need a GUI application, and this service also requires its main thread;
        // otherwise it returns 0.
        if (!validPixelRequest(posixPath, side, argbOut) ||
            !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
            QThread::currentThread() != QCoreApplication::instance()->thread())
            return 0;
        ensureIconTheme();
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromUtf8(posixPath));
        // The MIME type's specific icon name is tried first, then its generic one.
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
        if (icon.isNull())
            return 0;
        // pixmap may return an image smaller than side, and copyFitted centres it.
        return copyFitted(icon.pixmap(side, side).toImage(), side, argbOut);
    });
}

void VendorServices::install()
{
    static const bool installed = [] {
        registerService(kServiceFolderItemPosixPath, &VendorServices::folderItemPosixPath);
        registerService(kServiceFolderItemFromPosixPath, &VendorServices::folderItemFromPosixPath);
        registerService(kServiceVolumeFactsForFolderItem, &VendorServices::volumeFacts);
        registerService(kServiceSystemFontName, &VendorServices::systemFontName);
        registerService(kServiceDelayKeepingEvents, &VendorServices::delayKeepingEvents);
        registerService(kServiceImageFilePixels, &VendorServices::imageFilePixels);
        registerService(kServiceThemeIconPixels, &VendorServices::themeIconPixels);
        return true;
    }();
    (void)installed;
}

} // namespace fw
