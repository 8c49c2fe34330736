#pragma once
// Where the machine information comes from: the running Linux host, or fixed
// data in tests.
#include <QByteArray>

#include <string>
#include <vector>

// The fields of the kernel's system identification (uname).
struct SystemIdentification
{
    std::string sysname;
    std::string release;
    std::string version;
    std::string machine;
};

// One entry of the network interface list.
struct NetworkInterfaceEntry
{
    std::string name;
    bool isLinkLayer = false; // carries a hardware (packet) address
    bool isLoopback = false;
    std::vector<unsigned char> hardwareAddress;
};

class SystemInfoSource
{
public:
    virtual ~SystemInfoSource() = default;

    // The processor information file; false when it cannot be opened.
    virtual bool readCpuInfo(QByteArray &content) const = 0;
    // False when the identification fails.
    virtual bool identify(SystemIdentification &out) const = 0;
    // False when the interface list cannot be read.
    virtual bool networkInterfaces(std::vector<NetworkInterfaceEntry> &out) const = 0;
    // Name of the locale the user's environment selects.
    virtual std::string localeName() const = 0;

    // The running machine.
    static const SystemInfoSource &host();
};
