// The support file: binary (read and written) and text (written only).
#include "PillarSupportManager.h"

#include "ByteBufferReader.h"
#include "ByteBufferWriter.h"
#include "standard/AtomicFileWriter.h"
#include "standard/TraceCategory.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace {
// Passed as grow when the box is rebuilt: a pillar 1.0 wide comes back 0.97 wide, 0.015 less on
// each side, while its height stays exact.
constexpr float restoredBoxGrow = -0.03f;
}

bool PillarSupportManager::saveFile(const QString &path, bool text) const
{
    QByteArray bytes;
    if (text) {
        QTextStream out(&bytes, QIODevice::WriteOnly);
        out << spacing << "\n" << static_cast<int>(items.size()) << "\n";
        for (size_t i = 0; i < items.size(); ++i) {
            const PillarSupportItem &item = items[i];
            out << "item# " << static_cast<int>(i) << "\n";
            out << item.position << item.base << "\n";
            out << item.modelInnerPosition << item.modelPosition << "\n";
            out << item.modelMatrix.ToString(3) << "\n";
            out << item.width << " " << item.depth << " " << item.height << "\n";
        }
        out.flush();
    } else {
        // Eight header bytes (float spacing, int32 count), then 188 per pillar, so three pillars
        // take 572 bytes.
        const int size = 8 + recordSize * static_cast<int>(items.size());
        bytes = QByteArray(size, '\0');
        ByteBufferWriter w(bytes.data(), size);
        w.writeFloat(spacing);
        w.writeInt32(static_cast<int32_t>(items.size()));
        for (const PillarSupportItem &item : items) {
            // writeRecord works through a writer of its own and does not advance w. Without the
            // skip after it, each record would overwrite the first.
            writeRecord(bytes.data() + w.position(), item);
            w.skip(recordSize);
        }
    }
    return AtomicFileWriter::writeWhole(path, bytes);
}

bool PillarSupportManager::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() < 8) {
        qCWarning(lcTrace) << "Support file too short:" << path;
        return false;
    }
    const QByteArray head = file.read(8);
    ByteBufferReader r(head.constData(), head.size());
    float newSpacing = 0.0f;
    int32_t count = 0;
    if (!r.readFloat(newSpacing) || !r.readInt32(count))
        return false;
    // Records are gathered here and swapped in at the very end, so each earlier return leaves both
    // spacing and items untouched. A count of zero or less skips the reading and yields an empty
    // list.
    std::vector<PillarSupportItem> loaded;
    if (count > 0) {
        // The count must agree with what the file really holds.
        const qint64 available = (file.size() - 8) / recordSize;
        // Checked before resize, so a false count cannot cause a huge allocation. A 572-byte file
        // has room for (572 - 8) / 188 = 3 records: a count of 4 is refused, while a count of 2 is
        // accepted and the surplus bytes are ignored.
        if (static_cast<qint64>(count) > available) {
            qCWarning(lcTrace) << "Support file holds fewer records than its count:" << path;
            return false;
        }
        const QByteArray body = file.read(static_cast<qint64>(count) * recordSize);
        if (body.size() != count * recordSize) {
            qCWarning(lcTrace) << "Support file could not be read whole:" << path;
            return false;
        }
        loaded.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            PillarSupportItem &item = loaded[static_cast<size_t>(i)];
            readRecord(body.constData() + recordSize * i, item);
            // The record carries no mesh, so the box is rebuilt around base, not position. Normals
            // come second because they are computed from the vertices.
            item.makeVertices(item.base, restoredBoxGrow);
            item.makeNormals();
        }
    }
    spacing = newSpacing;
    items.swap(loaded);
    return true;
}
