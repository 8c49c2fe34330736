#pragma once
// Helpers shared by the test programs.
#include <QString>

// Folder of a test folder's small fixture files (tests/<folder>/data).
inline QString testDataPath(const QString &name)
{
#ifdef LUMACAST_TEST_DATA_DIR
    return QString::fromUtf8(LUMACAST_TEST_DATA_DIR) + "/" + name;
#else
    return name;
#endif
}
