#include "slice/PrintFileEncoder.h"

#include "slice/CNumberFormat.h"

#include <QFile>

PrintFileEncoder *encoder = nullptr;

PrintFileEncoder::~PrintFileEncoder() = default;

void PrintFileEncoder::encodeArgCodeToBuffer(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatCLocaleV(format, args);
    va_end(args);
    encodeCodeToBuffer(true, text.c_str());
}

void PrintFileEncoder::truncateExistingFile(const std::string &path)
{
    const QString name = QString::fromStdString(path);
    if (!path.empty() && QFile::exists(name)) {
        QFile empty(name);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
    }
}
