// SysConfig.xml through the start-up load of the settings store (which then
// reads or writes every printer's slice config file and derives the
// extruders' settings).
#include "FuzzSupport.h"

#include "settings/Config.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::clearScratchFolder();
    const QString program = fuzz::scratchFolder() + "/program/config";
    fuzz::writeScratchFile("program/config/SysConfig.xml", data, size);
    Config config;
    config.setSettingsFolders(SettingsFolders(program, fuzz::scratchFolder() + "/user"));
    config.loadFile();
    return 0;
}
