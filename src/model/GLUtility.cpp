/*
 * Looks for a name in a space-separated extension list, accepting a hit only when spaces or the
 * ends of the string bound it.
 */
#include "model/GLUtility.h"

#include <GL/gl.h>
#include <cstring>

bool GLUtility::IsExtensionSupported(const char *name)
{
    if (!name || *name == '\0' || std::strchr(name, ' '))
        return false;
    return IsExtensionInList(name, reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)));
}

bool GLUtility::IsExtensionInList(const char *name, const char *extensions)
{
    if (!name || *name == '\0' || std::strchr(name, ' '))
        return false;
    if (!extensions)
        return true;
    const std::size_t length = std::strlen(name);
    const char *from = extensions;
    while (const char *hit = std::strstr(from, name)) {
        const char *end = hit + length;
        // A name that is only the front of a longer one, as GL_EXT_texture is of GL_EXT_texture3D,
        // must not count.
        const bool startsWord = hit == extensions || hit[-1] == ' ';
        const bool endsWord = *end == ' ' || *end == '\0';
        if (startsWord && endsWord)
            return true;
        from = end;
    }
    return false;
}
