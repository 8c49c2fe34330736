/*
 * Carries a file path in an event whose type number Qt assigns once.
 */
#include "app/CustomFileOpenEvent.h"

CustomFileOpenEvent::CustomFileOpenEvent(const QString &path) : QEvent(regiteredEventType()), path(path) {}

QEvent::Type CustomFileOpenEvent::regiteredEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType(-1));
    return type;
}
