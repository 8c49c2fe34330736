// Writes the seed corpora of the byte-buffer and support-file targets from
// the project's own fixture models: run once after a format change and
// commit what it writes to tests/fuzz/corpus/.
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/PillarSupportManager.h"
#include "model/STLFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// Ends in a slash, so target folder and seed name are simply appended.
const QString corpus = QStringLiteral(LUMACAST_SOURCE_DIR "/tests/fuzz/corpus/");

// Replaces an older seed of the same name. False means the file could not be opened or took fewer
// bytes than given.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Takes over a buffer allocated with new[]: the byte array makes its own copy first, so the buffer
// can be freed at once and must not be used by the caller afterwards.
QByteArray take(char *buf, int len)
{
    QByteArray bytes(buf, len);
    delete[] buf;
    return bytes;
}

// A pillar of unit size from z = 0 to z = 1 at the given spot. It copies the model's current
// positions and matrix, so the model has to be loaded before.
PillarSupportManager::PillarSupportItem pillarUnder(const ModelRender &model, float x, float y)
{
    PillarSupportManager::PillarSupportItem item;
    item.base = Vector3D<float>(x, y, 0.0f);
    item.position = Vector3D<float>(x, y, 1.0f);
    item.modelInnerPosition = model.getModelInnerPosition();
    item.modelPosition = model.getModelPosition();
    item.modelMatrix = model.getModelMatrix();
    item.width = 1.0f;
    item.depth = 1.0f;
    item.height = 1.0f;
    return item;
}

// One model from a fixture, with pillars when asked; writes its buffers.
bool writeModelSeeds(const QString &fixture, const QString &name, int pillars)
{
    ModelMesh mesh(0.0f);
    if (!STLFile::LoadFile(QStringLiteral(LUMACAST_SOURCE_DIR "/") + fixture, mesh, false))
        return false;
    ModelRender model;
    model.loadModelFromMesh(nullptr, mesh, nullptr);
    model.setFilename(QFileInfo(fixture).fileName().toStdString());
    // Shifted a little each time so that no two pillars coincide: the second stands at (0.5,
    // 0.25).
    for (int i = 0; i < pillars; ++i)
        model.getPillarManager().items.push_back(pillarUnder(model, 0.5f * i, 0.25f * i));
    model.getPillarManager().spacing = 2.0f;

    char *buf = nullptr;
    int len = 0;
    model.getModelBuf(&buf, len);
    const QByteArray modelBuf = take(buf, len);
    // take() has freed the previous block, so the pointer is cleared before the next call.
    buf = nullptr;
    model.getExtensionBuf(&buf, len);
    const QByteArray extensionBuf = take(buf, len);
    buf = nullptr;
    model.getPillarManager().getSupportBuf(&buf, len);
    const QByteArray supportBuf = take(buf, len);

    // The layout fuzz_model_buffers reads: an options byte, here 0 for no welding, the model
    // buffer's length, then both buffers. With 200 model bytes and 50 extension bytes the seed has
    // 1 + 4 + 250 = 255.
    QByteArray input(1, '\0');
    const uint32_t split = static_cast<uint32_t>(modelBuf.size());
    input.append(reinterpret_cast<const char *>(&split), 4);
    input += modelBuf + extensionBuf;
    const QString supportFile = corpus + "fuzz_support_file/" + name;
    // saveFile does not go through write(), which makes folders for the other seeds.
    QDir().mkpath(QFileInfo(supportFile).absolutePath());
    // The support target takes what follows the leading length, hence mid(4); the model buffers
    // keep theirs. The first failure stops the chain, leaving the later seeds unwritten.
    return write(corpus + "fuzz_model_buffers/" + name, input) &&
           write(corpus + "fuzz_support_buffer/" + name, supportBuf.mid(4)) &&
           model.getPillarManager().saveFile(supportFile, false);
}
} // namespace

int main()
{
    // The first fixture gives a support seed without pillars, the second one with two. If the
    // first fails, the second is not tried.
    const bool ok = writeModelSeeds("tests/model/data/written_binary_with_pillar.stl", "binary_fixture", 0) &&
                    writeModelSeeds("tests/model/data/written_ascii_with_pillar.stl", "ascii_fixture_two_pillars", 2);
    if (!ok)
        std::fprintf(stderr, "could not write the seeds\n");
    return ok ? 0 : 1;
}
