// Cost of the workspace's picking and handle steps on a 1,000,000-triangle
// model: the hover step of the add-pillar sub-mode (pick under the pointer
// plus the trunk ray below the knee), the pillar pick of the remove and
// select sub-modes over 500 automatic pillars, a move, turn or scale step
// with the drawing data the next frame rebuilds, and the casts a pointer
// that stands still makes. Each cast is set beside a bare ray/triangle loop
// over the same triangles. Prints medians in milliseconds.
//
// Needs a display for the GL buffers the steps' refresh is judged by:
//     xvfb-run -a build/release/bench/lumacast-workspace-pick-bench
#include "BenchProgramFolder.h"
#include "MeshBuilders.h"

#include "model/GLVBO.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/PillarSupportelement.h"
#include "scene/HoverCast.h"
#include "scene/ManualPillar.h"
#include "scene/ModelAutoSupportTask.h"
#include "scene/ModelManager.h"
#include "scene/SelectionDrag.h"
#include "standard/IntersectTriangle.h"
#include "standard/ProcessPaths.h"

#include <GL/gl.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
using V = Vector3D<float>;
using manualpillar::Ray;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The nearest hit of a ray over a triangle soup, nothing else: the floor
// any pick over the same triangles stands on.
double bareNearest(const std::vector<V> &corners, const Ray &ray)
{
    double best = 1e60;
    for (size_t k = 0; k + 2 < corners.size(); k += 3) {
        float t = 0, u = 0, v = 0;
        if (IntersectTriangle(ray.origin, ray.direction, corners[k], corners[k + 1], corners[k + 2], t, u, v) &&
            t > 1e-6f && t < best)
            best = t;
    }
    return best;
}

struct Timing
{
    std::vector<double> ms;
    void add(double t) { ms.push_back(t); }
    double median() const { return ::median(ms); }
};

double timed(const std::function<void()> &f)
{
    const double t0 = nowMs();
    f();
    return nowMs() - t0;
}

