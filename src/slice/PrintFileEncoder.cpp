#include "slice/PrintFileEncoder.h"

#include <QFile>

PrintFileEncoder *encoder = nullptr;

PrintFileEncoder::~PrintFileEncoder() = default;

void PrintFileEncoder::truncateExistingFile(const std::string &path)
{
    const QString name = QString::fromStdString(path);
    if (!path.empty() && QFile::exists(name)) {
        QFile empty(name);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
    }
}
