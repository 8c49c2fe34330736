// The running Linux machine as a SystemInfoSource.
#include "standard/SystemInfoSource.h"

#include <QFile>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <locale>
#include <stdexcept>

namespace {

// Far beyond any real processor file; keeps a strange /proc from eating memory.
constexpr qint64 maxCpuInfoBytes = 64 * 1024 * 1024;

// Holds no fields, so each call asks the system afresh and one const object can serve every
// caller. The bool methods return false when the first system call fails.
class HostSystemInfoSource : public SystemInfoSource
{
public:
    bool readCpuInfo(QByteArray &content) const override
    {
        QFile file(QStringLiteral("/proc/cpuinfo"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // /proc files report size 0: read until the end.
        content.clear();
        char chunk[4096];
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            // Zero marks the end and a negative count an error; both end the loop. The cap is
            // tested before appending, so content never grows past maxCpuInfoBytes.
            if (n <= 0 || content.size() + n > maxCpuInfoBytes)
                break;
            content.append(chunk, static_cast<int>(n));
        }
        return true;
    }

    bool identify(SystemIdentification &out) const override
    {
        struct utsname name;
        if (::uname(&name) != 0)
            return false;
        out.sysname = name.sysname;
        out.release = name.release;
        out.version = name.version;
        out.machine = name.machine;
        return true;
    }

    bool networkInterfaces(std::vector<NetworkInterfaceEntry> &out) const override
    {
        out.clear();
        struct ifaddrs *list = nullptr;
        if (::getifaddrs(&list) != 0)
            return false;
        // getifaddrs lists one entry per interface and address, so the same name can turn up
        // several times; only AF_PACKET entries carry the hardware address.
        for (struct ifaddrs *entry = list; entry != nullptr; entry = entry->ifa_next) {
            NetworkInterfaceEntry item;
            item.name = entry->ifa_name ? entry->ifa_name : "";
            item.isLoopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_PACKET) {
                item.isLinkLayer = true;
                const auto *link = reinterpret_cast<const struct sockaddr_ll *>(entry->ifa_addr);
                // sll_halen can exceed the sll_addr array, which has 8 bytes, so the length is
                // clamped before copying: 6 stays 6, while 20 becomes 8.
                const int length = qBound(0, int(link->sll_halen), int(sizeof link->sll_addr));
                item.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
            }
            out.push_back(std::move(item));
        }
        ::freeifaddrs(list);
        // The list is released only after the loop, because entry and link point into it.
        return true;
    }

    std::string localeName() const override
    {
        // An empty name selects the locale set by the environment; the constructor throws when
        // that locale is unavailable, and the result is then "C".
        try {
            return std::locale("").name();
        } catch (const std::runtime_error &) {
            // The environment names a locale this system does not have.
            return std::locale::classic().name();
        }
    }
};

} // namespace

const SystemInfoSource &SystemInfoSource::host()
{
    // Built on the first call, with initialisation that is thread-safe by the language rules; the
    // returned reference stays valid until static destruction.
    static const HostSystemInfoSource source;
    return source;
}
