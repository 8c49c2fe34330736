// A printer's slice config file through the start-up load of the settings
// store, beside a fixed SysConfig.xml naming that printer and two extruders.
#include "FuzzSupport.h"

#include "settings/Config.h"

#include <cstring>

namespace {
const char sysConfig[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<config><printers><select_item>0</select_item>"
                         "<item><name>KV3Dprinter</name><extruder>Extruder_0</extruder>"
                         "<extruder>Extruder_1</extruder></item></printers></config>\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::clearScratchFolder();
    const QString program = fuzz::scratchFolder() + "/program/config";
    fuzz::writeScratchFile("program/config/SysConfig.xml", reinterpret_cast<const uint8_t *>(sysConfig),
                           std::strlen(sysConfig));
    fuzz::writeScratchFile("program/config/KV3Dprinter.xml", data, size);
    Config config;
    config.setSettingsFolders(SettingsFolders(program, fuzz::scratchFolder() + "/user"));
    config.loadFile();
    return 0;
}