const char *verdict(double ms) { return ms <= 16.0 ? "within 16 ms" : "OVER 16 ms"; }
} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context (run under xvfb-run -a)\n");
        return 1;
    }
    GLVBO::InitVBO();
    glViewport(0, 0, 1, 1); // the draws only clear the flags; their pixels do not matter

    const BenchProgramFolder programFolder;
    ModelManager *scene = ModelManager::GetInstance();
    const Config &config = scene->config;

    // A sphere of radius 20 whose bottom is 10 mm above the plate:
    // 2 x 501 x 1000 - 2 x 1000 (one triangle per cap segment) = 1,000,000 triangles.
    const V centre(0, 0, 30);
    const float radius = 20.0f;
    // Read from a binary STL file as the program reads a model.
    const QString path = programFolder.filePath("sphere.stl");
    {
        std::vector<V> soup = meshbuilders::sphereSoupFromTop(centre, radius, 501, 1000);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray bytes(80, '\0');
        const quint32 count = quint32(soup.size() / 3);
        bytes.append(reinterpret_cast<const char *>(&count), 4);
        for (size_t k = 0; k + 2 < soup.size(); k += 3) {
            const float record[12] = {0,
                                      0,
                                      0,
                                      soup[k].x,
                                      soup[k].y,
                                      soup[k].z,
                                      soup[k + 1].x,
                                      soup[k + 1].y,
                                      soup[k + 1].z,
                                      soup[k + 2].x,
                                      soup[k + 2].y,
                                      soup[k + 2].z};
            bytes.append(reinterpret_cast<const char *>(record), sizeof record);
            bytes.append(2, '\0');
        }
        file.write(bytes);
    }
    auto *model = new ModelRender;
    if (!model->loadModel(path, V(FLT_MAX, FLT_MAX, FLT_MAX), false, nullptr)) {
        std::fprintf(stderr, "the model could not be read\n");
        return 1;
    }
    model->setModelFromPosRotScale(V(0, 0, 30), V(0, 0, 0), V(1, 1, 1)); // bottom 10 mm above the plate
    model->setSelected(true, 1);
    scene->models.push_back(model);
    scene->selectionCount = 1;
    model->transformVertices();
    const std::vector<ModelRender *> &models = scene->models;
    const std::vector<V> &corners = model->getTransformVertices();
    std::printf("model: %d triangles, z %.2f to %.2f mm; %s; load average %s", model->getModelFaceCount(),
                model->getBoundingBox()->minZ, model->getBoundingBox()->maxZ,
                GLVBO::isVBOSupported() ? "buffer objects" : "client arrays", [] {
                    static char line[64] = "?\n";
                    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
                        if (!std::fgets(line, sizeof line, f))
                            line[0] = 0;
                        std::fclose(f);
                    }
                    return line;
                }());

    // ---- hover step of the add sub-mode ----
    // Rays straight at points of the sphere's underside (every face there
    // takes a pillar), from 100 mm outside it, as a camera below would cast.
    std::vector<Ray> rays;
    for (int i = 0; i < 61; ++i) {
        const double theta = (4.0 + 20.0 * (i % 7) / 6.0) * M_PI / 180.0, phi = 2.0 * M_PI * i / 61.0;
        const V n(float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                  float(-std::cos(theta)));
        const V p = centre + n * radius;
        rays.push_back(Ray{p + n * 100.0f, n * -200.0f});
    }
    const float overhang = config.overhang_angle, depth = config.pillar_contact_depth,
                branch = config.pillar_branch_length;
    Timing hover, bare, plainHover;
    int picked = 0;
    manualpillar::HoverCaster caster;
    // The first cast after the model was placed builds its tree.
    const double firstCast = timed([&] { caster.pillarPick(models, rays.back(), overhang, depth, branch); });
    for (int round = 0; round < 3; ++round)
        for (const Ray &ray : rays) {
            // Each ray differs from the last, so every call casts.
            manualpillar::PillarPick pick;
            hover.add(timed([&] { pick = caster.pillarPick(models, ray, overhang, depth, branch); }));
            picked += pick.hit && pick.trunk > 0.0f ? 1 : 0;
            bare.add(timed([&] { bareNearest(corners, ray); }));
            if (round == 0) // the scans every frame ran before the trees, same result
                plainHover.add(timed([&] { manualpillar::ComputePillarPick(models, ray, overhang, depth, branch); }));
        }
    std::printf("\nhover step (pick + trunk ray), %zu casts, %d with a pillar:\n", hover.ms.size(), picked);
    std::printf("  hover step          median %8.3f ms  (%s)\n", hover.median(), verdict(hover.median()));
    std::printf("  bare ray loop       median %8.3f ms  (one pass over the same triangles)\n", bare.median());
    std::printf("  plain scans         median %8.3f ms  (pick and trunk without the trees)\n", plainHover.median());
    std::printf("  first cast after the model was placed (builds its tree) %.1f ms\n", firstCast);

    // ---- a still pointer ----
    const long before = caster.casts();
    Timing still;
    for (int frame = 0; frame < 600; ++frame) // ten seconds of frames
        still.add(timed([&] { caster.pillarPick(models, rays[0], overhang, depth, branch); }));
    std::printf("still pointer: 600 frames, %ld cast(s) (the first frame on a new ray), frame step median %.4f ms\n",
                caster.casts() - before, still.median());
    for (int frame = 0; frame < 600; ++frame)
        caster.pillarHit(models, rays[0]);

    // ---- pillar pick over 500 automatic pillars ----
    PillarSupportelement body, tip;
    body.loadSTLFile(LUMACAST_SUPPORT_DIR "/support.STL");
    tip.loadSTLFile(LUMACAST_SUPPORT_DIR "/support_top.STL");
    const std::vector<PillarSupportelement *> templates = {&body, &tip};
    size_t made = 0;
    double generation = 0;
    for (float spacing = 0.8f; spacing > 0.3f && made < 500; spacing -= 0.1f) {
        AutoSupportResult result;
        generation = timed([&] { result = ModelAutoSupportTask::generate(models, templates, 60.0, spacing, false); });
        ModelAutoSupportTask::applyResult(result, models);
        made = model->getPillarManager().items.size();
    }
    auto &items = model->getPillarManager().items;
    if (items.size() > 500)
        items.resize(500);
    std::vector<V> pillarCorners;
    for (const auto &item : items)
        for (const V &v : item.vertices)
            pillarCorners.push_back(model->toWorld(v));
    // Level rays through the pillars below the sphere, at several heights and sides.
    std::vector<Ray> levelRays;
    for (int i = 0; i < 61; ++i) {
        const float z = 1.0f + 8.0f * float(i % 9) / 8.0f, y = -12.0f + 24.0f * float(i) / 60.0f;
        levelRays.push_back(Ray{V(-100, y, z), V(200, 0, 0)});
    }
    Timing pillarPick, pillarBare, plainPillar;
    int pillarHits = 0;
    for (int round = 0; round < 3; ++round)
        for (const Ray &ray : levelRays) {
            manualpillar::PillarHit hit;
            pillarPick.add(timed([&] { hit = caster.pillarHit(models, ray); }));
            pillarHits += hit.pillar >= 0 ? 1 : 0;
            pillarBare.add(timed([&] { bareNearest(pillarCorners, ray); }));
            if (round == 0)
                plainPillar.add(timed([&] { manualpillar::PickNearestPillar(models, ray); }));
        }
    std::printf("\npillar pick: %zu pillars made (generation %.0f ms), %zu kept, %zu triangles; %d of %zu casts hit "
                "one:\n",
                made, generation, items.size(), pillarCorners.size() / 3, pillarHits, pillarPick.ms.size());
    std::printf("  pillar pick         median %8.3f ms  (%s)\n", pillarPick.median(), verdict(pillarPick.median()));
    std::printf("  bare ray loop       median %8.3f ms  (the same pillar triangles, already in world coordinates)\n",
                pillarBare.median());
    std::printf("  plain scan          median %8.3f ms  (every pillar vertex placed on each cast)\n",
                plainPillar.median());

    // ---- handle steps and the drawing data the next frame rebuilds ----
    // The buffers are built once by a real draw; after each step the timed
    // part is the step and the CPU side of what the draw must then rebuild
    // (the flags the step left say what), the draw itself is not timed.
    const auto draw = [&](bool overhangShown) {
        model->render(Vector3D<int>(200, 200, 200), false, false, false, overhangShown, true, false, -1);
    };
    draw(true);
    std::vector<V> a, b, c;
    const auto refresh = [&](bool overhangShown) {
        if (model->isMeshUpdate())
            model->meshBufferData(a, b);
        if (overhangShown && model->isOverhangUpdate())
            model->overhangPointData(c);
    };
    struct StepKind
    {
        const char *name;
        std::function<void(int)> step;
    };
    const StepKind kinds[] = {
        {"move", [&](int i) { selectiondrag::MoveSelection(*scene, V(i % 2 ? 0.2f : -0.2f, 0.1f, 0.0f)); }},
        {"rotate", [&](int i) { selectiondrag::RotateSelection(*scene, i % 3, i % 2 ? 1.0f : -1.0f); }},
        {"scale",
         [&](int i) {
             const float r = i % 2 ? 1.01f : 1.0f / 1.01f;
             selectiondrag::ScaleSelection(*scene, V(r, r, r));
         }},
    };
    std::printf("\nhandle step + drawing data the next frame rebuilds (CPU side), 40 steps each:\n");
    for (const StepKind &kind : kinds) {
        for (bool shown : {false, true}) {
            Timing t;
            for (int i = 0; i < 40; ++i) {
                t.add(timed([&] {
                    kind.step(i);
                    refresh(shown);
                }));
                draw(shown);
            }
            std::printf("  %-6s %s median %8.3f ms  (%s)\n", kind.name,
                        shown ? "overhang points shown (support Add)" : "as the tool draws (no points)      ",
                        t.median(), verdict(t.median()));
        }
    }
    Timing whole, points;
    for (int i = 0; i < 10; ++i) {
        whole.add(timed([&] { model->meshBufferData(a, b); }));
        points.add(timed([&] { model->overhangPointData(c); }));
    }
    std::printf("  for comparison: the whole mesh buffer data %.3f ms, the overhang points %.3f ms (%zu points)\n",
                whole.median(), points.median(), c.size());

    scene->models.clear();
    model->releaseGLObj();
    delete model;
    context.doneCurrent();
    return 0;
}
