/*
 * Keeps one slot per type and a tag saying which one counts, with m_active pointing at that slot
 * inside the object itself. Writers and toInt switch on the tag, so an int is converted to the
 * type the value already has.
 */
#include "slice/ValueObject.h"

#include <cmath>

ValueObject::ValueObject() { pointActiveSlot(); }

ValueObject::ValueObject(int value) : m_type(Int), m_int(value) { pointActiveSlot(); }

ValueObject::ValueObject(const std::string &value) : m_type(String), m_string(value) { pointActiveSlot(); }

ValueObject::ValueObject(const ValueObject &other)
    : m_type(other.m_type), m_double(other.m_double), m_int(other.m_int), m_bool(other.m_bool), m_string(other.m_string)
{
    pointActiveSlot();
}

// Takes over the other value's type as well, which setInt and setString never do.
ValueObject &ValueObject::operator=(const ValueObject &other)
{
    m_type = other.m_type;
    m_double = other.m_double;
    m_int = other.m_int;
    m_bool = other.m_bool;
    m_string = other.m_string;
    pointActiveSlot();
    return *this;
}

void ValueObject::pointActiveSlot()
{
    switch (m_type) {
    case Double:
        m_active = &m_double;
        break;
    case Bool:
        m_active = &m_bool;
        break;
    case String:
        m_active = &m_string;
        break;
    default:
        m_active = &m_int;
        break;
    }
}

void ValueObject::setInt(int value)
{
    pointActiveSlot();
    switch (m_type) {
    case Double:
        m_double = value;
        break;
    case Bool:
        // Any non-zero int becomes true, -1 included.
        m_bool = value != 0;
        break;
    case String:
        break;
    default:
        m_int = value;
        break;
    }
}

void ValueObject::setString(const std::string &value)
{
    pointActiveSlot();
    // Text given to a value of another type is ignored.
    if (m_type == String)
        m_string = value;
}

int ValueObject::toInt() const
{
    switch (m_type) {
    case Double:
        // Out of range or not a number: no int can stand for it.
        if (!std::isfinite(m_double) || m_double >= 2147483648.0 || m_double <= -2147483649.0)
            return 0;
        // Truncates toward zero: -2.9 gives -2. The lower bound lets -2147483648.5 through because
        // it truncates to the smallest int.
        return static_cast<int>(m_double);
    case Bool:
        return m_bool ? 1 : 0;
    case String:
        return 0;
    default:
        return m_int;
    }
}
