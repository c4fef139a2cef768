/*
 * Keeps the list of mounted volumes and reads the mount table again only when a poll on its open
 * descriptor reports a change, at most once per VolumeStatistics round on the calling thread. Each
 * reload parses the table and maps device files to labels through the label folder's links. It
 * passes both, with fstab and the home folder, to VolumeFilter to choose the volumes. It then adds
 * sysfs block-device flags and rebuilds the mount-point index. Public methods take the mutex, call
 * refreshIfChanged, then answer from m_volumes and m_byMountPoint; private helpers expect the
 * mutex already held.
 */
#include "VolumeList.h"

#include "MountTable.h"
#include "TextFile.h"
#include "VolumeStatistics.h"

#include <QString>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw
{

namespace
{

// readLabels stops once the map holds this many labels, so later directory entries are ignored.
constexpr size_t kMaxLabels = 4096;

// $HOME counts only when it is an absolute path; otherwise the password entry of the real user id
// is used, and an empty string when neither gives one.
std::string homeFolderOfUser()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    // A path that cannot be resolved, such as a dangling link, gives an empty string, which
    // callers take as no device.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// udev writes unsafe bytes of a label as \xNN.
std::string decodeLabel(const std::string& encoded)
{
    std::string out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        // A full escape needs two hex digits after "\x", so index i + 3 must exist. For example
        // "A\x41" yields "AA" because base 16 gives 65. The four escape bytes are consumed by i +=
        // 3 plus the loop's ++i. A backslash without a complete escape is copied unchanged.
        if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(encoded[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(encoded[i + 3]))) {
            out.push_back(static_cast<char>(std::stoi(encoded.substr(i + 2, 2), nullptr, 16)));
            i += 3;
            continue;
        }
        out.push_back(encoded[i]);
    }
    return out;
}

// Device file -> label, from the symbolic links of the label folder.
std::map<std::string, std::string> readLabels(const std::string& folder)
{
    std::map<std::string, std::string> labels;
    // closedir runs on every return, including when an allocation in the loop throws.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return labels;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (labels.size() == kMaxLabels)
            break;
        // Each link resolves to its device file. For two labels on one device, emplace keeps the
        // first one readdir returns.
        std::string device = realPath(folder + "/" + name);
        if (!device.empty())
            labels.emplace(device, decodeLabel(name));
    }
    return labels;
}

// What sysfs tells of the block device major:minor, when the system lists one.
void readDeviceFlags(const std::string& folder, VolumeEntry& volume)
{
    // sysfs has no folder for major 0, so both flags are left as they are.
    if (volume.major == 0) // anonymous devices: tmpfs, network and FUSE file systems...
        return;
    // For example, major 8 and minor 1 give folder + "/8:1".
    const std::string device =
        folder + "/" + std::to_string(volume.major) + ":" + std::to_string(volume.minor);
    struct stat info {
    };
    if (::stat(device.c_str(), &info) != 0)
        return;
    volume.blockDevice = true;
    // The device is read-only only when the file can be read and its text starts with '1'; a
    // missing or unreadable file counts as writable.
    const std::optional<std::string> flag = readTextFile(device + "/ro", 16);
    volume.deviceReadOnly = flag && flag->starts_with('1');
}

} // namespace

VolumeList::VolumeList(Sources sources) : m_sources(std::move(sources))
{
    if (m_sources.homeFolder.empty())
        m_sources.homeFolder = homeFolderOfUser();
}

VolumeList::~VolumeList()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

VolumeList& VolumeList::shared()
{
    // Built on the first call with the default Sources and shared by every caller after that.
    static VolumeList list{Sources{}};
    return list;
}

bool VolumeList::tableChanged()
{
    // With no descriptor the table always counts as changed, so reload tries to open it again.
    if (m_fd < 0)
        return true;
    pollfd pfd{m_fd, POLLPRI, 0};
    int n = ::poll(&pfd, 1, 0);
    // A timeout of 0 means the poll never blocks. No ready descriptor means unchanged. A poll
    // failure or an error or priority event counts as a change.
    return n != 0 && (n < 0 || (pfd.revents & (POLLPRI | POLLERR | POLLNVAL)) != 0);
}

