#pragma once
// A German user's locale while it lives: the C library writes and reads
// numbers with a decimal comma (Qt takes LC_NUMERIC from the user at start-up,
// so printf and strtod in the program do so for such a user), and Qt's default
// locale is German. A system without de_DE.UTF-8 (a fresh Debian has only C
// and POSIX) gets the German number format built with localedef into a
// folder of the helper's own. A test that still cannot have it fails: in the
// C locale it would test nothing.
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class GermanLocale
{
public:
    GermanLocale() : m_previousNumbers(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            useOwnBuild();
        m_active = std::localeconv()->decimal_point[0] == ',';
        if (!m_active)
            ADD_FAILURE() << "no German locale: the system has no de_DE.UTF-8 and localedef (Debian package "
                             "\"locales\") could not build one";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale()
    {
        QLocale::setDefault(m_previousDefault);
        std::setlocale(LC_NUMERIC, m_previousNumbers.c_str());
        if (m_setPath && m_hadPath)
            setenv("LOCPATH", m_oldPath.c_str(), 1);
        else if (m_setPath)
            unsetenv("LOCPATH");
    }
    GermanLocale(const GermanLocale &) = delete;
    GermanLocale &operator=(const GermanLocale &) = delete;

    // Whether numbers now have a decimal comma.
    bool active() const { return m_active; }

private:
    // Only the number format is built: the whole de_DE.UTF-8 takes localedef
    // several seconds, this a fraction of one.
    void useOwnBuild()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return;
        const QString source = m_folder->filePath("numbers");
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write("LC_NUMERIC\ncopy \"de_DE\"\nEND LC_NUMERIC\n") < 0)
            return;
        file.close();
        // -c: the other categories are left out on purpose.
        QProcess::execute("localedef", {"-c", "-i", source, "-f", "ISO-8859-1", m_folder->filePath("de_DE")});
        const char *old = std::getenv("LOCPATH");
        m_hadPath = old != nullptr;
        m_oldPath = old ? old : "";
        setenv("LOCPATH", m_folder->path().toLocal8Bit().constData(), 1);
        m_setPath = true;
        std::setlocale(LC_NUMERIC, "de_DE");
    }

    const std::string m_previousNumbers;
    const QLocale m_previousDefault;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::string m_oldPath;
    bool m_hadPath = false;
    bool m_setPath = false;
    bool m_active = false;
};
