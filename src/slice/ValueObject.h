#pragma once
// One typed value of the engine settings map.
#include <map>
#include <string>

class ValueObject
{
public:
    enum Type
    {
        Double = 0,
        Int = 1,
        Bool = 2,
        String = 3
    };

    ValueObject();
    explicit ValueObject(int value);
    explicit ValueObject(const std::string &value);
    // The active slot points into this object, so copies must re-point it.
    ValueObject(const ValueObject &other);
    ValueObject &operator=(const ValueObject &other);

    int type() const { return m_type; }

    // Writes into the slot of the value's own type; the type never changes.
    // A string key given an int keeps its text.
    void setInt(int value);
    void setString(const std::string &value);

    // The value as an int: ints as they are, doubles truncated, bools 0 or 1,
    // strings 0 (no key the engine reads as a number is a string).
    int toInt() const;
    const std::string &toString() const { return m_string; }

    const void *activeSlot() const { return m_active; }

private:
    void pointActiveSlot();

    int m_type = Int;
    double m_double = 0.0;
    int m_int = 0;
    bool m_bool = false;
    std::string m_string;
    void *m_active = nullptr;
};

// The engine settings, keyed by lower-camel-case names in byte order.
using EngineSettingsMap = std::map<std::string, ValueObject>;

// An int setting of the map; 0 when the key is absent.
inline int EngineSettingInt(const EngineSettingsMap &settings, const std::string &key)
{
    const auto it = settings.find(key);
    return it == settings.end() ? 0 : it->second.toInt();
}
