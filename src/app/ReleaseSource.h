#pragma once
// Where the update check learns about releases: one record per release ID,
// and the page the user downloads from.
#include <QString>
#include <QUrl>
#include <optional>

struct ReleaseRecord
{
    QString name;                // the release's name, e.g. "v3.1.0"
    QString notes;               // first line of its change notes; empty ends the walk
    QString line4, line5, line6; // further lines, any may be empty
};

class ReleaseSource
{
public:
    virtual ~ReleaseSource() = default;
    // False, with the reason to tell the user, when nothing can be asked.
    virtual bool open(QString &reason) = 0;
    // The release of this ID, or nothing.
    virtual std::optional<ReleaseRecord> release(int id) = 0;
    virtual QUrl downloadAddress() const = 0;
};

// The source the program ships with: it has no release information.
class ShippedReleaseSource : public ReleaseSource
{
public:
    bool open(QString &reason) override;
    std::optional<ReleaseRecord> release(int) override { return std::nullopt; }
    QUrl downloadAddress() const override { return QUrl(); }
};