void VolumeList::reload()
{
    // The descriptor is opened once and kept, because the change event that tableChanged polls for
    // is reported on this open descriptor.
    if (m_fd < 0)
        m_fd = ::open(m_sources.mountTable.c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<std::string> text =
        m_fd >= 0 ? readFileDescriptor(m_fd, MountTable::kMaxTextBytes) : std::nullopt;
    // If the table could not be opened or read, an empty text is parsed.
    MountTable table = MountTable::parse(text ? *text : std::string());
    std::map<std::string, std::string> labels = readLabels(m_sources.labelFolder);
    VolumeFilter filter(m_sources.homeFolder, Fstab::read(m_sources.fstab),
                        [&labels](const std::string& source) {
                            if (!source.starts_with("/dev/"))
                                return std::string();
                            auto it = labels.find(realPath(source));
                            return it == labels.end() ? std::string() : it->second;
                        });
    m_volumes = filter.select(table.entries());
    for (VolumeEntry& volume : m_volumes)
        readDeviceFlags(m_sources.blockDeviceFolder, volume);
    // In the order indexHolding prefers: the first of the others, volume 0 only when none is.
    m_byMountPoint.clear();
    // emplace never overwrites. If volumes 0 and 3 both mount "/", the map keeps 3.
    for (size_t i = 1; i < m_volumes.size(); ++i)
        m_byMountPoint.emplace(m_volumes[i].mountPoint, static_cast<int32_t>(i));
    if (!m_volumes.empty())
        m_byMountPoint.emplace(m_volumes[0].mountPoint, 0);
    // Set only after the list and index are complete.
    m_loaded = true;
}

// Within one round of volume questions (a tick) the kernel is asked once whether the table
// changed: a change during the round is taken up by the next one, as one just after it would be.
void VolumeList::refreshIfChanged()
{
    // 0 means no round is open on this thread, so every question polls the kernel.
    const uint64_t round = VolumeStatistics::Round::current();
    if (m_loaded && round != 0 && round == m_checkedInRound)
        return;
    if (!m_loaded || tableChanged())
        reload();
    m_checkedInRound = round;
}

// The descriptor stays open; only the next refreshIfChanged is forced to reload.
void VolumeList::invalidate()
{
    std::lock_guard lock(m_mutex);
    m_loaded = false;
}

int32_t VolumeList::count()
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    return static_cast<int32_t>(m_volumes.size());
}

const VolumeEntry* VolumeList::entryAt(int32_t index)
{
    // Takes no lock itself; volume and mountPoint hold m_mutex around it.
    refreshIfChanged();
    if (index < 0 || static_cast<size_t>(index) >= m_volumes.size())
        return nullptr;
    return &m_volumes[static_cast<size_t>(index)];
}

std::optional<VolumeEntry> VolumeList::volume(int32_t index)
{
    std::lock_guard lock(m_mutex);
    const VolumeEntry* entry = entryAt(index);
    return entry ? std::optional<VolumeEntry>(*entry) : std::nullopt;
}

std::optional<std::string> VolumeList::mountPoint(int32_t index)
{
    std::lock_guard lock(m_mutex);
    const VolumeEntry* entry = entryAt(index);
    return entry ? std::optional<std::string>(entry->mountPoint) : std::nullopt;
}

std::vector<VolumeEntry> VolumeList::volumes()
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    return m_volumes;
}

int32_t VolumeList::indexOfVolumeHolding(const std::string& posixPath)
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    return indexHolding(posixPath);
}

std::pair<int32_t, VolumeEntry> VolumeList::volumeHolding(const std::string& posixPath)
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    const int32_t index = indexHolding(posixPath);
    // The number and the copied entry come from the same refresh, under one lock.
    return {index, m_volumes[static_cast<size_t>(index)]};
}

int32_t VolumeList::indexHolding(const std::string& posixPath) const
{
    // An exact mount point needs no search. Otherwise the longest mount point among volumes 1 and
    // up that ends at a '/' boundary wins, and 0 is the default. With "/", "/home" and "/home/a",
    // the path "/home/ab/x" goes to "/home", because "/home/a" is followed by 'b'.
    if (auto it = m_byMountPoint.find(posixPath); it != m_byMountPoint.end())
        return it->second;
    int32_t best = 0;
    size_t bestLength = 0;
    for (size_t i = 1; i < m_volumes.size(); ++i) {
        const std::string& mp = m_volumes[i].mountPoint;
        // When the path starts with mp but differs from it, the path is longer, so index mp.size()
        // is inside it.
        bool holds = posixPath == mp || (posixPath.starts_with(mp) && posixPath[mp.size()] == '/');
        if (holds && mp.size() > bestLength) {
            best = static_cast<int32_t>(i);
            bestLength = mp.size();
        }
    }
    return best;
}

std::optional<std::string> VolumeList::nameOfVolumeMountedAt(const std::string& posixPath)
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    auto it = m_byMountPoint.find(posixPath);
    if (it == m_byMountPoint.end())
        return std::nullopt;
    return m_volumes[static_cast<size_t>(it->second)].name;
}

int32_t VolumeList::indexOfVolumeNamed(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    const QString wanted = QString::fromStdString(name);
    for (size_t i = 0; i < m_volumes.size(); ++i) {
        // QString compares Unicode letters without case, not only ASCII ones, and the first match
        // in list order wins.
        if (QString::fromStdString(m_volumes[i].name).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace fw
